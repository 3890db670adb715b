// The sharing service under load on loopback: N concurrent shares of a map of 50 files, every
// file read back and compared; then a flood of oversize uploads that must be refused without
// the store growing past its limit.
//   bench_share_load [shares=200] [files=50]
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "share_server.h"

namespace fs = std::filesystem;

namespace {

std::string FileBytes(int share, int file) {
  std::string bytes(2000 + (file * 997 + share * 131) % 30000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31 + share + file) & 0xff);
  return bytes;
}

std::string Member(const std::string& json, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  auto at = json.find(key);
  if (at == std::string::npos) return {};
  at += key.size();
  if (json[at] == '"') return json.substr(at + 1, json.find('"', at + 1) - at - 1);
  return json.substr(at, json.find_first_of(",}", at) - at);
}

std::uint64_t FolderBytes(const fs::path& folder) {
  std::uint64_t total = 0;
  for (auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) total += entry.file_size();
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  const int shares = argc > 1 ? std::atoi(argv[1]) : 200;
  const int files = argc > 2 ? std::atoi(argv[2]) : 50;
  const fs::path dir = fs::temp_directory_path() / ("pf-share-bench-" + std::to_string(std::random_device{}()));
  share::Limits limits;
  limits.maxUploadsPerClientHour = shares * 2 + 100;
  limits.maxBytesPerClientHour = 64ull << 30;
  limits.maxStoreBytes = 512ull << 20;
  limits.maxFileBytes = 4ull << 20;
  share::Store store(dir, limits);
  share::ServerOptions options;
  options.port = 0;
  share::Server server(store, options);
  const int port = server.Bind();
  std::thread serving([&] { server.Run(); });

  std::atomic<int> stored{0}, intact{0}, failed{0};
  std::atomic<std::uint64_t> sent{0};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> clients;
  for (int s = 0; s < shares; ++s) {
    clients.emplace_back([&, s] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(std::chrono::seconds(120));
      client.set_connection_timeout(std::chrono::seconds(120));
      auto idReply = client.Get("/_api/getUploadId/");
      if (!idReply || idReply->status != 200) {
        failed += files;
        return;
      }
      const std::string id = Member(idReply->body, "UploadId");
      const std::string hash = Member(idReply->body, "UrlHash");
      for (int f = 0; f < files; ++f) {
        const std::string path = (f % 3 ? "mapmedia/m" : "mapicons/i") + std::to_string(f) + ".bin";
        const std::string bytes = FileBytes(s, f);
        httplib::MultipartFormDataItems items = {{"UploadId", id, "", ""},
                                                 {"UploadPath", path, "", ""},
                                                 {"UploadFile", bytes, "x.bin", "application/octet-stream"}};
        auto res = client.Post("/_api/upload/", items);
        if (res && res->status == 200) {
          ++stored;
          sent += bytes.size();
        } else {
          if (failed++ < 5)
            std::fprintf(stderr, "upload failed: %s\n",
                         res ? std::to_string(res->status).c_str() : httplib::to_string(res.error()).c_str());
        }
      }
      for (int f = 0; f < files; ++f) {
        const std::string path = (f % 3 ? "mapmedia/m" : "mapicons/i") + std::to_string(f) + ".bin";
        auto res = client.Get(("/view/" + id + "/" + hash + "/" + path).c_str());
        if (res && res->status == 200 && res->body == FileBytes(s, f)) ++intact;
      }
    });
  }
  for (auto& c : clients) c.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("shares %d x %d files: stored %d, intact %d, failed %d, %.1f MB in %.2f s (%.1f files/s)\n", shares,
              files, stored.load(), intact.load(), failed.load(), sent.load() / 1e6, seconds, stored.load() / seconds);

  // Oversize flood: files above the per-file limit, then uploads past the store's limit.
  const std::uint64_t before = FolderBytes(dir);
  std::atomic<int> refused{0};
  std::vector<std::thread> flood;
  for (int s = 0; s < 16; ++s) {
    flood.emplace_back([&] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(std::chrono::seconds(120));
      auto idReply = client.Get("/_api/getUploadId/");
      if (!idReply) return;
      const std::string id = Member(idReply->body, "UploadId");
      for (int f = 0; f < 10; ++f) {
        const std::string bytes((f % 2 ? limits.maxFileBytes + 1 : limits.maxFileBytes), 'z');
        httplib::MultipartFormDataItems items = {{"UploadId", id, "", ""},
                                                 {"UploadPath", "big" + std::to_string(f), "", ""},
                                                 {"UploadFile", bytes, "big", "application/octet-stream"}};
        auto res = client.Post("/_api/upload/", items);
        if (!res || res->status != 200) ++refused;
      }
    });
  }
  for (auto& c : flood) c.join();
  const std::uint64_t after = FolderBytes(dir);
  std::printf("flood: %d of 160 refused; store %.1f MB -> %.1f MB (limit %.1f MB)\n", refused.load(), before / 1e6,
              after / 1e6, limits.maxStoreBytes / 1e6);
  server.Stop();
  serving.join();
  fs::remove_all(dir);
  const bool ok = intact == shares * files && after <= limits.maxStoreBytes + 65536;
  std::puts(ok ? "OK" : "FAILED");
  return ok ? 0 : 1;
}
