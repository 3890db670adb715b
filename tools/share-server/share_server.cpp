/*
 * An HTTP service on Boost.Beast and Asio for uploading and viewing shared files. Server::Impl
 * owns the I/O context, the acceptor, two timers and the connection counts. Accept admits each
 * socket under a global cap and a per-address cap, then starts a Session on its own strand. A
 * Session loops ReadHeader, OnHeader, a route, Send and back to ReadHeader, with one deadline for
 * each step. Upload bodies pass through a MultipartReader into a FileWriter from the Store. Finish
 * bodies are collected into a short form. View requests stream a stored file through FdBody, with
 * single-range support. Sweep calls Store::RemoveExpired on a timer, and Run drives the context
 * from several threads.
 */
#include "share_server.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/optional.hpp>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "multipart.h"

namespace share {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Each byte goes through unsigned char so that bytes above 127 are valid for std::tolower.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// {"name":"value"} (or more pairs) written by a JSON writer, never pieced together by hand.
std::string JsonObject(std::initializer_list<std::pair<const char*, std::string>> texts,
                       std::optional<std::pair<const char*, std::uint64_t>> number = std::nullopt) {
  // The optional number is written first, then the texts in the order given, each escaped by
  // RapidJSON. UploadId gives {"UploadId":7,"UrlHash":"…","UploadSecret":"…"}.
  rapidjson::StringBuffer out;
  rapidjson::Writer<rapidjson::StringBuffer> writer(out);
  writer.StartObject();
  if (number) {
    writer.Key(number->first);
    writer.Uint64(number->second);
  }
  for (const auto& [key, value] : texts) {
    writer.Key(key);
    writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
  }
  writer.EndObject();
  return out.GetString();
}

std::string NormalAddress(const std::string& text) {
  boost::system::error_code ec;
  auto address = net::ip::make_address(text, ec);
  if (ec) return {};
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
  return address.to_string();
}

// An exact string compare, so both sides must already be in NormalAddress form.
bool IsTrusted(const std::string& address, const std::vector<std::string>& trusted) {
  return std::find(trusted.begin(), trusted.end(), address) != trusted.end();
}

// Percent escapes of a URL path decoded; false for a broken escape.
bool DecodePath(std::string_view in, std::string& out) {
  // Example: "a%20b" becomes "a b". "%2F" decodes to '/', so the decoded path can hold slashes
  // that were hidden in the URL. Hex digits of either case are accepted.
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    // An escape needs two characters after the '%'. A trailing "%2" or "%" is refused, as is "%zz"
    // below.
    if (i + 2 >= in.size()) return false;
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(in.data() + i + 1, in.data() + i + 3, value, 16);
    if (ec != std::errc() || ptr != in.data() + i + 3) return false;
    out += static_cast<char>(value);
    i += 2;
  }
  return true;
}

// One "bytes=FIRST-LAST" range of a file of `size` bytes; nothing for no or several ranges.
enum class RangeKind { None, Valid, Unsatisfiable };
// Example with size 1000: "bytes=-200" gives 800..999; "bytes=900-" gives 900..999;
// "bytes=900-5000" is clipped to 900..999; "bytes=1000-" is Unsatisfiable; "bytes=5-3" or
// "bytes=1-2,4-5" give None, and the whole file is sent.
RangeKind ParseRange(std::string_view header, std::uint64_t size, std::uint64_t& first, std::uint64_t& last) {
  if (header.substr(0, 6) != "bytes=" || header.find(',') != std::string_view::npos) return RangeKind::None;
  header.remove_prefix(6);
  const std::size_t dash = header.find('-');
  if (dash == std::string_view::npos) return RangeKind::None;
  const std::string_view a = header.substr(0, dash), b = header.substr(dash + 1);
  auto number = [](std::string_view text, std::uint64_t& value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
  };
  std::uint64_t x = 0, y = 0;
  if (a.empty()) {  // the last y bytes
    if (!number(b, y)) return RangeKind::None;
    // An empty file cannot satisfy a suffix range, and neither can a request for the last 0 bytes.
    if (y == 0 || size == 0) return RangeKind::Unsatisfiable;
    first = size - std::min(y, size);
    last = size - 1;
    return RangeKind::Valid;
  }
  if (!number(a, x)) return RangeKind::None;
  if (!b.empty() && (!number(b, y) || y < x)) return RangeKind::None;
  if (x >= size) return RangeKind::Unsatisfiable;
  first = x;
  last = b.empty() ? size - 1 : std::min(y, size - 1);
  return RangeKind::Valid;
}

