// plotforge-share-server: the sharing service that the editor's Share command uploads to.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <string>

#include "share_server.h"

namespace {

share::Server* g_server = nullptr;

void OnSignal(int) {
  if (g_server) g_server->Stop();
}

const char* kUsage =
    "Usage: plotforge-share-server --port P --data DIR [options]\n"
    "Serves shared maps: uploads from the editor's Share command, view addresses for visitors.\n"
    "\n"
    "  --port P               port to listen on (0: any free port, printed on start)\n"
    "  --data DIR             folder that holds the uploads (created when missing)\n"
    "  --bind ADDR            address to listen on (default 127.0.0.1)\n"
    "  --public-url URL       address clients reach the service under (default: from each request)\n"
    "  --max-file-mb N        largest file (default 20)\n"
    "  --max-upload-mb N      largest upload, all files of one share (default 200)\n"
    "  --max-store-mb N       all uploads together (default 10240)\n"
    "  --client-uploads N     uploads a client may start per hour (default 60)\n"
    "  --client-mb N          megabytes a client may send per hour (default 1024)\n"
    "  --expire-hours N       hours an upload is served (default 168)\n"
    "  --help                 this text\n";

bool ReadNumber(const char* text, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  share::Limits limits;
  share::ServerOptions options;
  std::string data;
  bool portGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "plotforge-share-server: %s needs a value (see --help)\n", arg.c_str());
      return 2;
    }
    const char* value = argv[++i];
    long long number = 0;
    const bool numeric = ReadNumber(value, number);
    auto needNumber = [&]() {
      if (!numeric) std::fprintf(stderr, "plotforge-share-server: %s needs a number\n", arg.c_str());
      return numeric;
    };
    if (arg == "--data") {
      data = value;
    } else if (arg == "--bind") {
      options.bind = value;
    } else if (arg == "--public-url") {
      options.publicUrl = value;
      while (!options.publicUrl.empty() && options.publicUrl.back() == '/') options.publicUrl.pop_back();
    } else if (arg == "--port") {
      if (!needNumber() || number > 65535) return 2;
      options.port = static_cast<int>(number);
      portGiven = true;
    } else if (arg == "--max-file-mb") {
      if (!needNumber()) return 2;
      limits.maxFileBytes = static_cast<std::uint64_t>(number) << 20;
    } else if (arg == "--max-upload-mb") {
      if (!needNumber()) return 2;
      limits.maxUploadBytes = static_cast<std::uint64_t>(number) << 20;
    } else if (arg == "--max-store-mb") {
      if (!needNumber()) return 2;
      limits.maxStoreBytes = static_cast<std::uint64_t>(number) << 20;
    } else if (arg == "--client-uploads") {
      if (!needNumber()) return 2;
      limits.maxUploadsPerClientHour = static_cast<int>(number);
    } else if (arg == "--client-mb") {
      if (!needNumber()) return 2;
      limits.maxBytesPerClientHour = static_cast<std::uint64_t>(number) << 20;
    } else if (arg == "--expire-hours") {
      if (!needNumber()) return 2;
      limits.expiry = std::chrono::hours(number);
    } else {
      std::fprintf(stderr, "plotforge-share-server: unknown option %s (see --help)\n", arg.c_str());
      return 2;
    }
  }
  if (data.empty() || !portGiven) {
    std::fputs("plotforge-share-server: --port and --data are required (see --help)\n", stderr);
    return 2;
  }
  try {
    share::Store store(data, limits);
    share::Server server(store, options);
    const int port = server.Bind();
    if (port <= 0) {
      std::fprintf(stderr, "plotforge-share-server: cannot listen on %s:%d: %s\n", options.bind.c_str(),
                   options.port, std::strerror(errno));
      return 1;
    }
    std::printf("plotforge-share-server: listening on http://%s:%d/\n", options.bind.c_str(), port);
    std::fflush(stdout);
    g_server = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    return server.Run() ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "plotforge-share-server: %s\n", error.what());
    return 1;
  }
}
