#pragma once
// The sharing service for tests: in this process on a free loopback port, or as its own
// process (for its memory and for kill -9), and small clients for it.

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "share_server.h"

namespace sharetest {

namespace fs = std::filesystem;

inline fs::path TempPath(const std::string& stem) {
  // A random_device number is added to the stem so that services in one run, or runs side by side,
  // get different folders; nothing here creates the path.
  return fs::temp_directory_path() / (stem + "-" + std::to_string(std::random_device{}()));
}

// The service in this process.
class LiveService {
 public:
  // The Store's log callback can run on the server thread while the test reads Log(), so each
  // appended line is guarded by m_logMutex.
  explicit LiveService(share::Limits limits = {}, share::ServerOptions options = {}) {
    m_dir = TempPath("pf-share-http");
    m_store = std::make_unique<share::Store>(m_dir, limits, [this](const std::string& line) {
      std::lock_guard lock(m_logMutex);
      m_log += line + "\n";
    });
    // Port 0 is forced whatever the caller passed, so Bind takes a free port and returns it.
    options.port = 0;
    m_server = std::make_unique<share::Server>(*m_store, options);
    m_port = m_server->Bind();
    m_thread = std::thread([this] { m_server->Run(); });
  }
  // The server is stopped and its thread joined before the server and then the store are released,
  // so Run never works on a store that is gone. The folder is removed last.
  ~LiveService() {
    m_server->Stop();
    m_thread.join();
    m_server.reset();
    m_store.reset();
    fs::remove_all(m_dir);
  }
  int Port() const { return m_port; }
  const fs::path& Dir() const { return m_dir; }
  share::Store& Store() { return *m_store; }
  // Returns a copy taken under the lock, so the caller never reads the string while the server
  // thread appends to it.
  std::string Log() {
    std::lock_guard lock(m_logMutex);
    return m_log;
  }
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", m_port);
    client.set_read_timeout(std::chrono::seconds(30));
    client.set_write_timeout(std::chrono::seconds(30));
    return client;
  }

 private:
  fs::path m_dir;
  std::unique_ptr<share::Store> m_store;
  std::unique_ptr<share::Server> m_server;
  std::thread m_thread;
  std::mutex m_logMutex;
  std::string m_log;
  int m_port = 0;
};

