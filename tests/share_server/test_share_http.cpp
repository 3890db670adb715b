#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "share_server.h"

namespace fs = std::filesystem;

namespace {

// The service on a free loopback port for one test.
class LiveService {
 public:
  explicit LiveService(share::Limits limits = {}) {
    m_dir = fs::temp_directory_path() / ("pf-share-http-" + std::to_string(std::random_device{}()));
    m_store = std::make_unique<share::Store>(m_dir, limits);
    share::ServerOptions options;
    options.port = 0;
    m_server = std::make_unique<share::Server>(*m_store, options);
    m_port = m_server->Bind();
    m_thread = std::thread([this] { m_server->Run(); });
  }
  ~LiveService() {
    m_server->Stop();
    m_thread.join();
    fs::remove_all(m_dir);
  }
  int Port() const { return m_port; }
  const fs::path& Dir() const { return m_dir; }
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", m_port);
    client.set_read_timeout(std::chrono::seconds(20));
    return client;
  }

 private:
  fs::path m_dir;
  std::unique_ptr<share::Store> m_store;
  std::unique_ptr<share::Server> m_server;
  std::thread m_thread;
  int m_port = 0;
};

struct Ticket {
  std::string id, hash, uploadUrl;
};

std::string Member(const std::string& json, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  auto at = json.find(key);
  if (at == std::string::npos) return {};
  at += key.size();
  if (json[at] == '"') return json.substr(at + 1, json.find('"', at + 1) - at - 1);
  return json.substr(at, json.find_first_of(",}", at) - at);
}

Ticket Begin(httplib::Client& client) {
  Ticket t;
  auto id = client.Get("/_api/getUploadId/");
  if (!id || id->status != 200) return t;
  t.id = Member(id->body, "UploadId");
  t.hash = Member(id->body, "UrlHash");
  auto url = client.Get("/_api/getUploadUrl/");
  if (url) t.uploadUrl = Member(url->body, "UploadUrl");
  return t;
}

int Upload(httplib::Client& client, const std::string& id, const std::string& path, const std::string& bytes) {
  httplib::MultipartFormDataItems items = {
      {"UploadId", id, "", ""},
      {"UploadPath", path, "", ""},
      {"UploadFile", bytes, fs::path(path).filename().string(), "application/octet-stream"}};
  auto res = client.Post("/_api/upload/", items);
  return res ? res->status : -1;
}

}  // namespace

TEST(ShareHttp, UploadThenViewTheTree) {
  LiveService service;
  auto client = service.Client();
  Ticket t = Begin(client);
  ASSERT_FALSE(t.id.empty());
  EXPECT_EQ(t.uploadUrl, "http://127.0.0.1:" + std::to_string(service.Port()) + "/_api/upload/");
  ASSERT_EQ(Upload(client, t.id, "zorvocustom.html", "<html>map</html>"), 200);
  ASSERT_EQ(Upload(client, t.id, "mapicons/icon001.SVG", "<svg/>"), 200);

  auto page = client.Get(("/view/" + t.id + "/" + t.hash + "/zorvocustom.html").c_str());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<html>map</html>");
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  auto icon = client.Get(("/view/" + t.id + "/" + t.hash + "/mapicons/icon001.SVG").c_str());
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->get_header_value("Content-Type"), "image/svg+xml");

  auto wrongHash = client.Get(("/view/" + t.id + "/0123/zorvocustom.html").c_str());
  ASSERT_TRUE(wrongHash);
  EXPECT_EQ(wrongHash->status, 404);
}

TEST(ShareHttp, HostilePathsAreRefused) {
  LiveService service;
  auto client = service.Client();
  Ticket t = Begin(client);
  ASSERT_FALSE(t.id.empty());
  for (const char* path : {"../outside.txt", "/tmp/pf-share-absolute.txt", "..%2Foutside.txt",
                           "mapicons/../../outside.txt", "a\\..\\outside.txt"}) {
    EXPECT_EQ(Upload(client, t.id, path, "evil"), 400) << path;
  }
  EXPECT_FALSE(fs::exists("/tmp/pf-share-absolute.txt"));
  EXPECT_FALSE(fs::exists(service.Dir() / "uploads" / "outside.txt"));
  EXPECT_FALSE(fs::exists(service.Dir() / "outside.txt"));

  // The upload's bookkeeping lies one folder above its files: no view address reaches it.
  const std::string base = "/view/" + t.id + "/" + t.hash + "/";
  for (const char* path : {"../meta", "..%2Fmeta", "%2e%2e/meta", "%2e%2e%2fmeta", "mapicons/..%2F..%2Fmeta"}) {
    auto res = client.Get((base + path).c_str());
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
    EXPECT_EQ(res->body.find(t.hash), std::string::npos) << path;
  }
  EXPECT_EQ(Upload(client, "99999999", "a.txt", "x"), 404);
  EXPECT_EQ(Upload(client, "1e3", "a.txt", "x"), 400);
}

TEST(ShareHttp, OversizeIsRefusedWithoutFillingTheDisk) {
  share::Limits limits;
  limits.maxFileBytes = 1 << 20;
  limits.maxUploadBytes = 3 << 20;
  LiveService service(limits);
  auto client = service.Client();
  Ticket t = Begin(client);
  EXPECT_EQ(Upload(client, t.id, "big.bin", std::string((1 << 20) + 1, 'x')), 413);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Upload(client, t.id, std::to_string(i) + ".bin", std::string(1 << 20, 'x')), 200);
  EXPECT_EQ(Upload(client, t.id, "3.bin", std::string(1 << 20, 'x')), 413);
  std::uint64_t onDisk = 0;
  for (auto& entry : fs::recursive_directory_iterator(service.Dir()))
    if (entry.is_regular_file()) onDisk += entry.file_size();
  EXPECT_LT(onDisk, (3u << 20) + 4096);
}

TEST(ShareHttp, ConcurrentUploadsStayIntact) {
  LiveService service;
  constexpr int kClients = 16, kFiles = 12;
  std::vector<Ticket> tickets(kClients);
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c) {
    threads.emplace_back([&, c] {
      auto client = service.Client();
      tickets[c] = Begin(client);
      for (int f = 0; f < kFiles; ++f) {
        std::string bytes(1000 + f * 37 + c, static_cast<char>('a' + (c + f) % 26));
        Upload(client, tickets[c].id, "mapmedia/f" + std::to_string(f) + ".bin", bytes);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  auto client = service.Client();
  for (int c = 0; c < kClients; ++c) {
    ASSERT_FALSE(tickets[c].id.empty());
    for (int f = 0; f < kFiles; ++f) {
      auto res = client.Get(("/view/" + tickets[c].id + "/" + tickets[c].hash + "/mapmedia/f" +
                             std::to_string(f) + ".bin").c_str());
      ASSERT_TRUE(res);
      EXPECT_EQ(res->body, std::string(1000 + f * 37 + c, static_cast<char>('a' + (c + f) % 26)));
    }
  }
}
