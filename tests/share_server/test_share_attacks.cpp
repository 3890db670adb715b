// The sharing service as a hostile world tries it on 127.0.0.1: taking over another's share,
// slow clients, oversize bodies, empty-file floods, a killed service and a damaged data folder.
#include <atomic>
#include <poll.h>

#include "share_test_util.h"

using namespace sharetest;

namespace {

// Fetches one stored file through its view address and folds the outcome into one string: the body
// on 200, the status in angle brackets such as "<404>" on any other status, or "<no answer>" when
// the request fails outright.
std::string ViewOf(httplib::Client& client, const Ticket& t, const std::string& path) {
  auto res = client.Get(("/view/" + t.id + "/" + t.hash + "/" + path).c_str());
  if (!res) return "<no answer>";
  return res->status == 200 ? res->body : "<" + std::to_string(res->status) + ">";
}

// Every file under a folder whose name starts with `prefix`.
std::vector<fs::path> FindNames(const fs::path& root, const std::string& prefix) {
  std::vector<fs::path> found;
  // rfind(prefix, 0) == 0 is a starts-with test on the last path component; the recursive walk
  // yields folders as well as files, so a folder whose name starts with the prefix is returned
  // too.
  for (auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  return found;
}

}  // namespace

// Mallory opens an upload of his own, so he holds a valid secret that belongs to another upload;
// every attempt below must be refused both while Alice's upload is open and after she finishes it.
TEST(ShareAttacks, TakeoverFailsAtEveryStep) {
  LiveService service;
  auto alice = service.Client();
  auto mallory = service.Client();
  Ticket a = Begin(alice);
  ASSERT_EQ(Upload(alice, a, "zorvocustom.html", "<html>Alice</html>"), 200);
  Ticket m = Begin(mallory);
  ASSERT_FALSE(m.id.empty());

  // While Alice's upload is open: no secret, his own secret, a made-up one, as header or field.
  std::string guessed(64, '0');
  const struct {
    const char* name;
    std::string secret;
    bool asField;
  } tries[] = {{"no-secret", "", false},        {"own-secret", m.secret, false},
               {"own-secret-field", m.secret, true}, {"guessed", guessed, false}};
  std::string refusedBody;
  // Each attempt tries a post and a finish; a 403 for finish too means Mallory can neither write
  // into Alice's upload nor close it on her. refusedBody keeps the last refusal for comparison
  // with later answers.
  for (const auto& attempt : tries) {
    auto res = Post(mallory, a.id, attempt.secret, "zorvocustom.html", "<script>steal()</script>", attempt.asField);
    ASSERT_TRUE(res) << attempt.name;
    EXPECT_EQ(res->status, 403) << attempt.name;
    refusedBody = res->body;
    EXPECT_EQ(Finish(mallory, a.id, attempt.secret), 403) << attempt.name;
  }
  // After all four tries Alice's page still holds her own bytes, so no attempt wrote anything.
  EXPECT_EQ(ViewOf(mallory, a, "zorvocustom.html"), "<html>Alice</html>");
  // The log names the upload and the source address of the wrong secret, but must never contain
  // the secret that was sent.
  EXPECT_NE(service.Log().find("upload " + a.id + ": wrong secret from 127.0.0.1"), std::string::npos);
  EXPECT_EQ(service.Log().find(m.secret), std::string::npos);

  // Closed by Alice: even her own secret, should it leak, adds nothing.
  ASSERT_EQ(Finish(alice, a.id, a.secret), 200);
  // Once finished, the upload refuses even its correct secret, both for an overwrite and for a new
  // file.
  auto leaked = Post(mallory, a.id, a.secret, "zorvocustom.html", "<script>steal()</script>");
  ASSERT_TRUE(leaked);
  EXPECT_EQ(leaked->status, 403);
  EXPECT_EQ(Upload(mallory, a, "new.html", "x"), 403);
  EXPECT_EQ(ViewOf(mallory, a, "zorvocustom.html"), "<html>Alice</html>");
  EXPECT_EQ(ViewOf(mallory, a, "new.html"), "<404>");

  // Unknown, closed and wrong-secret uploads get the same answer: ids cannot be probed.
  const std::string unknown = std::to_string(std::stoull(a.id) ^ 0x5555);
  auto probe = Post(mallory, unknown, m.secret, "x.html", "x");
  ASSERT_TRUE(probe && leaked);
  // The unknown id, the finished upload and the wrong secrets must all give the same status and
  // the same body, so a caller cannot tell which ids exist.
  EXPECT_EQ(probe->status, leaked->status);
  EXPECT_EQ(probe->body, leaked->body);
  EXPECT_EQ(probe->body, refusedBody);
  EXPECT_EQ(probe->body, "{\"error\":\"upload refused\"}");
  // Ids are not counted up.
  Ticket next = Begin(mallory);
  // The gap is max minus min because the ids are unsigned: subtracting the larger from the smaller
  // would wrap to a huge value and pass for any ids. Two ids opened back to back must lie more
  // than 1000 apart.
  EXPECT_GT(std::max(std::stoull(next.id), std::stoull(m.id)) - std::min(std::stoull(next.id), std::stoull(m.id)),
            1000u);
}

// Connections that send one header line a second never finish their request. The service
// still answers others, and ends each trickler once its header deadline has passed.
TEST(ShareAttacks, TricklingClientsHoldNothing) {
  // With 64 or 200 tricklers against two worker threads, a normal client is only answered in time
  // if the tricklers do not each occupy a worker.
  share::ServerOptions options;
  options.headerTimeout = std::chrono::seconds(3);
  options.maxConnectionsPerClient = 32;
  options.threads = 2;
  LiveService service({}, options);
  const struct {
    const char* name;
    int connections;
    int addresses;  // spread over 127.0.1.1 ... 127.0.1.N
  } cases[] = {{"64 from 8 addresses", 64, 8}, {"200 from 40 addresses", 200, 40}, {"200 from one address", 200, 1}};
  for (const auto& c : cases) {
    std::vector<int> sockets;
    for (int i = 0; i < c.connections; ++i) {
      // Connections are spread round-robin over source addresses; with 8 addresses, connection 10
      // comes from 127.0.1.3. The one-address case puts all 200 on one address, above the 32 per
      // client.
      const std::string from = "127.0.1." + std::to_string(1 + i % c.addresses);
      const int fd = Connect(service.Port(), from.c_str());
      ASSERT_GE(fd, 0) << c.name;
      sockets.push_back(fd);
    }
    std::atomic<bool> trickling{true};
    // The first round sends only the request line; each later round adds one header line and then
    // waits a second in 100 ms slices, so clearing trickling stops the thread within about 100 ms.
    // The blank line that ends the headers is never sent.
    std::thread trickler([&] {
      for (int line = 0; trickling; ++line) {
        for (int fd : sockets)
          SendAll(fd, line == 0 ? "GET /_api/getUploadId/ HTTP/1.1\r\n" : "X-Slow-" + std::to_string(line) + ": 1\r\n");
        for (int i = 0; i < 10 && trickling; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
    // Gives the tricklers time to send their first line before the normal client is timed.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const auto start = std::chrono::steady_clock::now();
    auto client = service.Client();
    Ticket t = Begin(client);
    const bool uploaded = Upload(client, t, "zorvocustom.html", "<html>") == 200;
    const std::string page = ViewOf(client, t, "zorvocustom.html");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: a normal client was answered in %.3f s\n", c.name, seconds);
    EXPECT_FALSE(t.id.empty()) << c.name;
    EXPECT_TRUE(uploaded) << c.name;
    EXPECT_EQ(page, "<html>") << c.name;
    // Two seconds is below the three-second header deadline, so the normal client must be served
    // while the tricklers are still connected, not after they are cut.
    EXPECT_LT(seconds, 2.0) << c.name;

    // The deadline holds however often a line arrives: every trickler is cut off.
    int closed = 0;
    for (int fd : sockets) {
      pollfd p{fd, POLLIN, 0};
      char byte;
      // A trickler counts as cut only if it becomes readable within 30 s and recv then reports end
      // of stream or an error; an answer byte does not count. The 30 s bound leaves room for the
      // deadline even though a line keeps arriving every second.
      if (::poll(&p, 1, 30000) > 0 && ::recv(fd, &byte, 1, 0) <= 0) ++closed;
    }
    // The trickler thread is stopped and joined before the sockets are closed, so it never writes
    // to a closed or reused descriptor.
    trickling = false;
    trickler.join();
    for (int fd : sockets) ::close(fd);
    EXPECT_EQ(closed, c.connections) << c.name;
  }
}

// A body that trickles gets the time its length needs at the slowest rate, and no more: the
// connection is cut, and the half file is gone.
TEST(ShareAttacks, ATricklingBodyIsCutAtItsDeadline) {
  // By the rule in the comment above, a body of about 100 kB at a minimum of 1 MiB/s with 2 s
  // grace is allowed roughly 2.1 s, far less than the 30 s the send loop below can run.
  share::ServerOptions options;
  options.bodyGrace = std::chrono::seconds(2);
  options.minBytesPerSecond = 1 << 20;
  LiveService service({}, options);
  auto client = service.Client();
  Ticket t = Begin(client);
  // The UploadId and UploadPath fields come before the file part, whose contents will only
  // trickle.
  const std::string head = "--b\r\nContent-Disposition: form-data; name=\"UploadId\"\r\n\r\n" + t.id +
                           "\r\n--b\r\nContent-Disposition: form-data; name=\"UploadPath\"\r\n\r\nslow.bin\r\n--b\r\n"
                           "Content-Disposition: form-data; name=\"UploadFile\"; filename=\"s\"\r\n\r\n";
  const int fd = Connect(service.Port());
  ASSERT_GE(fd, 0);
  // The declared length promises 100000 file bytes after the head, so the service waits for a body
  // that arrives one byte at a time.
  ASSERT_TRUE(SendAll(fd, "POST /_api/upload/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Upload-Secret: " + t.secret +
                              "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
                              std::to_string(head.size() + 100000) + "\r\n\r\n" + head));
  bool cut = false;
  // One byte every ~100 ms for at most 300 rounds; the connection counts as cut when a send fails,
  // or when poll reports it readable and the non-blocking recv returns end of stream or an error.
  for (int i = 0; i < 300 && !cut; ++i) {
    cut = !SendAll(fd, "s");
    pollfd p{fd, POLLIN, 0};
    char byte;
    if (::poll(&p, 1, 100) > 0 && ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0) cut = true;
  }
  ::close(fd);
  EXPECT_TRUE(cut) << "a body of 100 kB at one byte per 100 ms would take hours";
  // The partial file must be gone from the upload's tmp folder and its path must not be viewable,
  // while the same ticket still accepts a normal upload.
  EXPECT_TRUE(fs::is_empty(service.Dir() / "uploads" / t.id / "tmp"));
  EXPECT_EQ(ViewOf(client, t, "slow.bin"), "<404>");
  EXPECT_EQ(Upload(client, t, "fast.bin", "fast"), 200);
}

TEST(ShareAttacks, OversizeBodiesAndSlowReadersKeepMemoryLow) {
  const fs::path data = TempPath("pf-share-rss");
  {
    // The process lives inside this block, so it has ended before fs::remove_all deletes its data
    // folder. Files are capped at 20 MB.
    ServiceProcess service(data, {"--max-file-mb", "20", "--client-mb", "4096"});
    ASSERT_GT(service.Port(), 0) << service.LogText();
    auto owner = service.Client();
    Ticket t = Begin(owner);
    ASSERT_EQ(Upload(owner, t, "big.bin", std::string(20 << 20, 'b')), 200);
    // Resident size is sampled once the 20 MB file is stored, as the baseline printed at the end.
    const long before = service.StatusKb("VmRSS");

    // 32 parallel 60 MB bodies: refused from their headers while the clients keep sending.
    std::vector<std::thread> senders;
    std::atomic<int> refused{0};
    for (int i = 0; i < 32; ++i) {
      senders.emplace_back([&] {
        const int fd = Connect(service.Port());
        if (fd < 0) return;
        // 62914560 is 60 × 1048576, three times the file cap, so the headers alone exceed it.
        // Thirty-two such bodies total 1920 MiB, which could not fit under the 200 MiB peak
        // checked below if they were held in memory.
        SendAll(fd, "POST /_api/upload/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; "
                    "boundary=b\r\nX-Upload-Secret: " + t.secret + "\r\nContent-Length: 62914560\r\n\r\n");
        const std::string chunk(1 << 20, 'z');
        // Sending stops at the first failed send, which is where the service has cut the
        // connection.
        for (int mb = 0; mb < 60 && SendAll(fd, chunk); ++mb) {
        }
        // Only clients that still read the answer are counted, so the figure is printed rather
        // than asserted.
        if (StatusOfRaw(ReceiveAll(fd, 5)) == 413) ++refused;
        ::close(fd);
      });
    }
    for (auto& s : senders) s.join();
    // Some clients see the connection cut before they read the answer; none is stored.
    std::printf("oversize: %d of 32 read their 413\n", refused.load());

    // 32 parallel bodies within the limits, streamed to disk, each into an upload of its own.
    std::vector<std::thread> uploads;
    std::atomic<int> stored{0};
    for (int i = 0; i < 32; ++i) {
      // i is captured by value because the loop moves on before the thread runs. Each thread opens
      // its own upload and sends 16 MiB, under the cap; the 32 together total 512 MiB.
      uploads.emplace_back([&, i] {
        auto client = service.Client();
        Ticket own = Begin(client);
        if (Upload(client, own, "m/" + std::to_string(i) + ".bin", std::string(16 << 20, static_cast<char>('a' + i % 26))) ==
            200)
          ++stored;
      });
    }
    for (auto& u : uploads) u.join();
    EXPECT_EQ(stored, 32);

    // 32 slow readers of a 20 MB file.
    std::vector<std::thread> readers;
    std::atomic<int> complete{0};
    for (int i = 0; i < 32; ++i) {
      readers.emplace_back([&] {
        const int fd = Connect(service.Port());
        // Connection: close makes the service end the stream after the body, so the recv loop
        // stops at 0.
        SendAll(fd, "GET /view/" + t.id + "/" + t.hash + "/big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        std::size_t total = 0;
        char buffer[65536];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
          total += static_cast<std::size_t>(n);
          // Sleeping 2 ms per read of at most 64 KiB keeps each reader slow: 20 MiB needs at least
          // 320 reads, so at least 0.64 s each.
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ::close(fd);
        // The total includes the response headers, so a whole file gives strictly more than 20
        // MiB.
        if (total > (20u << 20)) ++complete;
      });
    }
    for (auto& r : readers) r.join();
    EXPECT_EQ(complete, 32);

    // VmHWM is the peak resident size and VmRSS the current one; the peak must stay under 200 MiB
    // across all three phases.
    const long peak = service.StatusKb("VmHWM"), after = service.StatusKb("VmRSS");
    std::printf("service RSS: %ld kB before, %ld kB after, peak %ld kB\n", before, after, peak);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 200 * 1024);
    // No ".part-" entry may remain anywhere in the data folder.
    EXPECT_EQ(FindNames(data, ".part-").size(), 0u);
  }
  fs::remove_all(data);
}

TEST(ShareAttacks, AThousandEmptyFilesHitTheFileQuota) {
  LiveService service;
  auto client = service.Client();
  Ticket t = Begin(client);
  // Counts answers by status; the sum check below requires every answer to be 200 or 413.
  std::map<int, int> statuses;
  for (int i = 0; i < 1000; ++i) {
    // Deep, fresh folders for each, as the flood that made 31,000 folders did.
    const std::string path = "a" + std::to_string(i) + "/b/c/d/e/f/g/" + std::to_string(i) + ".txt";
    // Each empty file lies at the end of a fresh chain of seven folders; i = 5 gives
    // a5/b/c/d/e/f/g/5.txt.
    ++statuses[Upload(client, t, path, "")];
  }
  EXPECT_GT(statuses[413], 0);
  EXPECT_EQ(statuses[200] + statuses[413], 1000);
  int entries = 0;
  // Counts every entry under files, folders included, so the bound below caps folders and files
  // together.
  for (auto it = fs::recursive_directory_iterator(service.Dir() / "uploads" / t.id / "files");
       it != fs::recursive_directory_iterator(); ++it)
    ++entries;
  EXPECT_LE(entries, share::Limits{}.maxFilesPerUpload);
  // Empty files are charged as well: the stored byte total must be at least kEntryCost per entry
  // on disk.
  EXPECT_GE(service.Store().StoredBytes(), static_cast<std::uint64_t>(entries) * share::kEntryCost);
  // Once the quota is reached, one more empty file is refused with an error naming the file count.
  auto refused = Post(client, t.id, t.secret, "one/more.txt", "");
  ASSERT_TRUE(refused);
  EXPECT_EQ(Member(refused->body, "error"), "too many files in this upload");
}

TEST(ShareAttacks, KilledDuringUploadsLeavesNothingBehind) {
  const fs::path data = TempPath("pf-share-kill");
  ServiceProcess service(data);
  ASSERT_GT(service.Port(), 0) << service.LogText();
  auto client = service.Client();
  Ticket t = Begin(client);
  ASSERT_EQ(Upload(client, t, "zorvocustom.html", "<html>done</html>"), 200);

  // Four uploads half sent, then the service is killed.
  std::vector<int> pending;
  for (int i = 0; i < 4; ++i) {
    const int fd = Connect(service.Port());
    ASSERT_GE(fd, 0);
    // Each request promises 10000000 bytes but sends only the head and 300000 file bytes, leaving
    // four uploads open and half written.
    const std::string head = "--b\r\nContent-Disposition: form-data; name=\"UploadId\"\r\n\r\n" + t.id +
                             "\r\n--b\r\nContent-Disposition: form-data; name=\"UploadPath\"\r\n\r\nhalf" +
                             std::to_string(i) +
                             ".bin\r\n--b\r\nContent-Disposition: form-data; name=\"UploadFile\"; filename=\"h\"\r\n\r\n";
    SendAll(fd, "POST /_api/upload/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Upload-Secret: " + t.secret +
                    "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: 10000000\r\n\r\n" + head +
                    std::string(300000, 'h'));
    pending.push_back(fd);
  }
  std::vector<fs::path> parts;
  // Waits up to 100 × 50 ms = 5 s for the four partial files to appear before killing the service.
  for (int i = 0; i < 100 && parts.size() < 4; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    parts = FindNames(data, ".part-");
  }
  ASSERT_EQ(parts.size(), 4u) << "the half-sent files are on their way to disk";
  // SIGKILL cannot be caught, so no shutdown code runs in the service; leftovers must be handled
  // by the next start.
  service.Kill(SIGKILL);
  for (int fd : pending) ::close(fd);

  // Restarted on the same data folder: the partial files must be gone and the finished page
  // intact.
  service.Start({});
  ASSERT_GT(service.Port(), 0) << service.LogText();
  EXPECT_TRUE(FindNames(data, ".part-").empty());
  auto again = service.Client();
  EXPECT_EQ(ViewOf(again, t, "zorvocustom.html"), "<html>done</html>");
  for (const fs::path& part : parts) {
    EXPECT_EQ(ViewOf(again, t, part.filename().string()), "<404>");
    // Neither the partial file's own name nor a path into tmp reaches it.
    EXPECT_EQ(ViewOf(again, t, "../tmp/" + part.filename().string()), "<404>");
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ViewOf(again, t, "half" + std::to_string(i) + ".bin"), "<404>");
  // The owner goes on where he was.
  EXPECT_EQ(Upload(again, t, "half0.bin", "whole"), 200);
  EXPECT_EQ(ViewOf(again, t, "half0.bin"), "whole");
  service.Stop();
  fs::remove_all(data);
}

TEST(ShareAttacks, ADamagedDataFolderStartsSafely) {
  const fs::path data = TempPath("pf-share-damaged");
  Ticket t;
  {
    // The first service stores a page and ends with its block, so the folder is damaged while
    // nothing runs.
    ServiceProcess service(data);
    ASSERT_GT(service.Port(), 0) << service.LogText();
    auto client = service.Client();
    t = Begin(client);
    ASSERT_EQ(Upload(client, t, "zorvocustom.html", "<html>previous owner</html>"), 200);
  }
  const fs::path uploads = data / "uploads";
  // Its meta lost in a crash; names that are no ids; a symlink to a folder outside.
  std::ofstream(uploads / t.id / "meta", std::ios::trunc) << "\x7f\x45garbage";
  // Folder names that are not acceptable ids: not a number, too large for 64 bits, and zero.
  for (const char* odd : {"notanid", "99999999999999999999999", "0"}) fs::create_directories(uploads / odd);
  fs::create_directories(data.string() + "-outside");
  // A folder link pointing outside the data folder, under a name that looks like an id.
  fs::create_directory_symlink(data.string() + "-outside", uploads / "4242");

  ServiceProcess service(data);
  ASSERT_GT(service.Port(), 0) << service.LogText();
  const std::string log = service.LogText();
  for (const std::string name : {t.id, std::string("notanid"), std::string("99999999999999999999999"),
                                 std::string("0"), std::string("4242")})
    EXPECT_NE(log.find("uploads/" + name + ":"), std::string::npos) << name << "\n" << log;
  // The upload with damaged meta is moved out of uploads, and a quarantine folder exists.
  EXPECT_FALSE(fs::exists(uploads / t.id));
  EXPECT_TRUE(fs::exists(data / "quarantine"));
  auto client = service.Client();
  EXPECT_EQ(ViewOf(client, t, "zorvocustom.html"), "<404>");
  // The old ticket no longer uploads or views; a new ticket gets a different id and works
  // normally.
  EXPECT_EQ(Upload(client, t, "zorvocustom.html", "<html>next client</html>"), 403);
  Ticket fresh = Begin(client);
  EXPECT_NE(fresh.id, t.id);
  EXPECT_EQ(Upload(client, fresh, "zorvocustom.html", "<html>new</html>"), 200);
  service.Stop();
  fs::remove_all(data);
  // The outside folder, created beside the data folder, is removed as well.
  fs::remove_all(data.string() + "-outside");
}