// plotforge-share-server as a process of its own on a free port, its output in a log file.
class ServiceProcess {
 public:
  // The log file sits beside the data folder, e.g. data /tmp/x gives /tmp/x.log. It is kept across
  // Kill and Start and removed only by the destructor.
  ServiceProcess(fs::path data, std::vector<std::string> args = {}) : m_data(std::move(data)) {
    m_logFile = m_data.string() + ".log";
    Start(std::move(args));
  }
  ~ServiceProcess() {
    Stop();
    fs::remove(m_logFile);
  }
  void Start(std::vector<std::string> args) {
    const std::string program = std::string(PF_INSTALL_DIR) + "/plotforge-share-server";
    std::vector<std::string> argv = {program, "--port", "0", "--data", m_data.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // The log is opened in append mode and outlives restarts, so only text written after this
    // offset is searched; otherwise the port of an earlier run would be found again.
    const std::size_t logged = LogText().size();
    m_pid = fork();
    if (m_pid == 0) {
      // In the child, stdout and stderr both go to the log. If execv fails, _exit(127) ends the
      // child without running the parent's exit handlers.
      const int fd = ::open(m_logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      std::vector<char*> raw;
      for (auto& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      execv(program.c_str(), raw.data());
      _exit(127);
    }
    // The log is polled up to 300 times, 50 ms apart, for about 15 seconds. If the line never
    // appears, m_port stays 0.
    for (int i = 0; i < 300 && m_port == 0; ++i) {
      const std::string text = LogText().substr(logged);
      const auto at = text.find("listening on http://127.0.0.1:");
      if (at != std::string::npos) m_port = std::atoi(text.c_str() + at + 30);
      else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // waitpid reaps the child, so the port is free and no zombie is left when this returns. With
  // m_pid reset to -1, a second call, as from Stop in the destructor after a Kill, sends no
  // signal.
  void Kill(int sig = SIGKILL) {
    if (m_pid > 0) {
      ::kill(m_pid, sig);
      int status = 0;
      waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
    m_port = 0;
  }
  void Stop() { Kill(SIGTERM); }
  int Port() const { return m_port; }
  pid_t Pid() const { return m_pid; }
  std::string LogText() const {
    std::ifstream in(m_logFile);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A line of /proc/PID/status in kB ("VmRSS", "VmHWM").
  long StatusKb(const std::string& key) const {
    std::ifstream in("/proc/" + std::to_string(m_pid) + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    return -1;
  }
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", m_port);
    client.set_read_timeout(std::chrono::seconds(60));
    client.set_write_timeout(std::chrono::seconds(60));
    return client;
  }

 private:
  fs::path m_data;
  std::string m_logFile;
  pid_t m_pid = -1;
  int m_port = 0;
};

// Filled by Begin. A field stays empty when its request failed or its member was missing.
struct Ticket {
  std::string id, hash, secret, uploadUrl;
};

// Gives string members as they are and unsigned integers in decimal, e.g. 42 gives "42". A parse
// error, a missing member or any other type gives "".
inline std::string Member(const std::string& json, const char* name) {
  rapidjson::Document doc;
  doc.Parse(json.c_str(), json.size());
  if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember(name)) return {};
  const auto& value = doc[name];
  if (value.IsString()) return value.GetString();
  if (value.IsUint64()) return std::to_string(value.GetUint64());
  return {};
}

// Two requests in order. When the first fails, the ticket comes back empty and the second is not
// sent. A failed second request leaves only uploadUrl empty.
inline Ticket Begin(httplib::Client& client) {
  Ticket t;
  auto id = client.Get("/_api/getUploadId/");
  if (!id || id->status != 200) return t;
  t.id = Member(id->body, "UploadId");
  t.hash = Member(id->body, "UrlHash");
  t.secret = Member(id->body, "UploadSecret");
  auto url = client.Get("/_api/getUploadUrl/");
  if (url) t.uploadUrl = Member(url->body, "UploadUrl");
  return t;
}

// One file by the form the editor sends; the secret as a header (empty: none sent).
inline httplib::Result Post(httplib::Client& client, const std::string& id, const std::string& secret,
                            const std::string& path, const std::string& bytes, bool secretAsField = false) {
  // Each item holds name, content, filename and content type. The text fields carry no filename,
  // so the reader sees them as plain fields.
  httplib::MultipartFormDataItems items = {{"UploadId", id, "", ""}, {"UploadPath", path, "", ""}};
  if (secretAsField) items.push_back({"UploadSecret", secret, "", ""});
  // The part's filename is the last path component, e.g. "mapicons/a b.svg" gives "a b.svg", while
  // UploadPath keeps the whole path.
  items.push_back({"UploadFile", bytes, fs::path(path).filename().string(), "application/octet-stream"});
  httplib::Headers headers;
  if (!secret.empty() && !secretAsField) headers.emplace("X-Upload-Secret", secret);
  return client.Post("/_api/upload/", headers, items);
}

// Returns -1 when no answer arrived at all, so it can be told apart from any HTTP status.
inline int Upload(httplib::Client& client, const Ticket& t, const std::string& path, const std::string& bytes) {
  auto res = Post(client, t.id, t.secret, path, bytes);
  return res ? res->status : -1;
}

inline int Finish(httplib::Client& client, const std::string& id, const std::string& secret) {
  // The body is built by plain concatenation with no URL escaping, so id and secret go as they
  // are.
  auto res = client.Post("/_api/finishUpload/", "UploadId=" + id + "&UploadSecret=" + secret,
                         "application/x-www-form-urlencoded");
  return res ? res->status : -1;
}

// A raw TCP connection to the service, optionally from another loopback address.
inline int Connect(int port, const char* from = nullptr) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (from) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      ::close(fd);
      return -1;
    }
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// send can write fewer bytes than asked, so the loop resumes from `done`. MSG_NOSIGNAL turns a
// closed peer into an error return instead of SIGPIPE.
inline bool SendAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads until the peer closes or `seconds` pass; returns what came.
inline std::string ReceiveAll(int fd, int seconds = 20) {
  // SO_RCVTIMEO makes a recv that waits longer than `seconds` return -1, which ends the loop like
  // a close does, but each wait starts again after every chunk.
  timeval tv{seconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// One raw request; the whole answer (the service closes after it: "Connection: close").
inline std::string RawRequest(int port, const std::string& request) {
  const int fd = Connect(port);
  if (fd < 0) return {};
  // The result of SendAll is not checked. A refused send shows up as an empty or partial answer.
  SendAll(fd, request);
  std::string answer = ReceiveAll(fd);
  ::close(fd);
  return answer;
}

inline int StatusOfRaw(const std::string& answer) {
  // Requires "HTTP/1." and at least 12 bytes, so offset 9 holds three status digits, e.g.
  // "HTTP/1.1 413 ..." gives 413. Anything else gives -1.
  if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) return -1;
  return std::atoi(answer.c_str() + 9);
}

inline std::string BodyOfRaw(const std::string& answer) {
  const auto at = answer.find("\r\n\r\n");
  // The body starts after the first blank line. The 4 skips the CRLF CRLF. With no blank line, the
  // result is empty.
  return at == std::string::npos ? std::string() : answer.substr(at + 4);
}

}  // namespace sharetest
