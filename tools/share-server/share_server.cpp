#include "share_server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <fstream>
#include <sstream>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>

namespace share {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool ParseId(const std::string& text, std::uint64_t& id) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, id);
  return ec == std::errc() && ptr == end && !text.empty();
}

void Refuse(httplib::Response& res, int status, const std::string& reason) {
  res.status = status;
  res.set_content("{\"error\":\"" + reason + "\"}", "application/json");
}

}  // namespace

std::string ContentTypeOf(const std::string& name) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {".html", "text/html; charset=utf-8"}, {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
      {".json", "application/json"}, {".txt", "text/plain; charset=utf-8"},
      {".svg", "image/svg+xml"}, {".png", "image/png"}, {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"}, {".gif", "image/gif"}, {".bmp", "image/bmp"},
      {".webp", "image/webp"}, {".ico", "image/x-icon"}, {".mp4", "video/mp4"},
      {".webm", "video/webm"}, {".mp3", "audio/mpeg"}, {".pdf", "application/pdf"},
      {".woff", "font/woff"}, {".woff2", "font/woff2"}};
  const std::string lower = Lower(name);
  for (const auto& [ext, type] : kTypes) {
    const std::string_view e(ext);
    if (lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0) return type;
  }
  return "application/octet-stream";
}

Server::Server(Store& store, ServerOptions options)
    : m_store(store), m_options(std::move(options)), m_http(std::make_unique<httplib::Server>()) {
  // One file per request; the store enforces the real limit, this stops a huge body early.
  m_http->set_payload_max_length(64ull << 20);
  m_http->set_read_timeout(std::chrono::seconds(30));
  m_http->set_write_timeout(std::chrono::seconds(30));
  // Each kept-alive connection holds a worker; many editors uploading at once must not queue
  // behind a handful of workers.
  m_http->new_task_queue = [] { return new httplib::ThreadPool(64); };
  Routes();
}

Server::~Server() = default;

namespace {

// The HTTP library listens with a backlog of 5: a burst of editors connecting at once would
// overflow it and lose connections. Listening again on the same socket only raises the backlog.
void WidenBacklog(int port) {
  for (int fd = 3; fd < 4096; ++fd) {
    int accepting = 0;
    socklen_t length = sizeof accepting;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &length) != 0 || !accepting) continue;
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) continue;
    int bound = 0;
    if (address.ss_family == AF_INET) bound = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6) bound = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    if (bound == port) ::listen(fd, SOMAXCONN);
  }
}

}  // namespace

int Server::Bind() {
  const int port = m_options.port == 0 ? m_http->bind_to_any_port(m_options.bind)
                                       : (m_http->bind_to_port(m_options.bind, m_options.port) ? m_options.port : 0);
  if (port > 0) WidenBacklog(port);
  return port;
}

bool Server::Run() {
  std::atomic<bool> running{true};
  std::mutex mutex;
  std::condition_variable wake;
  std::thread sweeper([&] {
    std::unique_lock lock(mutex);
    while (running) {
      wake.wait_for(lock, m_options.sweepInterval);
      if (running) m_store.RemoveExpired();
    }
  });
  const bool ok = m_http->listen_after_bind();
  {
    std::lock_guard lock(mutex);
    running = false;
  }
  wake.notify_all();
  sweeper.join();
  return ok;
}

void Server::Stop() { m_http->stop(); }

void Server::Routes() {
  auto base = [this](const httplib::Request& req) {
    if (!m_options.publicUrl.empty()) return m_options.publicUrl;
    return "http://" + req.get_header_value("Host");
  };
  m_http->Get("/_api/getUploadId/?", [this](const httplib::Request& req, httplib::Response& res) {
    auto ticket = m_store.NewUpload(req.remote_addr);
    if (!ticket) return Refuse(res, 429, "too many uploads from this client, try again later");
    res.set_content("{\"UploadId\":" + std::to_string(ticket->id) + ",\"UrlHash\":\"" + ticket->hash + "\"}",
                    "application/json");
  });
  m_http->Get("/_api/getUploadUrl/?", [base](const httplib::Request& req, httplib::Response& res) {
    res.set_content("{\"UploadUrl\":\"" + base(req) + "/_api/upload/\"}", "application/json");
  });
  m_http->Post("/_api/upload/?", [this](const httplib::Request& req, httplib::Response& res) {
    if (!req.is_multipart_form_data() || !req.has_file("UploadId") || !req.has_file("UploadPath") ||
        !req.has_file("UploadFile"))
      return Refuse(res, 400, "UploadId, UploadPath and UploadFile are required");
    std::uint64_t id = 0;
    if (!ParseId(req.get_file_value("UploadId").content, id)) return Refuse(res, 400, "bad UploadId");
    const auto file = req.get_file_value("UploadFile");
    const PutResult result =
        m_store.PutFile(id, req.remote_addr, req.get_file_value("UploadPath").content, file.content);
    if (result != PutResult::Stored) return Refuse(res, StatusOf(result), ReasonOf(result));
    res.set_content("{\"ok\":true}", "application/json");
  });
  m_http->Get(R"(/view/(\d+)/([0-9a-f]+)/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
    std::uint64_t id = 0;
    if (!ParseId(req.matches[1], id)) return Refuse(res, 404, "not found");
    // httplib has already decoded percent escapes in the path, so "..%2F" arrives as "../"
    // and is refused by the path rule.
    auto file = m_store.Resolve(id, req.matches[2].str(), req.matches[3].str());
    if (!file) return Refuse(res, 404, "not found");
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(bytes.str(), ContentTypeOf(file->filename().string()).c_str());
  });
}

}  // namespace share