// A response body read from an open file in pieces (pread), so that a download is never held
// in memory whatever its size.
struct FdBody {
  // The descriptor is shared, so a copy of the body reads the same open file. pread does not move
  // the file offset, so no reader depends on another's position.
  struct value_type {
    std::shared_ptr<UniqueFd> fd;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
  };
  static std::uint64_t size(const value_type& body) { return body.length; }

  class writer {
   public:
    using const_buffers_type = net::const_buffer;
    template <bool isRequest, class Fields>
    writer(http::header<isRequest, Fields>&, value_type& body) : m_body(body) {}
    // Beast calls init once before the first get, so each send starts again at the body's offset.
    void init(beast::error_code& ec) {
      m_position = m_body.offset;
      ec = {};
    }
    // Reads at most 16 KiB per call at an explicit position. The bool in the result is true while
    // more data follows, which tells Beast to ask again. A read interrupted by a signal is
    // retried.
    boost::optional<std::pair<const_buffers_type, bool>> get(beast::error_code& ec) {
      const std::uint64_t end = m_body.offset + m_body.length;
      if (m_position >= end) {
        ec = {};
        return boost::none;
      }
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof m_chunk, end - m_position));
      ssize_t got = 0;
      do got = ::pread(m_body.fd->Get(), m_chunk, want, static_cast<off_t>(m_position));
      while (got < 0 && errno == EINTR);
      if (got <= 0) {
        // The file is shorter than announced: end the connection rather than send a lie.
        ec = beast::error_code(got < 0 ? errno : EIO, beast::system_category());
        return boost::none;
      }
      m_position += static_cast<std::uint64_t>(got);
      ec = {};
      return {{net::const_buffer(m_chunk, static_cast<std::size_t>(got)), m_position < end}};
    }

   private:
    value_type& m_body;
    std::uint64_t m_position = 0;
    char m_chunk[16384];
  };
};

// Extra bytes allowed on top of the largest file for multipart framing and the small form fields
// sent with it.
constexpr std::size_t kMultipartOverhead = 64 * 1024;
// Largest value of one text field (UploadId, UploadPath, UploadSecret) in an upload form.
constexpr std::size_t kFieldLimit = 2048;
// Largest unwanted request body that is read and dropped so the connection can stay open.
constexpr std::uint64_t kDrainLimit = 64 * 1024;
// Sent as Content-Security-Policy on every viewed file. With no allow-same-origin, the page runs
// in an opaque origin while scripts and popups still work.
constexpr char kSandbox[] = "sandbox allow-scripts allow-popups allow-popups-to-escape-sandbox";

}  // namespace

// The name is matched by suffix without case, and the first matching table entry wins: "MAP.HTML"
// gives text/html. Any other name is served as application/octet-stream.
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

// Accepts a bracketed IPv6 address or a host name, either with an optional port. A host name is
// made of letters, digits and hyphens, with no empty label, labels of at most 63 characters and at
// most 253 characters in all. Examples: "[::1]:8080" and "maps.local" pass; "a..b", "host:" and
// "host:0" fail.
bool IsValidHost(std::string_view host) {
  std::string_view port;
  if (!host.empty() && host.front() == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    boost::system::error_code ec;
    net::ip::make_address_v6(std::string(host.substr(1, close - 1)), ec);
    if (ec) return false;
    const std::string_view rest = host.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return false;
    if (!rest.empty()) port = rest.substr(1), host = {};
    else host = {};
    if (!rest.empty() && port.empty()) return false;
  } else {
    const std::size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
      port = host.substr(colon + 1);
      host = host.substr(0, colon);
      if (port.empty()) return false;
    }
    if (host.empty() || host.size() > 253) return false;
    std::size_t label = 0;
    for (char c : host) {
      if (c == '.') {
        if (label == 0) return false;
        label = 0;
        continue;
      }
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
      if (++label > 63) return false;
    }
  }
  if (!port.empty()) {
    // More than five digits cannot be a port, and checking this first keeps from_chars within its
    // range.
    if (port.size() > 5) return false;
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (ec != std::errc() || ptr != port.data() + port.size() || value == 0 || value > 65535) return false;
  }
  return true;
}

std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
  if (!IsTrusted(peer, trustedProxies)) return peer;
  std::string client = peer;
  while (!forwardedFor.empty()) {
    const std::size_t comma = forwardedFor.rfind(',');
    std::string_view entry = comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
    forwardedFor = comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
    while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.remove_prefix(1);
    while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.remove_suffix(1);
    const std::string address = NormalAddress(std::string(entry));
    // What a trusted proxy did not write cannot be trusted past a broken entry.
    if (address.empty()) break;
    client = address;
    if (!IsTrusted(address, trustedProxies)) break;
  }
  return client;
}

