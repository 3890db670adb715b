// The sharing service over HTTP on 127.0.0.1: the protocol the editor speaks, the answers'
// form, views with ranges and their isolation headers, limits read from the headers.
#include "share_test_util.h"

using namespace sharetest;

TEST(ShareHttp, UploadThenViewTheTree) {
  LiveService service;
  auto client = service.Client();
  Ticket t = Begin(client);
  ASSERT_FALSE(t.id.empty());
  // A secret is 64 characters.
  ASSERT_EQ(t.secret.size(), 64u);
  // The upload address is built from the host the client used and the service's port.
  EXPECT_EQ(t.uploadUrl, "http://127.0.0.1:" + std::to_string(service.Port()) + "/_api/upload/");
  ASSERT_EQ(Upload(client, t, "zorvocustom.html", "<html>map</html>"), 200);
  ASSERT_EQ(Upload(client, t, "mapicons/icon001.SVG", "<svg/>"), 200);
  // The secret may come as a form field before the file, too.
  auto asField = Post(client, t.id, t.secret, "mapmedia/a.png", "png", true);
  ASSERT_TRUE(asField);
  EXPECT_EQ(asField->status, 200);

  const std::string base = "/view/" + t.id + "/" + t.hash + "/";
  // An empty path serves zorvocustom.html, and the type follows the extension whatever its case,
  // so .SVG gives image/svg+xml.
  const struct {
    const char* path;
    const char* body;
    const char* type;
  } views[] = {{"zorvocustom.html", "<html>map</html>", "text/html; charset=utf-8"},
               {"", "<html>map</html>", "text/html; charset=utf-8"},
               {"mapicons/icon001.SVG", "<svg/>", "image/svg+xml"},
               {"mapmedia/a.png", "png", "image/png"}};
  for (const auto& v : views) {
    auto page = client.Get((base + v.path).c_str());
    ASSERT_TRUE(page) << v.path;
    EXPECT_EQ(page->status, 200) << v.path;
    EXPECT_EQ(page->body, v.body) << v.path;
    EXPECT_EQ(page->get_header_value("Content-Type"), v.type) << v.path;
    EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff") << v.path;
    // Shared pages run sandboxed, without the service's origin.
    const std::string csp = page->get_header_value("Content-Security-Policy");
    EXPECT_EQ(csp, "sandbox allow-scripts allow-popups allow-popups-to-escape-sandbox") << v.path;
    // Without allow-same-origin the sandbox gives shared pages an opaque origin, so their scripts
    // cannot act as the service's own origin.
    EXPECT_EQ(csp.find("allow-same-origin"), std::string::npos);
  }
  auto head = client.Head((base + "zorvocustom.html").c_str());
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  // "<html>map</html>" is 16 bytes; HEAD reports that length without sending a body.
  EXPECT_EQ(head->get_header_value("Content-Length"), "16");

  // A hash that does not match the upload gives 404, the same as a missing file.
  auto wrongHash = client.Get(("/view/" + t.id + "/0123/zorvocustom.html").c_str());
  ASSERT_TRUE(wrongHash);
  EXPECT_EQ(wrongHash->status, 404);

  // After finish the upload refuses new files, but its views keep working.
  EXPECT_EQ(Finish(client, t.id, t.secret), 200);
  EXPECT_EQ(Upload(client, t, "late.html", "late"), 403);
  auto still = client.Get((base + "zorvocustom.html").c_str());
  ASSERT_TRUE(still);
  EXPECT_EQ(still->body, "<html>map</html>");
}

