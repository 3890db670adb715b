// The sharing service's storage on a real folder: secrets, limits, crash leftovers, odd
// folders and symlinks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include <unistd.h>

#include "share_store.h"

namespace fs = std::filesystem;
using share::PutResult;

namespace {

// Each test gets its own folder under the system temp directory, named with a random number; the
// destructor deletes the whole tree, including whatever a Store wrote there.
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("pf-share-" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

// Reads the file in binary mode; a missing or unreadable file gives an empty string, not an error.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates missing parent folders first, so tests can plant files deep inside an upload's layout;
// an existing file is overwritten.
void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string ReadView(share::Store& store, std::uint64_t id, const std::string& hash, const std::string& path) {
  auto file = store.OpenForView(id, hash, path);
  if (!file) return "<none>";
  std::string bytes(file->size, '\0');
  if (::pread(file->fd.Get(), bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return "<short>";
  return bytes;
}

// Files and folders under a folder, symlinks not followed.
int CountEntries(const fs::path& folder) {
  // Folders and files each add one.
  int count = 0;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) ++count;
  return count;
}

struct Logged {
  std::vector<std::string> lines;
  // The sink keeps this object's address, so the Logged must outlive any Store given the sink;
  // declaring it before the Store ensures that.
  share::Store::Log Sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
  std::string All() const {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
  }
};

}  // namespace

TEST(SharePaths, RefusesPathsThatLeaveTheUpload) {
  struct Case {
    const char* name;
    std::string path;
    bool safe;
  };
  // Each case pairs a name for failure messages with a path and whether it is accepted. Dots
  // inside a name and leading-dot names pass. Any empty, '.' or '..' component is refused, as are
  // a leading slash, a backslash, a drive prefix, percent-encoded dots, control or NUL bytes, a
  // 256-character name, and a name starting with .part-, the prefix the store's temporary files
  // use below.
  const Case cases[] = {
      {"page", "zorvocustom.html", true},
      {"icon", "mapicons/icon001.svg", true},
      {"blank-and-unicode", "mapmedia/Bild f\xC3\xBCr uns.png", true},
      {"dot-inside-name", "mapmedia/a..b.png", true},
      {"hidden-name", "mapmedia/.hidden", true},
      {"parent", "../escape.txt", false},
      {"parent-inside", "mapicons/../../x", false},
      {"dot", "./x", false},
      {"absolute", "/etc/passwd", false},
      {"backslash", "..\\x", false},
      {"drive", "C:/x", false},
      {"encoded-parent", "..%2Fx", false},
      {"encoded-dot", "%2e%2e/x", false},
      {"empty", "", false},
      {"empty-name", "mapicons//x", false},
      {"trailing-slash", "mapicons/", false},
      {"control", std::string("a\nb"), false},
      {"nul", std::string("a\0b", 3), false},
      {"too-long-name", std::string(256, 'a'), false},
      {"temporary-name", "mapmedia/.part-1234", false},
  };
  for (const Case& c : cases) EXPECT_EQ(share::IsSafeRelativePath(c.path), c.safe) << c.name;
}

TEST(SharePaths, UploadIds) {
  // Ids must be plain decimal with no sign, space, exponent or leading zero, and lie between 1 and
  // 2^53 - 1, the bound NewUpload's ids are checked against below. 9007199254740992 is one past
  // it, and the last two texts do not fit in 64 bits.
  const std::pair<const char*, bool> cases[] = {
      {"1000", true},           {"1", true},          {"9007199254740991", true}, {"9007199254740992", false},
      {"0", false},             {"0123", false},      {"", false},                {"-5", false},
      {"12a", false},           {"1e3", false},       {" 12", false},             {"99999999999999999999999", false},
      {"18446744073709551616", false},
  };
  for (const auto& [text, valid] : cases) {
    std::uint64_t id = 0;
    EXPECT_EQ(share::ParseUploadId(text, id), valid) << text;
  }
}

TEST(ShareStore, IdsHashesAndSecretsAreRandom) {
  TempDir dir;
  share::Limits limits;
  // Raised so that twenty uploads from one client address stay under the hourly limit.
  limits.maxUploadsPerClientHour = 100;
  share::Store store(dir.path, limits);
  std::set<std::uint64_t> ids;
  std::set<std::string> secrets;
  std::uint64_t previous = 0;
  int consecutive = 0;
  // Twenty uploads must give twenty distinct ids and secrets. No id may be exactly one more than
  // the one before it, so ids are not handed out in sequence.
  for (int i = 0; i < 20; ++i) {
    auto ticket = store.NewUpload("10.0.0.1");
    ASSERT_TRUE(ticket);
    // Every ticket keeps its id within 2^53 - 1, with a 32-character view hash and a 64-character
    // write secret.
    EXPECT_LE(ticket->id, (1ull << 53) - 1);
    EXPECT_EQ(ticket->hash.size(), 32u);
    EXPECT_EQ(ticket->secret.size(), 64u);
    if (ticket->id == previous + 1) ++consecutive;
    previous = ticket->id;
    ids.insert(ticket->id);
    secrets.insert(ticket->secret);
    // The store keeps only the secret's hash.
    const std::string meta = ReadAll(dir.path / "uploads" / std::to_string(ticket->id) / "meta");
    EXPECT_EQ(meta.find(ticket->secret), std::string::npos);
    EXPECT_NE(meta.find(share::Sha256Hex(ticket->secret)), std::string::npos);
  }
  EXPECT_EQ(ids.size(), 20u);
  EXPECT_EQ(secrets.size(), 20u);
  EXPECT_EQ(consecutive, 0);
}

TEST(ShareStore, OnlyTheSecretsHolderWritesAndOnlyWhileOpen) {
  TempDir dir;
  Logged log;
  share::Limits limits;
  // Both windows are set explicitly, so the clock steps below land on known edges.
  limits.uploadIdle = std::chrono::minutes(5);
  limits.uploadOpen = std::chrono::minutes(30);
  share::Store store(dir.path, limits, log.Sink());
  auto a = store.NewUpload("10.0.0.1");
  auto b = store.NewUpload("10.0.0.2");
  ASSERT_TRUE(a && b);
  ASSERT_EQ(store.PutFile(a->id, a->secret, "10.0.0.1", "zorvocustom.html", "mine"), PutResult::Stored);

  // A copy of a's secret that differs only in its first character.
  std::string flipped = a->secret;
  flipped[0] = flipped[0] == 'a' ? 'b' : 'a';
  const struct {
    const char* name;
    std::uint64_t id;
    std::string secret;
  } strangers[] = {
      {"no-secret", a->id, ""},
      {"other-uploads-secret", a->id, b->secret},
      {"one-digit-off", a->id, flipped},
      {"secret-hash-itself", a->id, share::Sha256Hex(a->secret)},
      {"unknown-id", a->id ^ 1, a->secret},
  };
  // Each stranger must fail all three secret-checked calls from a foreign address, and a's stored
  // page must stay untouched afterwards.
  for (const auto& s : strangers) {
    EXPECT_FALSE(store.Authorize(s.id, s.secret, "10.6.6.6")) << s.name;
    EXPECT_EQ(store.PutFile(s.id, s.secret, "10.6.6.6", "zorvocustom.html", "evil"), PutResult::Refused) << s.name;
    EXPECT_FALSE(store.FinishUpload(s.id, s.secret, "10.6.6.6")) << s.name;
  }
  EXPECT_EQ(ReadView(store, a->id, a->hash, "zorvocustom.html"), "mine");
  // Logged with the id and the client, never the secret.
  EXPECT_NE(log.All().find(std::to_string(a->id)), std::string::npos);
  EXPECT_NE(log.All().find("10.6.6.6"), std::string::npos);
  // The empty secret is skipped because find of an empty string always matches.
  for (const auto& s : strangers)
    if (!s.secret.empty()) EXPECT_EQ(log.All().find(s.secret), std::string::npos) << s.name;
  EXPECT_EQ(log.All().find(a->secret), std::string::npos);

  // Finished: not even the owner adds to it; it is still served.
  ASSERT_TRUE(store.FinishUpload(a->id, a->secret, "10.0.0.1"));
  EXPECT_EQ(store.PutFile(a->id, a->secret, "10.0.0.1", "zorvocustom.html", "late"), PutResult::Refused);
  EXPECT_FALSE(store.FinishUpload(a->id, a->secret, "10.0.0.1"));
  EXPECT_EQ(ReadView(store, a->id, a->hash, "zorvocustom.html"), "mine");

  // Idle: b closes five minutes after its last file; a third upload after half an hour whatever it does.
  ASSERT_EQ(store.PutFile(b->id, b->secret, "10.0.0.2", "a.txt", "1"), PutResult::Stored);
  // Trace: b stores at minute 0 and again at 4, which restarts its idle time, and c opens at 4.
  // Five more minutes bring the clock to 9. That is exactly five idle minutes for b, which is
  // already enough to refuse it.
  store.AdvanceClock(std::chrono::minutes(4));
  ASSERT_EQ(store.PutFile(b->id, b->secret, "10.0.0.2", "b.txt", "2"), PutResult::Stored);
  auto c = store.NewUpload("10.0.0.3");
  ASSERT_TRUE(c);
  store.AdvanceClock(std::chrono::minutes(5));
  EXPECT_EQ(store.PutFile(b->id, b->secret, "10.0.0.2", "c.txt", "3"), PutResult::Refused);
  // Eight rounds of four minutes take the clock to 41, which is 37 minutes after c opened. Their
  // results are ignored, so only the refusal that follows is asserted.
  for (int minute = 0; minute < 30; minute += 4) {
    store.AdvanceClock(std::chrono::minutes(4));
    (void)store.PutFile(c->id, c->secret, "10.0.0.3", "keep" + std::to_string(minute), "x");
  }
  EXPECT_EQ(store.PutFile(c->id, c->secret, "10.0.0.3", "late.txt", "x"), PutResult::Refused);
  // The sweep writes the closing down, so that a restart keeps it.
  store.RemoveExpired();
  // A second Store over the same folder has only the disk to go on, so these refusals show the
  // closing was written, while b's earlier file is still served.
  share::Store again(dir.path, limits);
  EXPECT_EQ(again.PutFile(b->id, b->secret, "10.0.0.2", "d.txt", "4"), PutResult::Refused);
  EXPECT_EQ(again.PutFile(a->id, a->secret, "10.0.0.1", "d.txt", "4"), PutResult::Refused);
  EXPECT_EQ(ReadView(again, b->id, b->hash, "b.txt"), "2");
}

TEST(ShareStore, LimitsCountBytesAndEntries) {
  TempDir dir;
  share::Limits limits;
  limits.maxFileBytes = 100;
  // Room for 250 bytes plus three entries per upload, two uploads per client per hour, and 400
  // bytes plus four entries for the whole store.
  limits.maxUploadBytes = 250 + 3 * share::kEntryCost;
  limits.maxUploadsPerClientHour = 2;
  limits.maxBytesPerClientHour = 1000 + 8 * share::kEntryCost;
  limits.maxStoreBytes = 400 + 4 * share::kEntryCost;
  share::Store store(dir.path, limits);
  auto a = store.NewUpload("A");
  ASSERT_TRUE(a);
  EXPECT_EQ(store.PutFile(a->id, a->secret, "A", "big.bin", std::string(101, 'x')), PutResult::FileTooLarge);
  EXPECT_EQ(store.PutFile(a->id, a->secret, "A", "1.bin", std::string(100, 'x')), PutResult::Stored);
  EXPECT_EQ(store.PutFile(a->id, a->secret, "A", "2.bin", std::string(100, 'x')), PutResult::Stored);
  // Trace: 1.bin and 2.bin use 200 bytes and two entries. 3.bin would bring that to 300 bytes and
  // three entries, over the 250 allowed.
  EXPECT_EQ(store.PutFile(a->id, a->secret, "A", "3.bin", std::string(100, 'x')), PutResult::UploadFull);
  // Replacing a file counts its new size, not both.
  EXPECT_EQ(store.PutFile(a->id, a->secret, "A", "2.bin", std::string(50, 'y')), PutResult::Stored);
  // 100 bytes for 1.bin and 50 for the new 2.bin, plus their two entries.
  EXPECT_EQ(store.StoredBytes(), 150u + 2 * share::kEntryCost);
  const fs::path files = dir.path / "uploads" / std::to_string(a->id) / "files";
  EXPECT_FALSE(fs::exists(files / "big.bin"));
  EXPECT_FALSE(fs::exists(files / "3.bin"));
  EXPECT_TRUE(fs::is_empty(dir.path / "uploads" / std::to_string(a->id) / "tmp")) << "refused files leave nothing";

  // a was A's first upload this hour, so this second one succeeds.
  ASSERT_TRUE(store.NewUpload("A"));
  EXPECT_FALSE(store.NewUpload("A")) << "third upload within the hour";
  auto b = store.NewUpload("B");
  ASSERT_TRUE(b);
  EXPECT_EQ(store.PutFile(b->id, b->secret, "B", "1.bin", std::string(100, 'x')), PutResult::Stored);
  EXPECT_EQ(store.PutFile(b->id, b->secret, "B", "2.bin", std::string(100, 'x')), PutResult::Stored);
  auto c = store.NewUpload("C");
  ASSERT_TRUE(c);
  // The store now holds A's 150 and B's 200 bytes with four entries, which is 50 bytes under
  // maxStoreBytes, so 60 more bytes do not fit.
  EXPECT_EQ(store.PutFile(c->id, c->secret, "C", "1.bin", std::string(60, 'x')), PutResult::StoreFull);
  // Even an empty file costs a block.
  EXPECT_EQ(store.PutFile(c->id, c->secret, "C", "empty.bin", ""), PutResult::StoreFull);

  store.AdvanceClock(std::chrono::hours(1));
  EXPECT_TRUE(store.NewUpload("A")) << "the hourly window moves on";
}

TEST(ShareStore, EmptyFilesAndDeepFoldersHitTheEntryCap) {
  TempDir dir;
  // Default limits throughout, so the cap read below is the one the store applies.
  share::Store store(dir.path, {});
  auto t = store.NewUpload("A");
  ASSERT_TRUE(t);
  const int cap = share::Limits{}.maxFilesPerUpload;
  int stored = 0, refused = 0;
  // A thousand empty files over a hundred folders. Files and their folders share the per-upload
  // entry cap, so fewer than cap files get in and later ones are TooManyFiles.
  for (int i = 0; i < 1000; ++i) {
    // A new folder for every tenth file, as a hostile client would make them.
    const std::string path = "d" + std::to_string(i / 10) + "/e" + std::to_string(i);
    const PutResult result = store.PutFile(t->id, t->secret, "A", path, "");
    if (result == PutResult::Stored) ++stored;
    else if (result == PutResult::TooManyFiles) ++refused;
    else ADD_FAILURE() << static_cast<int>(result);
  }
  EXPECT_GT(refused, 0);
  EXPECT_LT(stored, cap);
  const fs::path files = dir.path / "uploads" / std::to_string(t->id) / "files";
  EXPECT_LE(CountEntries(files), cap);
  // Every entry on disk, folder or file, has been charged kEntryCost, even though every file is
  // empty.
  EXPECT_GE(store.StoredBytes(), static_cast<std::uint64_t>(CountEntries(files)) * share::kEntryCost);

  const struct {
    const char* path;
    PutResult result;
  } depths[] = {{"1/2/3/4/5/6/7/8", PutResult::TooManyFiles}, {"1/2/3/4/5/6/7/8/9", PutResult::TooDeep}};
  // Eight components merely meet the full entry cap, while nine are refused as TooDeep first. So
  // depth is checked before the cap, and eight levels are not too deep.
  for (const auto& d : depths) EXPECT_EQ(store.PutFile(t->id, t->secret, "A", d.path, "x"), d.result) << d.path;
}

TEST(ShareStore, ConflictsAndExpiry) {
  TempDir dir;
  share::Limits limits;
  limits.expiry = std::chrono::hours(2);
  share::Store store(dir.path, limits);
  auto t = store.NewUpload("A");
  ASSERT_TRUE(t);
  ASSERT_EQ(store.PutFile(t->id, t->secret, "A", "mapmedia/a.png", "png"), PutResult::Stored);
  // A file cannot be stored where a folder already is, nor a folder made inside an existing file.
  EXPECT_EQ(store.PutFile(t->id, t->secret, "A", "mapmedia", "x"), PutResult::Conflict);
  EXPECT_EQ(store.PutFile(t->id, t->secret, "A", "mapmedia/a.png/b", "x"), PutResult::Conflict);

  // Exactly the expiry span later, the upload is neither served nor writable, and one sweep
  // deletes its folder and gives back its bytes.
  store.AdvanceClock(std::chrono::hours(2));
  EXPECT_FALSE(store.OpenForView(t->id, t->hash, "mapmedia/a.png"));
  EXPECT_EQ(store.PutFile(t->id, t->secret, "A", "late.txt", "x"), PutResult::Refused);
  EXPECT_EQ(store.RemoveExpired(), 1);
  EXPECT_FALSE(fs::exists(dir.path / "uploads" / std::to_string(t->id)));
  EXPECT_EQ(store.StoredBytes(), 0u);
}

TEST(ShareStore, UploadsSurviveARestart) {
  TempDir dir;
  share::UploadTicket ticket;
  std::uint64_t bytes = 0;
  {
    // This Store is destroyed at the end of the block before the second one opens the same folder,
    // so nothing carries over in memory.
    share::Store store(dir.path, {});
    ticket = *store.NewUpload("A");
    ASSERT_EQ(store.PutFile(ticket.id, ticket.secret, "A", "zorvocustom.html", "<html>"), PutResult::Stored);
    ASSERT_EQ(store.PutFile(ticket.id, ticket.secret, "A", "mapicons/i.svg", "<svg/>"), PutResult::Stored);
    bytes = store.StoredBytes();
  }
  share::Store again(dir.path, {});
  EXPECT_EQ(ReadView(again, ticket.id, ticket.hash, ""), "<html>") << "an empty path serves the fixed-size page";
  // Recounting from disk reaches the same total as before the restart.
  EXPECT_EQ(again.StoredBytes(), bytes);
  // Still open for its owner, and only for him.
  EXPECT_EQ(again.PutFile(ticket.id, ticket.secret, "A", "late.txt", "x"), PutResult::Stored);
  EXPECT_EQ(again.PutFile(ticket.id, "", "B", "evil.txt", "x"), PutResult::Refused);
}

TEST(ShareStore, StartRemovesLeftoversQuarantinesAndSkips) {
  TempDir dir;
  share::UploadTicket good, broken;
  {
    share::Store store(dir.path, {});
    // broken gets a real id and a stored file; its meta is overwritten with garbage below.
    good = *store.NewUpload("A");
    broken = *store.NewUpload("A");
    ASSERT_EQ(store.PutFile(good.id, good.secret, "A", "zorvocustom.html", "<html>"), PutResult::Stored);
    ASSERT_EQ(store.PutFile(broken.id, broken.secret, "A", "zorvocustom.html", "old owner's"), PutResult::Stored);
  }
  const fs::path uploads = dir.path / "uploads";
  const fs::path goodDir = uploads / std::to_string(good.id);
  // What a killed service leaves: half-written files and a meta being replaced; and what an
  // older service left among the files.
  WriteText(goodDir / "tmp" / ".part-0123456789abcdef", std::string(5000, 'p'));
  WriteText(goodDir / "meta.tmp-abc", "plotforge-share-upload 2\nhash ");
  WriteText(goodDir / "files" / ".part-1a2b3c", "old temporary");
  // Unreadable metas: garbage, torn, empty, missing.
  const std::pair<std::string, std::string> metas[] = {
      {std::to_string(broken.id), "\x01\x02garbage"},
      {"77001", "plotforge-share-upload 2\nhash 0123456789abcdef0123456789abcdef\nsecret -\ncreated 17"},
      {"77002", ""},
  };
  // Each listed upload gets a files folder beside its bad meta, so only the meta makes it
  // unusable.
  for (const auto& [name, text] : metas) {
    fs::create_directories(uploads / name / "files");
    WriteText(uploads / name / "meta", text);
  }
  fs::create_directories(uploads / "77003" / "files");
  // Names that are not upload ids, a file and a symlink.
  for (const char* odd : {"abc", "0001", "99999999999999999999999", "18446744073709551616", "9007199254740992", "0"})
    fs::create_directories(uploads / odd / "files");
  WriteText(uploads / "77004", "a file");
  // 77005 is a symlink to a folder holding a copy of good's readable meta, so only the link itself
  // disqualifies it.
  const fs::path outside = dir.path / "outside";
  fs::create_directories(outside / "files");
  WriteText(outside / "meta", ReadAll(goodDir / "meta"));
  fs::create_directory_symlink(outside, uploads / "77005");

  Logged log;
  // Opening the store runs the startup sweep; everything below checks its results.
  share::Store store(dir.path, {}, log.Sink());
  EXPECT_FALSE(fs::exists(goodDir / "tmp" / ".part-0123456789abcdef"));
  EXPECT_FALSE(fs::exists(goodDir / "meta.tmp-abc"));
  EXPECT_FALSE(fs::exists(goodDir / "files" / ".part-1a2b3c"));
  EXPECT_EQ(ReadView(store, good.id, good.hash, "zorvocustom.html"), "<html>");
  // The six bytes of "<html>" plus its single entry.
  EXPECT_EQ(store.StoredBytes(), 6u + share::kEntryCost) << "leftovers count for nothing";

  // The four unreadable uploads leave the uploads folder, each is logged under uploads/<name>:,
  // and each becomes one folder in quarantine.
  for (const std::string name : {std::to_string(broken.id), std::string("77001"), std::string("77002"),
                                 std::string("77003")}) {
    EXPECT_FALSE(fs::exists(uploads / name)) << name;
    EXPECT_NE(log.All().find("uploads/" + name + ":"), std::string::npos) << name;
  }
  int quarantined = 0;
  for (auto& entry : fs::directory_iterator(dir.path / "quarantine")) quarantined += entry.is_directory();
  EXPECT_EQ(quarantined, 4);
  // The previous uploader's files are neither served nor handed to anybody.
  EXPECT_EQ(ReadView(store, broken.id, broken.hash, "zorvocustom.html"), "<none>");
  EXPECT_EQ(store.PutFile(broken.id, broken.secret, "A", "x.txt", "x"), PutResult::Refused);

  // Names ParseUploadId refuses, a plain file and a symlink are only logged and left in place.
  // symlink_status checks the link itself, not its target.
  for (const char* odd : {"abc", "0001", "99999999999999999999999", "18446744073709551616", "9007199254740992", "0",
                          "77004", "77005"}) {
    EXPECT_NE(log.All().find(std::string("uploads/") + odd + ":"), std::string::npos) << odd;
    EXPECT_TRUE(fs::exists(fs::symlink_status(uploads / odd))) << "skipped, not removed: " << odd;
  }
  // New uploads work beside all of it.
  auto fresh = store.NewUpload("B");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(store.PutFile(fresh->id, fresh->secret, "B", "a.txt", "a"), PutResult::Stored);
}

TEST(ShareStore, SymlinksAreNeitherFollowedNorServed) {
  TempDir dir;
  share::Store store(dir.path, {});
  auto t = store.NewUpload("A");
  ASSERT_TRUE(t);
  ASSERT_EQ(store.PutFile(t->id, t->secret, "A", "zorvocustom.html", "<html>"), PutResult::Stored);
  const fs::path files = dir.path / "uploads" / std::to_string(t->id) / "files";
  const fs::path outside = dir.path / "outside";
  WriteText(outside / "secret.txt", "not for visitors");
  // A folder symlink and a file symlink planted straight inside the upload, both pointing outside
  // the store's folder.
  fs::create_directory_symlink(outside, files / "mapmedia");
  fs::create_symlink(outside / "secret.txt", files / "link.txt");

  EXPECT_EQ(ReadView(store, t->id, t->hash, "mapmedia/secret.txt"), "<none>");
  EXPECT_EQ(ReadView(store, t->id, t->hash, "link.txt"), "<none>");
  // Writing through the folder link is a Conflict and leaves nothing in the outside folder.
  EXPECT_EQ(store.PutFile(t->id, t->secret, "A", "mapmedia/new.txt", "x"), PutResult::Conflict);
  EXPECT_FALSE(fs::exists(outside / "new.txt"));
  // Writing over a symlink replaces the link, never the file it points to.
  EXPECT_EQ(store.PutFile(t->id, t->secret, "A", "link.txt", "replaced"), PutResult::Stored);
  EXPECT_EQ(ReadAll(outside / "secret.txt"), "not for visitors");
  EXPECT_EQ(ReadView(store, t->id, t->hash, "link.txt"), "replaced");
}

TEST(ShareStore, UploadsOfTheFirstServiceAreServedButClosed) {
  TempDir dir;
  const fs::path upload = dir.path / "uploads" / "1000";
  WriteText(upload / "files" / "zorvocustom.html", "<old>");
  // The current time in seconds since the epoch, so the hand-made upload is fresh rather than
  // expired under default limits.
  const long long now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  WriteText(upload / "meta", "0123456789abcdef0123456789abcdef " + std::to_string(now) + "\n");
  share::Store store(dir.path, {});
  EXPECT_EQ(ReadView(store, 1000, "0123456789abcdef0123456789abcdef", ""), "<old>");
  // Such an upload has no stored secret to match, so even an empty secret cannot write.
  EXPECT_EQ(store.PutFile(1000, "", "A", "x.txt", "x"), PutResult::Refused);
}