// ----------------------------------------------------------------------------------------

struct Server::Impl {
  // Proxy entries are brought into NormalAddress form so they compare equal to socket addresses.
  // An entry that is not an address is kept as given.
  Impl(Store& s, ServerOptions o) : store(s), options(std::move(o)) {
    for (std::string& proxy : options.trustedProxies) {
      const std::string normal = NormalAddress(proxy);
      if (!normal.empty()) proxy = normal;
    }
  }

  // Connection counts; declared before the I/O context, whose pending sessions give their
  // places back while it is destroyed.
  std::mutex connectionMutex;
  // Open connections per address. An entry is removed when its count reaches zero, and trusted
  // proxies get no entry.
  std::map<std::string, int> perClient;
  int connections = 0;

  Store& store;
  ServerOptions options;
  net::io_context ioc;
  tcp::acceptor acceptor{ioc};
  net::steady_timer sweepTimer{ioc};
  net::steady_timer acceptRetry{ioc};
  std::optional<net::signal_set> signals;

  // The global cap holds for every peer. The per-address cap holds only for peers not trusted as
  // proxies, since one proxy carries many clients. Each successful call is matched by one Leave
  // from the Session destructor.
  bool Admit(const std::string& peer, bool trusted) {
    std::lock_guard lock(connectionMutex);
    if (connections >= options.maxConnections) return false;
    if (!trusted) {
      int& count = perClient[peer];
      if (count >= options.maxConnectionsPerClient) return false;
      ++count;
    }
    ++connections;
    return true;
  }
  void Leave(const std::string& peer, bool trusted) {
    std::lock_guard lock(connectionMutex);
    --connections;
    if (!trusted) {
      auto it = perClient.find(peer);
      if (it != perClient.end() && --it->second <= 0) perClient.erase(it);
    }
  }
  // The allowed time is the grace plus one second per rate's worth of bytes. At 16384 B/s, 1 MiB
  // gets bodyGrace plus 64 s. A rate of 0 is treated as 1.
  std::chrono::seconds TimeFor(std::uint64_t bytes) const {
    const std::uint64_t rate = std::max<std::uint64_t>(options.minBytesPerSecond, 1);
    return options.bodyGrace + std::chrono::seconds(bytes / rate);
  }
  void Accept();
  void Sweep();
};

namespace {

// One per admitted connection. Each pending handler holds a shared_ptr to it, so it lives until
// the last handler has run, and its destructor then gives back its admission place.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Server::Impl& server, tcp::socket socket, std::string peer, bool trusted)
      : m_server(server), m_stream(std::move(socket)), m_peer(std::move(peer)), m_peerTrusted(trusted) {}
  ~Session() { m_server.Leave(m_peer, m_peerTrusted); }

  // Runs on the socket's strand, which serialises every later handler of this session.
  void Start() {
    net::dispatch(m_stream.get_executor(), [self = shared_from_this()] { self->ReadHeader(); });
  }

 private:
  enum class BodyMode { Upload, Finish, Discard };