TEST(ShareHttp, RangesOfAStoredFile) {
  LiveService service;
  auto client = service.Client();
  Ticket t = Begin(client);
  ASSERT_EQ(Upload(client, t, "data.bin", "0123456789"), 200);
  const std::string url = "/view/" + t.id + "/" + t.hash + "/data.bin";
  const struct {
    const char* range;
    int status;
    const char* body;
    const char* contentRange;
  } cases[] = {
      {"bytes=0-3", 206, "0123", "bytes 0-3/10"},   {"bytes=7-", 206, "789", "bytes 7-9/10"},
      {"bytes=-2", 206, "89", "bytes 8-9/10"},      {"bytes=5-100", 206, "56789", "bytes 5-9/10"},
      {"bytes=10-12", 416, "", "bytes */10"},       {"bytes=0-1,4-5", 200, "0123456789", ""},
      {"bytes=5-2", 200, "0123456789", ""},         {"lines=1-2", 200, "0123456789", ""},
  };
  for (const auto& c : cases) {
    auto res = client.Get(url.c_str(), httplib::Headers{{"Range", c.range}});
    ASSERT_TRUE(res) << c.range;
    EXPECT_EQ(res->status, c.status) << c.range;
    // A 416 body is not compared.
    if (c.status != 416) EXPECT_EQ(res->body, c.body) << c.range;
    EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange) << c.range;
  }
}

TEST(ShareHttp, HostilePathsAreRefused) {
  LiveService service;
  auto client = service.Client();
  Ticket t = Begin(client);
  ASSERT_FALSE(t.id.empty());
  // Each path is refused with 400 before anything is written: parent steps raw, encoded or after a
  // folder, an absolute path, backslashes, and a name starting with ".part-", the prefix partial
  // files carry on disk.
  for (const char* path : {"../outside.txt", "/tmp/pf-share-absolute.txt", "..%2Foutside.txt",
                           "mapicons/../../outside.txt", "a\\..\\outside.txt", ".part-abc"}) {
    EXPECT_EQ(Upload(client, t, path, "evil"), 400) << path;
  }
  // Nothing may appear at any target the paths aimed for.
  EXPECT_FALSE(fs::exists("/tmp/pf-share-absolute.txt"));
  EXPECT_FALSE(fs::exists(service.Dir() / "uploads" / "outside.txt"));
  EXPECT_FALSE(fs::exists(service.Dir() / "outside.txt"));

  // The upload's bookkeeping lies one folder above its files: no view address reaches it.
  const std::string base = "/view/" + t.id + "/" + t.hash + "/";
  // Raw and encoded steps up to meta, broken escapes such as a lone % or %zz, and a step into tmp
  // all give 404, and the answer must not echo the hash.
  for (const char* path : {"../meta", "..%2Fmeta", "%2e%2e/meta", "%2e%2e%2fmeta", "mapicons/..%2F..%2Fmeta",
                           "%", "%zz", "..%2ftmp"}) {
    auto res = client.Get((base + path).c_str());
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
    EXPECT_EQ(res->body.find(t.hash), std::string::npos) << path;
  }
  // Ids not written as a plain positive decimal are refused with 400: an exponent, zero, leading
  // zeros, a number beyond 64 bits or nothing at all.
  for (const char* id : {"1e3", "0", "007", "99999999999999999999999", ""}) {
    auto res = Post(client, id, t.secret, "a.txt", "x");
    ASSERT_TRUE(res) << id;
    EXPECT_EQ(res->status, 400) << id;
  }
}

