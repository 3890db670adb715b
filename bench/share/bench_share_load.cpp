// The sharing service under load on loopback:
// 1. N concurrent shares of a map of 50 files, every file read back and compared;
// 2. a flood of oversize uploads that must be refused without the store growing past its limit;
// 3. serving a shared page and its files against `python3 -m http.server` on the same files,
//    in alternating rounds of the same run, as requests per second and their ratio (ours must
//    be at least as fast: ratio >= 1).
//   bench_share_load [shares=200] [files=50] [rounds=5]
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "share_server.h"

namespace fs = std::filesystem;

namespace {

// Builds the contents of one file of one share from its two numbers, so readers can rebuild the
// expected bytes instead of keeping them. The size runs from 2000 to 31999 bytes: share 0, file 1
// gives 2000 + 997 = 2997 bytes, and share 1, file 0 gives 2131. Byte i is (i*31 + share + file)
// mod 256.
std::string FileBytes(int share, int file) {
  std::string bytes(2000 + (file * 997 + share * 131) % 30000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31 + share + file) & 0xff);
  return bytes;
}

// Finds a top-level value in a flat JSON reply by text search and expects no space after the
// colon. A quoted value comes back without its quotes; any other value runs to the next comma or
// brace, so {"N":5} yields "5". An absent key yields an empty string.
std::string Member(const std::string& json, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  auto at = json.find(key);
  if (at == std::string::npos) return {};
  at += key.size();
  if (json[at] == '"') return json.substr(at + 1, json.find('"', at + 1) - at - 1);
  return json.substr(at, json.find_first_of(",}", at) - at);
}

// Sums the sizes of every regular file below folder; the flood check compares this before and
// after.
std::uint64_t FolderBytes(const fs::path& folder) {
  std::uint64_t total = 0;
  for (auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) total += entry.file_size();
  return total;
}

// Sends one file as a three-part form naming the upload id and the path inside it, with the
// upload's secret in a header; a null result means the request itself failed.
httplib::Result Post(httplib::Client& client, const std::string& id, const std::string& secret,
                     const std::string& path, const std::string& bytes) {
  httplib::MultipartFormDataItems items = {{"UploadId", id, "", ""},
                                           {"UploadPath", path, "", ""},
                                           {"UploadFile", bytes, "x.bin", "application/octet-stream"}};
  return client.Post("/_api/upload/", httplib::Headers{{"X-Upload-Secret", secret}}, items);
}