  // A fresh parser for each request on the connection. Headers are capped at 8 KiB, and a larger
  // block gives the header_limit error handled in OnHeader.
  void ReadHeader() {
    m_parser.emplace();
    m_parser->header_limit(8192);
    // Bodies are bounded per route once the headers are read (the parser would refuse a large
    // Content-Length while still reading the headers, before an answer could be given).
    m_parser->body_limit(std::numeric_limits<std::uint64_t>::max());
    m_writer.reset();
    m_multipart.reset();
    // One deadline for the whole header, however slowly it trickles in.
    m_stream.expires_after(m_server.options.headerTimeout);
    http::async_read_header(m_stream, m_buffer, *m_parser,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
  }

  // Any other read error, a passed deadline included, ends the connection without an answer.
  void OnHeader(beast::error_code ec) {
    if (ec == http::error::header_limit) return SendJson(http::status::request_header_fields_too_large,
                                                         JsonObject({{"error", "headers too large"}}), false);
    if (ec) return Close();
    auto& req = m_parser->get();
    // X-Forwarded-For is only read when the socket peer is a trusted proxy.
    m_client = m_peerTrusted ? ClientAddress(m_peer, req["X-Forwarded-For"], m_server.options.trustedProxies) : m_peer;
    // A body we are not going to read ends the connection after the answer.
    m_keepAlive = req.keep_alive() && !req.chunked() && (!m_parser->content_length() || *m_parser->content_length() == 0);

    const auto host = req.find(http::field::host);
    // Every route needs a valid Host header, since Base may build the addresses it hands out from
    // it.
    if (host == req.end() || !IsValidHost(host->value())) return Error(http::status::bad_request, "bad Host header");
    std::string_view target = req.target();
    const std::size_t query = target.find('?');
    const std::string_view path = target.substr(0, query);

    if (path.substr(0, 6) == "/_api/") {
      // Shared pages run in the visitors' browsers; browsers name the page a request comes
      // from, the editor does not. Nothing a shared page sends reaches the API.
      const auto fetchSite = req.find("Sec-Fetch-Site");
      // A request carrying Origin, or a Sec-Fetch-Site other than "none", is refused with 403.
      if (req.find(http::field::origin) != req.end() || (fetchSite != req.end() && fetchSite->value() != "none"))
        return Error(http::status::forbidden, "requests from web pages are not accepted");
      // Each API name matches with or without a trailing slash.
      auto is = [&](std::string_view name) { return path == name || path == std::string(name) + "/"; };
      if (is("/_api/getUploadId")) return m_parser->get().method() == http::verb::get ? UploadId() : NotAllowed();
      if (is("/_api/getUploadUrl")) return m_parser->get().method() == http::verb::get ? UploadUrl() : NotAllowed();
      if (is("/_api/upload")) return req.method() == http::verb::post ? StartBody(BodyMode::Upload) : NotAllowed();
      if (is("/_api/finishUpload")) return req.method() == http::verb::post ? StartBody(BodyMode::Finish) : NotAllowed();
      return Error(http::status::not_found, "not found");
    }
    if (path.substr(0, 6) == "/view/") {
      if (req.method() != http::verb::get && req.method() != http::verb::head) return NotAllowed();
      return View(path.substr(6), req.method() == http::verb::head);
    }
    Error(http::status::not_found, "not found");
  }

  // Uses the configured public address, or else the Host header that OnHeader has already checked.
  std::string Base() const {
    if (!m_server.options.publicUrl.empty()) return m_server.options.publicUrl;
    return "http://" + std::string(m_parser->get()[http::field::host]);
  }

  // NewUpload gives nothing when this client has reached its hourly quota, which becomes 429.
  void UploadId() {
    auto ticket = m_server.store.NewUpload(m_client);
    if (!ticket) return Error(http::status::too_many_requests, "too many uploads from this client, try again later");
    SendJson(http::status::ok, JsonObject({{"UrlHash", ticket->hash}, {"UploadSecret", ticket->secret}},
                                          std::make_pair("UploadId", ticket->id)),
             m_keepAlive);
  }

  void UploadUrl() {
    const std::string base = Base();
    SendJson(http::status::ok,
             JsonObject({{"UploadUrl", base + "/_api/upload/"}, {"FinishUrl", base + "/_api/finishUpload/"}}),
             m_keepAlive);
  }

  void NotAllowed() { Error(http::status::method_not_allowed, "method not allowed"); }

  // Goes through Reply, so a small request body is drained before the answer.
  void Error(http::status status, const char* reason) { Reply(status, JsonObject({{"error", reason}})); }

  // An answer to a request whose body is not wanted. A small body is read and dropped first,
  // so that the client is not cut off before it reads the answer; a large one ends the
  // connection after the answer.
  void Reply(http::status status, std::string json) {
    // Bodies already read, chunked, missing, empty or over 64 KiB are not drained. The answer then
    // goes out at once with the keep-alive flag from OnHeader, which is false whenever a body was
    // announced.
    const auto length = m_parser->content_length();
    if (m_parser->is_done() || m_parser->get().chunked() || !length || *length == 0 || *length > kDrainLimit)
      return SendJson(status, std::move(json), m_keepAlive);
    m_mode = BodyMode::Discard;
    m_pendingStatus = status;
    m_pendingBody = std::move(json);
    // The body limit is set to the exact announced length, and the deadline scales with it.
    m_parser->body_limit(*length);
    m_stream.expires_after(m_server.TimeFor(*length));
    ReadBody();
  }

  // --- request bodies -------------------------------------------------------------------

  void StartBody(BodyMode mode) {
    // The length must be known up front: chunked bodies and bodies without Content-Length are
    // refused. The connection closes, since the body is left unread.
    auto& req = m_parser->get();
    m_mode = mode;
    if (req.chunked() || !m_parser->content_length())
      return SendJson(http::status::length_required, JsonObject({{"error", "Content-Length required"}}), false);
    const std::uint64_t length = *m_parser->content_length();
    // An upload may be one largest file plus the framing allowance. A finish form is at most 4096
    // bytes.
    const std::uint64_t limit =
        mode == BodyMode::Upload ? m_server.store.GetLimits().maxFileBytes + kMultipartOverhead : 4096;
    // Refused from the headers, before a byte of the body is read.
    if (length > limit) return SendJson(http::status::payload_too_large, JsonObject({{"error", "file too large"}}), false);
    // The header sets the secret first. An UploadSecret form field, or a pair in the finish form,
    // replaces it.
    m_secret = std::string(req["X-Upload-Secret"]);
    m_id.clear();
    m_path.clear();
    m_small.clear();
    m_field = nullptr;
    m_inFile = false;
    m_sawFile = false;
    m_result = PutResult::Stored;
    m_failure.clear();
    // The callbacks capture this; the reader is a member of the session, so it cannot outlive it.
    if (mode == BodyMode::Upload) {
      const std::string boundary = MultipartBoundary(req[http::field::content_type]);
      if (boundary.empty())
        return SendJson(http::status::bad_request, JsonObject({{"error", "multipart/form-data expected"}}), false);
      m_multipart.emplace(boundary);
      m_multipart->onPartBegin = [this](const MultipartReader::Part& part) { return PartBegin(part); };
      m_multipart->onPartData = [this](const char* data, std::size_t size) { return PartData(data, size); };
      m_multipart->onPartEnd = [this] { return PartEnd(); };
    }
    m_parser->body_limit(length);
    m_stream.expires_after(m_server.TimeFor(length));
    // The interim 100 Continue is sent only after every check has passed, so a refused client need
    // not send its body. The response object is captured by the handler to keep it alive until the
    // write ends.
    if (beast::iequals(req[http::field::expect], "100-continue")) {
      auto proceed = std::make_shared<http::response<http::empty_body>>(http::status::continue_, req.version());
      http::async_write(m_stream, *proceed, [self = shared_from_this(), proceed](beast::error_code ec, std::size_t) {
        if (ec) return self->Close();
        self->ReadBody();
      });
      return;
    }
    ReadBody();
  }

  // The parser writes body bytes straight into m_chunk, up to 32 KiB per read. A full chunk ends
  // async_read with need_buffer, OnBody consumes it, and this is called again until the parser is
  // done.
  void ReadBody() {
    if (m_parser->is_done()) return BodyDone();
    auto& body = m_parser->get().body();
    body.data = m_chunk;
    body.size = sizeof m_chunk;
    http::async_read(m_stream, m_buffer, *m_parser, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->OnBody(ec);
    });
  }