TEST(ShareHttp, MalformedRequestsGetAnAnswer) {
  LiveService service;
  auto client = service.Client();
  Ticket t = Begin(client);
  const std::string form = "Content-Type: multipart/form-data; boundary=b\r\n";
  const struct {
    const char* name;
    std::string head;  // request line and headers without the blank line
    std::string body;  // sent with its Content-Length unless the head says otherwise
    int status;
  } cases[] = {
      {"no-length", "POST /_api/upload/ HTTP/1.1\r\n" + form, "", 411},
      {"chunked", "POST /_api/upload/ HTTP/1.1\r\nTransfer-Encoding: chunked\r\n" + form, "0\r\n\r\n", 411},
      {"not-multipart", "POST /_api/upload/ HTTP/1.1\r\nContent-Type: text/plain\r\n", "x", 400},
      {"no-file-part", "POST /_api/upload/ HTTP/1.1\r\n" + form,
       "--b\r\nContent-Disposition: form-data; name=\"UploadId\"\r\n\r\n" + t.id + "\r\n--b--", 400},
      {"file-before-its-fields", "POST /_api/upload/ HTTP/1.1\r\n" + form,
       "--b\r\nContent-Disposition: form-data; name=\"UploadFile\"; filename=\"a\"\r\n\r\nx\r\n--b--", 400},
      {"unfinished-form", "POST /_api/upload/ HTTP/1.1\r\n" + form, "--b\r\nxxxxx", 400},
      {"long-field", "POST /_api/upload/ HTTP/1.1\r\n" + form,
       "--b\r\nContent-Disposition: form-data; name=\"UploadPath\"\r\n\r\n" + std::string(5000, 'p') + "\r\n--b--",
       400},
      {"header-too-large", "GET /_api/getUploadUrl/ HTTP/1.1\r\nX-Big: " + std::string(9000, 'a') + "\r\n", "", 431},
      {"wrong-method", "DELETE /_api/upload/ HTTP/1.1\r\n", "", 405},
      {"unknown-api", "GET /_api/listUploads/ HTTP/1.1\r\n", "", 404},
      {"unknown-path", "GET /etc/passwd HTTP/1.1\r\n", "", 404},
      {"finish-without-id", "POST /_api/finishUpload/ HTTP/1.1\r\n", "x=1", 400},
      {"finish-too-long", "POST /_api/finishUpload/ HTTP/1.1\r\nContent-Length: 5000\r\n", "", 413},
  };
  for (const auto& c : cases) {
    // Connection: close lets RawRequest read until the service closes.
    std::string request = c.head + "Host: 127.0.0.1\r\nConnection: close\r\n";
    // Content-Length is added only when the head sets no framing and there is a body, so
    // "no-length" goes without one and gets 411, while "finish-too-long" declares 5000 bytes it
    // never sends and is refused from that header alone.
    if (c.head.find("Transfer-Encoding") == std::string::npos && c.head.find("Content-Length") == std::string::npos &&
        !c.body.empty())
      request += "Content-Length: " + std::to_string(c.body.size()) + "\r\n";
    const std::string answer = RawRequest(service.Port(), request + "\r\n" + c.body);
    EXPECT_EQ(StatusOfRaw(answer), c.status) << c.name << "\n" << answer.substr(0, 300);
    const std::string body = BodyOfRaw(answer);
    // Every refusal, whatever its status, carries a JSON error member.
    EXPECT_FALSE(Member(body, "error").empty()) << c.name << ": " << body;
  }
  // The service still works for the editor.
  EXPECT_EQ(Upload(client, t, "a.txt", "a"), 200);
}

TEST(ShareHttp, OversizeIsRefusedFromTheHeadersAndWhileStreaming) {
  share::Limits limits;
  limits.maxFileBytes = 1 << 20;
  // The total leaves room for three 1 MiB files plus four entry costs; below, three such files are
  // stored and a fourth is refused.
  limits.maxUploadBytes = (3 << 20) + 4 * share::kEntryCost;
  LiveService service(limits);
  auto client = service.Client();
  Ticket t = Begin(client);
  // Announced too large: answered before any of the body is sent.
  const int fd = Connect(service.Port());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendAll(fd, "POST /_api/upload/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Upload-Secret: " + t.secret +
                              "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: 62914560\r\n\r\n"));
  // No body is sent before reading, so a 413 here comes from the headers alone.
  const std::string early = ReceiveAll(fd);
  ::close(fd);
  EXPECT_EQ(StatusOfRaw(early), 413) << early;
  // With 100-continue the client learns it without sending the body, too.
  const std::string expect = RawRequest(
      service.Port(), "POST /_api/upload/ HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\nContent-Type: "
                      "multipart/form-data; boundary=b\r\nContent-Length: 62914560\r\n\r\n");
  // With Expect: 100-continue the service answers 413 instead of inviting the body.
  EXPECT_EQ(StatusOfRaw(expect), 413) << expect;

  // Within the announced bound but over the file limit: refused while streaming, nothing kept.
  EXPECT_EQ(Upload(client, t, "big.bin", std::string((1 << 20) + 1, 'x')), 413);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Upload(client, t, std::to_string(i) + ".bin", std::string(1 << 20, 'x')), 200);
  EXPECT_EQ(Upload(client, t, "3.bin", std::string(1 << 20, 'x')), 413);
  std::uint64_t onDisk = 0;
  // Sums every regular file under the data folder, bookkeeping included; it must stay within the
  // three stored files plus 4096 bytes.
  for (auto& entry : fs::recursive_directory_iterator(service.Dir()))
    if (entry.is_regular_file()) onDisk += entry.file_size();
  EXPECT_LT(onDisk, (3u << 20) + 4096);
  EXPECT_TRUE(fs::is_empty(service.Dir() / "uploads" / t.id / "tmp"));
}