// A port free at this moment, for the peer server.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// Requests per second of `threads` clients fetching `paths` in turn, a new connection for
// each request (python's server closes after every answer).
double Throughput(int port, const std::vector<std::string>& paths, int threads, int perThread,
                  std::atomic<int>& wrong, const std::vector<std::string>& expected) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> clients;
  for (int t = 0; t < threads; ++t) {
    clients.emplace_back([&, t] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(false);
      for (int i = 0; i < perThread; ++i) {
        // Thread t starts at path t and moves one path per request, so the threads spread over the
        // paths: with three paths, thread 1 asks for 1, 2, 0, 1 and so on.
        const std::size_t which = static_cast<std::size_t>(t + i) % paths.size();
        auto res = client.Get(paths[which].c_str());
        // A failed connection, a non-200 status or a body unlike the one expected for that path
        // each count as one wrong answer.
        if (!res || res->status != 200 || res->body != expected[which]) ++wrong;
      }
    });
  }
  for (auto& c : clients) c.join();
  // The elapsed time includes starting and joining the threads; 8 threads of 250 requests
  // finishing in 0.5 s give 2000 / 0.5 = 4000 requests per second.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return threads * perThread / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int shares = argc > 1 ? std::atoi(argv[1]) : 200;
  const int files = argc > 2 ? std::atoi(argv[2]) : 50;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  const fs::path dir = fs::temp_directory_path() / ("pf-share-bench-" + std::to_string(std::random_device{}()));
  share::Limits limits;
  // Every simulated editor shares one loopback address, so the per-client upload budget grows with
  // the share count: 200 shares allow 500 uploads an hour. The store cap of 512 MiB and the
  // per-file cap of 4 MiB are what the flood below is built around.
  limits.maxUploadsPerClientHour = shares * 2 + 100;
  limits.maxBytesPerClientHour = 64ull << 30;
  limits.maxStoreBytes = 512ull << 20;
  limits.maxFileBytes = 4ull << 20;
  share::Store store(dir, limits);
  share::ServerOptions options;
  options.port = 0;
  // Every simulated editor comes from 127.0.0.1; the per-address cap is for the open internet.
  options.maxConnectionsPerClient = shares * 2 + 100;
  share::Server server(store, options);
  // With port 0 the system picks the port, and the one Bind returns is the port the clients use.
  // Run blocks, so it gets its own thread, which Stop ends.
  const int port = server.Bind();
  std::thread serving([&] { server.Run(); });

  std::atomic<int> stored{0}, intact{0}, failed{0};
  std::atomic<std::uint64_t> sent{0};
  std::string firstId, firstHash;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> clients;
  for (int s = 0; s < shares; ++s) {
    clients.emplace_back([&, s] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(std::chrono::seconds(120));
      client.set_connection_timeout(std::chrono::seconds(120));
      auto idReply = client.Get("/_api/getUploadId/");
      // Without an upload id none of this share's files can be sent, so all of them count as
      // failed.
      if (!idReply || idReply->status != 200) {
        failed += files;
        return;
      }
      const std::string id = Member(idReply->body, "UploadId");
      const std::string hash = Member(idReply->body, "UrlHash");
      const std::string secret = Member(idReply->body, "UploadSecret");
      if (s == 0) firstId = id, firstHash = hash;
      for (int f = 0; f < files; ++f) {
        // Every third file, counting from 0, goes under mapicons and the rest under mapmedia: file
        // 0 is mapicons/i0.bin, file 1 mapmedia/m1.bin, file 3 mapicons/i3.bin.
        const std::string path = (f % 3 ? "mapmedia/m" : "mapicons/i") + std::to_string(f) + ".bin";
        const std::string bytes = FileBytes(s, f);
        auto res = Post(client, id, secret, path, bytes);
        if (res && res->status == 200) {
          ++stored;
          sent += bytes.size();
        } else {
          // Only the first five failures across all threads are printed.
          if (failed++ < 5)
            std::fprintf(stderr, "upload failed: %s\n",
                         res ? std::to_string(res->status).c_str() : httplib::to_string(res.error()).c_str());
        }
      }
      for (int f = 0; f < files; ++f) {
        const std::string path = (f % 3 ? "mapmedia/m" : "mapicons/i") + std::to_string(f) + ".bin";
        // Each file is read back through the view path of its id and hash and compared with bytes
        // rebuilt by FileBytes; only exact matches count as intact.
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
  // Sixteen clients of ten uploads each give the 160 in the summary. Even-numbered files are
  // exactly at the per-file limit and odd ones one byte over it; the 80 at the limit add up to 320
  // MiB, pressing the store toward its cap.
  for (int s = 0; s < 16; ++s) {
    flood.emplace_back([&] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(std::chrono::seconds(120));
      auto idReply = client.Get("/_api/getUploadId/");
      // A client that gets no reply sends nothing, and its ten uploads are not counted as refused.
      if (!idReply) return;
      const std::string id = Member(idReply->body, "UploadId");
      const std::string secret = Member(idReply->body, "UploadSecret");
      for (int f = 0; f < 10; ++f) {
        const std::string bytes((f % 2 ? limits.maxFileBytes + 1 : limits.maxFileBytes), 'z');
        auto res = Post(client, id, secret, "big" + std::to_string(f), bytes);
        if (!res || res->status != 200) ++refused;
      }
    });
  }
  for (auto& c : flood) c.join();
  const std::uint64_t after = FolderBytes(dir);
  std::printf("flood: %d of 160 refused; store %.1f MB -> %.1f MB (limit %.1f MB)\n", refused.load(), before / 1e6,
              after / 1e6, limits.maxStoreBytes / 1e6);

  // Serving against python's http.server on the very files of the first share.
  bool fastEnough = true;
  int wrongAnswers = 0;
  // This step runs only when share 0 got an id; otherwise fastEnough stays true and wrongAnswers
  // stays 0, so the verdict ignores serving.
  if (!firstId.empty()) {
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Shared map</title>";
    while (page.size() < 6000) page += "<meta property=\"og:description\" content=\"A shared interactive image\">\n";
    page += "</head><body><div id=\"map\"></div></body></html>\n";
    {
      httplib::Client client("127.0.0.1", port);
      // A fresh upload replaces the first share's id and hash. It holds only the page and two
      // files whose names and bytes match files 1 and 3 of share 0.
      auto idReply = client.Get("/_api/getUploadId/");
      firstId = Member(idReply->body, "UploadId");
      firstHash = Member(idReply->body, "UrlHash");
      const std::string secret = Member(idReply->body, "UploadSecret");
      Post(client, firstId, secret, "zorvocustom.html", page);
      Post(client, firstId, secret, "mapmedia/m1.bin", FileBytes(0, 1));
      Post(client, firstId, secret, "mapicons/i3.bin", FileBytes(0, 3));
    }
    const std::vector<std::string> names = {"zorvocustom.html", "mapmedia/m1.bin", "mapicons/i3.bin"};
    const std::vector<std::string> bodies = {page, FileBytes(0, 1), FileBytes(0, 3)};
    std::vector<std::string> ours, theirs;
    for (const auto& name : names) {
      ours.push_back("/view/" + firstId + "/" + firstHash + "/" + name);
      theirs.push_back("/" + name);
    }
    // Python serves from the folder where the store is expected to keep this upload's files, so
    // both servers answer from the same files on disk.
    const fs::path folder = dir / "uploads" / firstId / "files";
    const int pyPort = FreePort();
    const pid_t python = fork();
    // In the child, python's output is silenced and the process is replaced; exit status 127 marks
    // that python3 could not be started.
    if (python == 0) {
      freopen("/dev/null", "w", stderr);
      freopen("/dev/null", "w", stdout);
      const std::string portText = std::to_string(pyPort);
      execlp("python3", "python3", "-m", "http.server", portText.c_str(), "--bind", "127.0.0.1", "--directory",
             folder.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Polls up to 100 times, 100 ms apart, until python answers the page with 200; the rounds
    // start after the loop either way.
    for (int i = 0; i < 100; ++i) {
      httplib::Client probe("127.0.0.1", pyPort);
      probe.set_connection_timeout(std::chrono::seconds(2));
      probe.set_read_timeout(std::chrono::seconds(2));
      if (auto res = probe.Get("/zorvocustom.html"); res && res->status == 200) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::vector<double> ratios;
    std::atomic<int> wrong{0};
    // Each round measures ours and then python's back to back, 2000 requests each (8 threads x
    // 250), so both see similar machine load.
    for (int round = 0; round < rounds; ++round) {
      const double a = Throughput(port, ours, 8, 250, wrong, bodies);
      const double b = Throughput(pyPort, theirs, 8, 250, wrong, bodies);
      ratios.push_back(a / b);
      std::printf("round %d: plotforge-share-server %.0f req/s, python3 -m http.server %.0f req/s, ratio %.2f\n",
                  round + 1, a, b, a / b);
    }
    kill(python, SIGTERM);
    waitpid(python, nullptr, 0);
    std::sort(ratios.begin(), ratios.end());
    // Takes the middle of the sorted ratios, the upper one for an even count: 5 rounds and 4
    // rounds both use index 2. With no rounds the median is 0, which fails the speed check.
    const double median = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    wrongAnswers = wrong.load();
    std::printf("serving: median ratio %.2f (ours / python's, requests per second, same run); %d wrong answers\n",
                median, wrongAnswers);
    fastEnough = median >= 1.0;
  }

  server.Stop();
  serving.join();
  fs::remove_all(dir);
  // Passes only if every file came back intact, the folder stayed within the store limit plus 64
  // KiB after the flood, the serving median reached 1 and no answer was wrong.
  const bool ok = intact == shares * files && after <= limits.maxStoreBytes + 65536 && fastEnough && wrongAnswers == 0;
  std::puts(ok ? "OK" : "FAILED");
  return ok ? 0 : 1;
}