  void OnBody(beast::error_code ec) {
    if (ec == http::error::need_buffer) ec = {};
    if (ec) return Close();  // deadline passed or client gone: the writer removes its file
    // Bytes received this round: the chunk size minus the room the parser left unused.
    const std::size_t got = sizeof m_chunk - m_parser->get().body().size;
    if (got) Consume(m_chunk, got);
    ReadBody();
  }

  void Consume(const char* data, std::size_t size) {
    // A finish body is bounded to 4096 bytes by StartBody, so collecting it whole is bounded too.
    if (m_mode == BodyMode::Discard) return;
    if (m_mode == BodyMode::Finish) {
      m_small.append(data, size);
      return;
    }
    // After a refusal the rest of the body is read and dropped, so that the client gets
    // the answer; the body's length was bounded from its headers.
    if (m_multipart && !m_multipart->Failed()) m_multipart->Feed(data, size);
  }

  // Only the first refusal is kept. Dropping the writer ends the file, and returning false fails
  // the multipart reader, so later bytes are read and dropped.
  bool Refuse(PutResult result) {
    if (m_result == PutResult::Stored) m_result = result;
    m_writer.reset();
    return false;
  }

  // Like Refuse, but for a broken form, answered with 400 unless a store refusal came first.
  bool Malformed(const char* why) {
    if (m_failure.empty()) m_failure = why;
    m_writer.reset();
    return false;
  }