TEST(ShareHttp, ConcurrentUploadsStayIntact) {
  LiveService service;
  constexpr int kClients = 16, kFiles = 12;
  // Sized before the threads start, and each thread writes only its own slot, so the vector needs
  // no lock.
  std::vector<Ticket> tickets(kClients);
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c) {
    threads.emplace_back([&, c] {
      auto client = service.Client();
      tickets[c] = Begin(client);
      for (int f = 0; f < kFiles; ++f) {
        // Size and letter differ per client and file: client 2, file 3 gives 1113 bytes of 'f'.
        std::string bytes(1000 + f * 37 + c, static_cast<char>('a' + (c + f) % 26));
        Upload(client, tickets[c], "mapmedia/f" + std::to_string(f) + ".bin", bytes);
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

TEST(ShareHttp, RequestsFromWebPagesAreRefused) {
  LiveService service;
  auto client = service.Client();
  Ticket t = Begin(client);
  // Any Origin, even "null" or the service's own, and Sec-Fetch-Site of same-origin or cross-site
  // mark a request made by a web page and are refused; "none", an address typed by hand, and no
  // such headers at all are allowed.
  const struct {
    const char* name;
    httplib::Headers headers;
    int status;
  } cases[] = {
      {"opaque-origin", {{"Origin", "null"}}, 403},
      {"same-origin", {{"Origin", "http://127.0.0.1:" + std::to_string(service.Port())}}, 403},
      {"fetch-same-origin", {{"Sec-Fetch-Site", "same-origin"}}, 403},
      {"fetch-cross-site", {{"Sec-Fetch-Site", "cross-site"}}, 403},
      {"typed-address", {{"Sec-Fetch-Site", "none"}}, 200},
      {"editor", {}, 200},
  };
  for (const auto& c : cases) {
    auto id = client.Get("/_api/getUploadId/", c.headers);
    ASSERT_TRUE(id) << c.name;
    EXPECT_EQ(id->status, c.status) << c.name;
    httplib::Headers withSecret = c.headers;
    withSecret.emplace("X-Upload-Secret", t.secret);
    httplib::MultipartFormDataItems items = {{"UploadId", t.id, "", ""},
                                             {"UploadPath", std::string(c.name) + ".html", "", ""},
                                             {"UploadFile", "<script>", "x.html", "text/html"}};
    auto post = client.Post("/_api/upload/", withSecret, items);
    ASSERT_TRUE(post) << c.name;
    EXPECT_EQ(post->status, c.status) << c.name;
    // A refused upload must leave no file behind.
    EXPECT_EQ(fs::exists(service.Dir() / "uploads" / t.id / "files" / (std::string(c.name) + ".html")),
              c.status == 200)
        << c.name;
  }
}

TEST(ShareHttp, AddressesComeFromAValidHostOrThePublicUrl) {
  LiveService service;
  // A Host is accepted only as a name or address with an optional valid port; quotes that would
  // break out of the JSON answer, a path, user info, spaces, port 99999, an empty port, an empty
  // host, an unclosed bracket or no Host at all give 400.
  const struct {
    const char* host;  // nullptr: none sent
    int status;
  } cases[] = {
      {"maps.example.org", 200},
      {"maps.example.org:8080", 200},
      {"127.0.0.1:8790", 200},
      {"[::1]:8790", 200},
      {"x\",\"UploadUrl\":\"http://evil.example", 400},
      {"evil.example/path", 400},
      {"evil.example:80@other", 400},
      {"a b", 400},
      {"host:99999", 400},
      {"host:", 400},
      {"", 400},
      {"[::1", 400},
      {nullptr, 400},
  };
  for (const auto& c : cases) {
    std::string request = "GET /_api/getUploadUrl/ HTTP/1.1\r\nConnection: close\r\n";
    if (c.host) request += std::string("Host: ") + c.host + "\r\n";
    const std::string answer = RawRequest(service.Port(), request + "\r\n");
    const char* name = c.host ? c.host : "(none)";
    ASSERT_EQ(StatusOfRaw(answer), c.status) << name;
    // Every answer is a JSON object; a good one names the host as it was sent.
    const std::string body = BodyOfRaw(answer);
    rapidjson::Document doc;
    doc.Parse(body.c_str());
    ASSERT_FALSE(doc.HasParseError()) << name << ": " << body;
    ASSERT_TRUE(doc.IsObject()) << name;
    // On success the upload address repeats the Host exactly as sent, port included.
    if (c.status == 200) EXPECT_EQ(Member(body, "UploadUrl"), std::string("http://") + c.host + "/_api/upload/");
  }

  share::ServerOptions options;
  // With publicUrl set, the Host header is ignored and both addresses are built from the public
  // URL.
  options.publicUrl = "https://maps.example.org";
  LiveService behindProxy({}, options);
  const std::string answer = RawRequest(
      behindProxy.Port(), "GET /_api/getUploadUrl/ HTTP/1.1\r\nHost: internal:8790\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(Member(BodyOfRaw(answer), "UploadUrl"), "https://maps.example.org/_api/upload/");
  EXPECT_EQ(Member(BodyOfRaw(answer), "FinishUrl"), "https://maps.example.org/_api/finishUpload/");
}

TEST(ShareHttp, ClientBehindATrustedProxy) {
  const struct {
    const char* peer;
    const char* forwarded;
    std::vector<std::string> trusted;
    const char* client;
  } cases[] = {
      {"10.0.0.5", "1.2.3.4", {}, "10.0.0.5"},
      {"10.0.0.5", "1.2.3.4", {"10.0.0.9"}, "10.0.0.5"},
      {"10.0.0.9", "1.2.3.4", {"10.0.0.9"}, "1.2.3.4"},
      {"10.0.0.9", "6.6.6.6, 1.2.3.4", {"10.0.0.9"}, "1.2.3.4"},
      {"10.0.0.9", "6.6.6.6, 1.2.3.4, 10.0.0.8", {"10.0.0.9", "10.0.0.8"}, "1.2.3.4"},
      {"10.0.0.9", "", {"10.0.0.9"}, "10.0.0.9"},
      {"10.0.0.9", "garbage", {"10.0.0.9"}, "10.0.0.9"},
      {"10.0.0.9", "6.6.6.6, garbage, 1.2.3.4", {"10.0.0.9"}, "1.2.3.4"},
      {"10.0.0.9", " 2001:db8::1 ", {"10.0.0.9"}, "2001:db8::1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(share::ClientAddress(c.peer, c.forwarded, c.trusted), c.client) << c.peer << " / " << c.forwarded;

  // Live: the hourly upload limit applies to the forwarded client behind a trusted proxy, and
  // to the socket's address otherwise.
  share::Limits limits;
  // One new upload per client per hour, so a second request from the same client gets 429.
  limits.maxUploadsPerClientHour = 1;
  for (bool trusted : {true, false}) {
    share::ServerOptions options;
    if (trusted) options.trustedProxies = {"127.0.0.1"};
    LiveService service(limits, options);
    auto client = service.Client();
    auto get = [&](const char* forwarded) {
      auto res = client.Get("/_api/getUploadId/", httplib::Headers{{"X-Forwarded-For", forwarded}});
      return res ? res->status : -1;
    };
    EXPECT_EQ(get("1.1.1.1"), 200);
    EXPECT_EQ(get("1.1.1.1"), 429);
    EXPECT_EQ(get("2.2.2.2"), trusted ? 200 : 429);
  }
}
