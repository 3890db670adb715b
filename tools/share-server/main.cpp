// plotforge-share-server: the sharing service that the editor's Share command uploads to.
#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "share_server.h"

namespace {

// Printed unchanged to stdout for --help or -h, before any other argument is looked at. The
// defaults it names are not set here: main only overrides the fields of share::Limits and
// share::ServerOptions whose option is given.
const char* kUsage =
    "Usage: plotforge-share-server --port P --data DIR [options]\n"
    "Serves shared maps: uploads from the editor's Share command, view addresses for visitors.\n"
    "\n"
    "  --port P                  port to listen on (0: any free port, printed on start)\n"
    "  --data DIR                folder that holds the uploads (created when missing)\n"
    "  --bind ADDR               address to listen on (default 127.0.0.1)\n"
    "  --public-url URL          address clients reach the service under, e.g. https://maps.example.org\n"
    "                            (default: from each request's Host header)\n"
    "  --trusted-proxy ADDR      a reverse proxy whose X-Forwarded-For names the client (repeatable);\n"
    "                            for every other peer the socket's address is the client\n"
    "  --max-file-mb N           largest file (default 20)\n"
    "  --max-upload-mb N         largest upload, all files of one share (default 200)\n"
    "  --max-files N             files and folders in one upload (default 500)\n"
    "  --max-depth N             names in one upload path (default 8)\n"
    "  --max-store-mb N          all uploads together (default 10240)\n"
    "                            (every file and folder counts 4 KB besides its bytes)\n"
    "  --client-uploads N        uploads a client may start per hour (default 60)\n"
    "  --client-mb N             megabytes a client may send per hour (default 1024)\n"
    "  --expire-hours N          hours an upload is served (default 168)\n"
    "  --upload-idle-seconds N   an upload takes no more files N s after its last one (default 600)\n"
    "  --upload-open-minutes N   ... nor N minutes after it was started (default 120)\n"
    "  --max-connections N       connections at once (default 1024)\n"
    "  --client-connections N    connections at once from one address (default 32)\n"
    "  --header-timeout-s N      time for a request's headers, however slow (default 10)\n"
    "  --min-rate-kb N           slowest upload or download tolerated, KB/s (default 16)\n"
    "  --help                    this text\n"
    "\n"
    "Uploads need the secret that getUploadId hands out; an upload closes with\n"
    "POST /_api/finishUpload/ or when idle. Shared pages are served in a sandbox\n"
    "(Content-Security-Policy: sandbox) and the API refuses requests from web pages.\n";

// Accepts a plain decimal with nothing after it, from 0 up to but not including 2^40. strtoll
// skips leading blanks and takes a sign, so "-5" parses but fails the out >= 0 test. "12abc" stops
// at 'a' and is refused. errno is cleared first so that an ERANGE from strtoll is seen. The 2^40
// cap keeps every later `number << 20` below 2^60, inside a uint64_t.
bool ReadNumber(const char* text, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(text, &end, 10);
  return end && end != text && *end == '\0' && out >= 0 && errno == 0 && out < (1ll << 40);
}

// Every connection needs a descriptor, downloads a second one.
void RaiseDescriptorLimit() {
  // Only the soft limit moves, up to the hard limit, which needs no privilege. A failing getrlimit
  // or setrlimit is ignored, and the server runs with the old limit.
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

// Exit status 2 is a usage error, 1 a failure to start or a failed run, and 0 follows --help or a
// clean stop.
int main(int argc, char** argv) {
  share::Limits limits;
  share::ServerOptions options;
  std::string data;
  bool portGiven = false;
  // Every option except --help takes the next argument as its value, so i moves by two per option.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // The value is demanded before the option name is checked, so an unknown option given last is
    // reported as needing a value.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "plotforge-share-server: %s needs a value (see --help)\n", arg.c_str());
      return 2;
    }
    const char* value = argv[++i];
    long long number = 0;
    // Every value is tried as a number, even the text of --data or --bind; the result is only used
    // through needNumber.
    const bool numeric = ReadNumber(value, number);
    // Checks only the lower bound, 0 unless given, and prints why it refused. Each caller tests
    // its own upper bound afterwards.
    auto needNumber = [&](long long least = 0) {
      const bool ok = numeric && number >= least;
      if (!ok) std::fprintf(stderr, "plotforge-share-server: %s needs a number of at least %lld\n", arg.c_str(), least);
      return ok;
    };
    if (arg == "--data") {
      data = value;
    } else if (arg == "--bind") {
      options.bind = value;
    } else if (arg == "--public-url") {
      options.publicUrl = value;
      while (!options.publicUrl.empty() && options.publicUrl.back() == '/') options.publicUrl.pop_back();
    } else if (arg == "--trusted-proxy") {
      options.trustedProxies.emplace_back(value);
    } else if (arg == "--port") {
      // Port 0 is accepted: Bind then lets the system pick a port, and the chosen one is printed
      // after listening starts.
      if (!needNumber() || number > 65535) return 2;
      options.port = static_cast<int>(number);
      portGiven = true;
    } else if (arg == "--max-file-mb") {
      if (!needNumber()) return 2;
      // Megabytes become bytes by a shift of 20, so 20 gives 20971520. A value of 0 is accepted.
      limits.maxFileBytes = static_cast<std::uint64_t>(number) << 20;
    } else if (arg == "--max-upload-mb") {
      if (!needNumber()) return 2;
      limits.maxUploadBytes = static_cast<std::uint64_t>(number) << 20;
    } else if (arg == "--max-files") {
      // The upper bound keeps the value within int before the cast.
      if (!needNumber(1) || number > 1000000) return 2;
      limits.maxFilesPerUpload = static_cast<int>(number);
    } else if (arg == "--max-depth") {
      if (!needNumber(1) || number > 32) return 2;
      limits.maxDepth = static_cast<int>(number);
    } else if (arg == "--max-store-mb") {
      if (!needNumber()) return 2;
      limits.maxStoreBytes = static_cast<std::uint64_t>(number) << 20;
    } else if (arg == "--client-uploads") {
      if (!needNumber() || number > 1000000000) return 2;
      limits.maxUploadsPerClientHour = static_cast<int>(number);
    } else if (arg == "--client-mb") {
      if (!needNumber()) return 2;
      limits.maxBytesPerClientHour = static_cast<std::uint64_t>(number) << 20;
    } else if (arg == "--expire-hours") {
      if (!needNumber()) return 2;
      // A value of 0 hours is accepted here.
      limits.expiry = std::chrono::hours(number);
    } else if (arg == "--upload-idle-seconds") {
      if (!needNumber(1)) return 2;
      limits.uploadIdle = std::chrono::seconds(number);
    } else if (arg == "--upload-open-minutes") {
      if (!needNumber(1)) return 2;
      limits.uploadOpen = std::chrono::minutes(number);
    } else if (arg == "--max-connections") {
      if (!needNumber(1) || number > 1000000) return 2;
      options.maxConnections = static_cast<int>(number);
    } else if (arg == "--client-connections") {
      if (!needNumber(1) || number > 1000000) return 2;
      options.maxConnectionsPerClient = static_cast<int>(number);
    } else if (arg == "--header-timeout-s") {
      if (!needNumber(1)) return 2;
      options.headerTimeout = std::chrono::seconds(number);
    } else if (arg == "--min-rate-kb") {
      if (!needNumber(1)) return 2;
      // Kilobytes per second become bytes per second: the default 16 gives 16384.
      options.minBytesPerSecond = static_cast<std::uint64_t>(number) * 1024;
    } else {
      std::fprintf(stderr, "plotforge-share-server: unknown option %s (see --help)\n", arg.c_str());
      return 2;
    }
  }
  // Both required options are checked only after all arguments are read, so options may come in
  // any order.
  if (data.empty() || !portGiven) {
    std::fputs("plotforge-share-server: --port and --data are required (see --help)\n", stderr);
    return 2;
  }
  // Raised before the Store and Server exist, so that every socket and file they open counts
  // against the higher limit.
  RaiseDescriptorLimit();
  try {
    // An exception from the Store or Server constructors, or later from Run, is caught below and
    // ends the process with status 1.
    share::Store store(data, limits);
    share::Server server(store, options);
    // Bind gives 0 on failure and sets errno, which the message below reports. On success it gives
    // the port actually bound, which matters when --port was 0.
    const int port = server.Bind();
    if (port <= 0) {
      std::fprintf(stderr, "plotforge-share-server: cannot listen on %s:%d: %s\n", options.bind.c_str(),
                   options.port, std::strerror(errno));
      return 1;
    }
    // The flush makes the line reach a pipe at once, since stdout is fully buffered when it is not
    // a terminal.
    std::printf("plotforge-share-server: listening on http://%s:%d/\n", options.bind.c_str(), port);
    std::fflush(stdout);
    // Signal handling is armed before Run, so that SIGINT or SIGTERM stops the I/O loop and lets
    // Run return. Run returns false only when nothing is listening.
    server.HandleSignals();
    return server.Run() ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "plotforge-share-server: %s\n", error.what());
    return 1;
  }
}