  // Parts are handled as they arrive. UploadId and UploadPath must come before UploadFile, and
  // UploadSecret too if it is sent as a field. Parts with any other name leave m_field null, and
  // their data is skipped.
  bool PartBegin(const MultipartReader::Part& part) {
    m_field = nullptr;
    m_inFile = false;
    if (part.name == "UploadId") m_field = &m_id;
    else if (part.name == "UploadPath") m_field = &m_path;
    else if (part.name == "UploadSecret") m_field = &m_secret;
    else if (part.name == "UploadFile") {
      if (m_sawFile) return Malformed("one UploadFile per request");
      m_sawFile = true;
      std::uint64_t id = 0;
      if (m_id.empty() || m_path.empty()) return Malformed("UploadId, UploadPath and UploadFile are required");
      if (!ParseUploadId(m_id, id)) return Malformed("bad UploadId");
      const PutResult result = m_server.store.BeginFile(id, m_secret, m_client, m_path, m_writer);
      if (result != PutResult::Stored) return Refuse(result);
      m_inFile = true;
      return true;
    }
    // A repeated text part replaces the earlier value rather than adding to it.
    if (m_field) m_field->clear();
    return true;
  }

  bool PartData(const char* data, std::size_t size) {
    if (m_field) {
      if (m_field->size() + size > kFieldLimit) return Malformed("form field too long");
      m_field->append(data, size);
      return true;
    }
    // Both flags are checked because the writer is dropped after a refusal.
    if (m_inFile && m_writer) {
      const PutResult result = m_writer->Write(data, size);
      if (result != PutResult::Stored) return Refuse(result);
    }
    return true;
  }

  // The writer is reset after Commit, so BodyDone finds a non-null writer only when a file part
  // began but never reached its end.
  bool PartEnd() {
    if (m_inFile && m_writer) {
      const PutResult result = m_writer->Commit();
      m_writer.reset();
      if (result != PutResult::Stored) return Refuse(result);
    }
    m_field = nullptr;
    m_inFile = false;
    return true;
  }

  // Answers in this order: a pending drained answer, a finish form, a store refusal, a broken
  // form, then the check that the upload was complete.
  void BodyDone() {
    m_keepAlive = m_parser->get().keep_alive();
    if (m_mode == BodyMode::Discard) return SendJson(m_pendingStatus, std::move(m_pendingBody), m_keepAlive);
    if (m_mode == BodyMode::Finish) return Finish();
    if (m_result != PutResult::Stored)
      return SendJson(static_cast<http::status>(StatusOf(m_result)), JsonObject({{"error", ReasonOf(m_result)}}),
                      m_keepAlive);
    if (!m_failure.empty()) return SendJson(http::status::bad_request, JsonObject({{"error", m_failure}}), m_keepAlive);
    // Success needs a file part, a closing boundary and a committed file. Anything else, including
    // a body cut short before its closing boundary, is a 400.
    if (!m_sawFile || !m_multipart || !m_multipart->Done() || m_writer) {
      m_writer.reset();
      const std::string why = m_multipart && m_multipart->Failed() ? "malformed form data: " + m_multipart->Error()
                                                                    : "UploadId, UploadPath and UploadFile are required";
      return SendJson(http::status::bad_request, JsonObject({{"error", why}}), m_keepAlive);
    }
    SendJson(http::status::ok, "{\"ok\":true}", m_keepAlive);
  }

  // "UploadId=N&UploadSecret=HEX" (a form), the secret also as a header.
  void Finish() {
    // Pairs are split on '&' and '=' with no percent-decoding, later pairs replace earlier ones,
    // and pairs without '=' are skipped. "UploadId=12&UploadSecret=ab" gives id "12" and secret
    // "ab".
    std::string id;
    std::string secret = m_secret;
    std::string_view rest = m_small;
    while (!rest.empty()) {
      const std::size_t amp = rest.find('&');
      const std::string_view pair = rest.substr(0, amp);
      rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
      const std::size_t equals = pair.find('=');
      if (equals == std::string_view::npos) continue;
      const std::string_view key = pair.substr(0, equals), value = pair.substr(equals + 1);
      if (key == "UploadId") id = value;
      if (key == "UploadSecret") secret = value;
    }
    std::uint64_t number = 0;
    if (!ParseUploadId(id, number)) return Error(http::status::bad_request, "bad UploadId");
    if (!m_server.store.FinishUpload(number, secret, m_client))
      return SendJson(http::status::forbidden, JsonObject({{"error", ReasonOf(PutResult::Refused)}}), m_keepAlive);
    SendJson(http::status::ok, "{\"ok\":true}", m_keepAlive);
  }

  // --- views ----------------------------------------------------------------------------

  void View(std::string_view rest, bool head) {
    // The rest of the path is ID/HASH/PATH: "7/abc/maps/index.html" gives id 7, hash "abc" and
    // path "maps/index.html". Every failure, the store's included, gives the same 404.
    const std::size_t slash1 = rest.find('/');
    if (slash1 == std::string_view::npos) return Error(http::status::not_found, "not found");
    const std::size_t slash2 = rest.find('/', slash1 + 1);
    if (slash2 == std::string_view::npos) return Error(http::status::not_found, "not found");
    std::uint64_t id = 0;
    std::string path;
    if (!ParseUploadId(rest.substr(0, slash1), id) || !DecodePath(rest.substr(slash2 + 1), path))
      return Error(http::status::not_found, "not found");
    auto file = m_server.store.OpenForView(id, rest.substr(slash1 + 1, slash2 - slash1 - 1), path);
    if (!file) return Error(http::status::not_found, "not found");

    const auto& req = m_parser->get();
    // Without a usable Range header the whole file is sent; an empty file gives length 0.
    std::uint64_t first = 0, last = file->size ? file->size - 1 : 0;
    RangeKind range = RangeKind::None;
    if (req.find(http::field::range) != req.end()) range = ParseRange(req[http::field::range], file->size, first, last);
    auto headers = [&](auto& res) {
      res.set(http::field::content_type, ContentTypeOf(file->name));
      res.set("X-Content-Type-Options", "nosniff");
      // A shared page runs in a sandbox of its own origin: its script cannot read other
      // shares or call the API as this site.
      res.set("Content-Security-Policy", kSandbox);
      res.set(http::field::accept_ranges, "bytes");
      res.keep_alive(m_keepAlive);
    };
    if (range == RangeKind::Unsatisfiable) {
      auto res = std::make_shared<http::response<http::string_body>>(http::status::range_not_satisfiable, req.version());
      headers(*res);
      res->set(http::field::content_range, "bytes */" + std::to_string(file->size));
      res->prepare_payload();
      return Send(res, 0);
    }
    // Example: first 800 and last 999 give 200 bytes.
    const std::uint64_t length = file->size ? last - first + 1 : 0;
    const http::status status = range == RangeKind::Valid ? http::status::partial_content : http::status::ok;
    // HEAD gets the same headers and length as GET but no body, so no file is read.
    if (head) {
      auto res = std::make_shared<http::response<http::empty_body>>(status, req.version());
      headers(*res);
      res->content_length(length);
      return Send(res, 0);
    }
    auto res = std::make_shared<http::response<FdBody>>(status, req.version());
    headers(*res);
    if (range == RangeKind::Valid)
      res->set(http::field::content_range,
               "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(file->size));
    // The descriptor moves out of the store's result into a shared holder that lives as long as
    // the response.
    res->body().fd = std::make_shared<UniqueFd>(std::move(file->fd));
    res->body().offset = first;
    res->body().length = length;
    res->prepare_payload();
    Send(res, length);
  }

  // --- answers --------------------------------------------------------------------------

  void SendJson(http::status status, std::string body, bool keepAlive) {
    // Answers in HTTP/1.1 when there is no parser or the request's version is below 1.0, which
    // Beast writes as 10.
    const unsigned version = m_parser && m_parser->get().version() >= 10 ? m_parser->get().version() : 11;
    auto res = std::make_shared<http::response<http::string_body>>(status, version);
    res->set(http::field::content_type, "application/json");
    // API answers are marked no-store, so that an answer holding an upload secret is not kept by a
    // cache.
    res->set(http::field::cache_control, "no-store");
    res->set("X-Content-Type-Options", "nosniff");
    res->body() = std::move(body);
    res->keep_alive(keepAlive);
    res->prepare_payload();
    Send(res, res->body().size());
  }

  // The deadline scales with the bytes to send. The handler holds the response until the write
  // ends. After an answer that keeps the connection open, the next request is read.
  template <class Response>
  void Send(std::shared_ptr<Response> res, std::uint64_t bytes) {
    const bool close = !res->keep_alive();
    m_stream.expires_after(m_server.TimeFor(bytes));
    // A small answer leaves in one write: headers and body gathered together.
    http::async_write(m_stream, *res, [self = shared_from_this(), res, close](beast::error_code ec, std::size_t) {
      if (ec || close) return self->Close();
      self->ReadHeader();
    });
  }

  // Dropping the writer ends any file still being written. The send side is shut before closing,
  // and errors from both steps are ignored.
  void Close() {
    m_writer.reset();
    beast::error_code ec;
    m_stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    m_stream.close();
  }

  Server::Impl& m_server;
  beast::tcp_stream m_stream;
  // The limit bounds input held between reads to 16 KiB, which is more than the 8 KiB header cap.
  beast::flat_buffer m_buffer{16384};
  std::optional<http::request_parser<http::buffer_body>> m_parser;
  std::string m_peer, m_client;
  bool m_peerTrusted = false;
  bool m_keepAlive = false;

  BodyMode m_mode = BodyMode::Upload;
  std::optional<MultipartReader> m_multipart;
  std::unique_ptr<FileWriter> m_writer;
  std::string m_id, m_path, m_secret, m_small;
  // Points at m_id, m_path or m_secret while that form part is read, otherwise null.
  std::string* m_field = nullptr;
  bool m_inFile = false, m_sawFile = false;
  PutResult m_result = PutResult::Stored;
  std::string m_failure;
  http::status m_pendingStatus = http::status::ok;
  std::string m_pendingBody;
  // Staging area that the parser fills with body bytes on each read.
  char m_chunk[32768];
};

}  // namespace

// Each socket gets its own strand. A cancelled accept ends the loop. Other errors retry after 50
// ms, and a peer whose address cannot be read is closed at once.
void Server::Impl::Accept() {
  acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted) return;
    if (ec) {
      // Out of descriptors, for instance: try again shortly rather than spin.
      acceptRetry.expires_after(std::chrono::milliseconds(50));
      acceptRetry.async_wait([this](beast::error_code wait) {
        if (!wait) Accept();
      });
      return;
    }
    beast::error_code ignored;
    // Delay is turned off, so small answers leave without waiting for more data.
    socket.set_option(tcp::no_delay(true), ignored);
    const auto remote = socket.remote_endpoint(ignored);
    std::string peer = ignored ? std::string() : NormalAddress(remote.address().to_string());
    const bool trusted = !peer.empty() && IsTrusted(peer, options.trustedProxies);
    // Over a cap the connection is closed at once: it holds nothing.
    if (peer.empty() || !Admit(peer, trusted)) {
      socket.close(ignored);
    } else {
      std::make_shared<Session>(*this, std::move(socket), std::move(peer), trusted)->Start();
    }
    // The next accept is armed after every outcome here, refused peers included.
    Accept();
  });
}

// Re-arms itself after each sweep. A wait ending in an error, such as cancellation, stops the
// sweeping.
void Server::Impl::Sweep() {
  sweepTimer.expires_after(options.sweepInterval);
  sweepTimer.async_wait([this](beast::error_code ec) {
    if (ec) return;
    store.RemoveExpired();
    Sweep();
  });
}

Server::Server(Store& store, ServerOptions options) : m_impl(std::make_unique<Impl>(store, std::move(options))) {}

// Stopping the context makes every thread in Run return.
Server::~Server() {
  Stop();
}

// Gives the port actually bound, the system's choice when the port is 0. On failure it gives 0
// with errno set: EINVAL for an address that does not parse, otherwise the socket error, and the
// acceptor is closed again.
int Server::Bind() {
  beast::error_code ec;
  const auto address = net::ip::make_address(m_impl->options.bind, ec);
  if (ec) {
    errno = EINVAL;
    return 0;
  }
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(m_impl->options.port));
  m_impl->acceptor.open(endpoint.protocol(), ec);
  if (!ec) m_impl->acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) m_impl->acceptor.bind(endpoint, ec);
  if (!ec) m_impl->acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    errno = ec.value();
    beast::error_code ignored;
    m_impl->acceptor.close(ignored);
    return 0;
  }
  return m_impl->acceptor.local_endpoint().port();
}

// Uses options.threads, or else the hardware thread count but at least 2. The calling thread is
// one of them. Returns true once the context stops and every thread has joined.
bool Server::Run() {
  if (!m_impl->acceptor.is_open()) return false;
  m_impl->Accept();
  m_impl->Sweep();
  const int count = m_impl->options.threads > 0 ? m_impl->options.threads
                                                 : static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (int i = 1; i < count; ++i) threads.emplace_back([this] { m_impl->ioc.run(); });
  m_impl->ioc.run();
  for (auto& thread : threads) thread.join();
  return true;
}

// Makes every thread's run() return, ending Run.
void Server::Stop() { m_impl->ioc.stop(); }

// The first SIGINT or SIGTERM stops the server. The wait is not re-armed, so a later signal gets
// the default action.
void Server::HandleSignals() {
  m_impl->signals.emplace(m_impl->ioc, SIGINT, SIGTERM);
  m_impl->signals->async_wait([this](beast::error_code ec, int) {
    if (!ec) Stop();
  });
}

}  // namespace share
