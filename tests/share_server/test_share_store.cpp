#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "share_store.h"

namespace fs = std::filesystem;
using share::PutResult;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("pf-share-" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(SharePaths, RefusesPathsThatLeaveTheUpload) {
  struct Case {
    const char* name;
    std::string path;
    bool safe;
  };
  const Case cases[] = {
      {"page", "zorvocustom.html", true},
      {"icon", "mapicons/icon001.svg", true},
      {"blank-and-unicode", "mapmedia/Bild f\xC3\xBCr uns.png", true},
      {"dot-inside-name", "mapmedia/a..b.png", true},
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
  };
  for (const Case& c : cases) EXPECT_EQ(share::IsSafeRelativePath(c.path), c.safe) << c.name;
}

TEST(ShareStore, StoresAndResolvesOnlyWithTheRightHash) {
  TempDir dir;
  share::Store store(dir.path, {});
  auto ticket = store.NewUpload("10.0.0.1");
  ASSERT_TRUE(ticket);
  EXPECT_EQ(ticket->hash.size(), 32u);
  ASSERT_EQ(store.PutFile(ticket->id, "10.0.0.1", "mapicons/icon001.svg", "<svg/>"), PutResult::Stored);
  auto file = store.Resolve(ticket->id, ticket->hash, "mapicons/icon001.svg");
  ASSERT_TRUE(file);
  EXPECT_EQ(ReadAll(*file), "<svg/>");
  std::string wrong = ticket->hash;
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  EXPECT_FALSE(store.Resolve(ticket->id, wrong, "mapicons/icon001.svg"));
  EXPECT_FALSE(store.Resolve(ticket->id + 1, ticket->hash, "mapicons/icon001.svg"));
  EXPECT_FALSE(store.Resolve(ticket->id, ticket->hash, "../meta"));
  EXPECT_EQ(store.PutFile(ticket->id + 7, "10.0.0.1", "a.txt", "x"), PutResult::UnknownUpload);
  // A second upload has its own secret.
  auto other = store.NewUpload("10.0.0.1");
  ASSERT_TRUE(other);
  EXPECT_NE(other->id, ticket->id);
  EXPECT_NE(other->hash, ticket->hash);
}

TEST(ShareStore, LimitsRefuseWithoutWriting) {
  TempDir dir;
  share::Limits limits;
  limits.maxFileBytes = 100;
  limits.maxUploadBytes = 250;
  limits.maxUploadsPerClientHour = 2;
  limits.maxBytesPerClientHour = 1000;
  limits.maxStoreBytes = 400;
  share::Store store(dir.path, limits);
  auto a = store.NewUpload("A");
  ASSERT_TRUE(a);
  EXPECT_EQ(store.PutFile(a->id, "A", "big.bin", std::string(101, 'x')), PutResult::FileTooLarge);
  EXPECT_EQ(store.PutFile(a->id, "A", "1.bin", std::string(100, 'x')), PutResult::Stored);
  EXPECT_EQ(store.PutFile(a->id, "A", "2.bin", std::string(100, 'x')), PutResult::Stored);
  EXPECT_EQ(store.PutFile(a->id, "A", "3.bin", std::string(100, 'x')), PutResult::UploadFull);
  // Replacing a file counts its new size, not both.
  EXPECT_EQ(store.PutFile(a->id, "A", "2.bin", std::string(50, 'y')), PutResult::Stored);
  EXPECT_EQ(store.StoredBytes(), 150u);
  EXPECT_FALSE(fs::exists(dir.path / "uploads" / std::to_string(a->id) / "files" / "big.bin"));
  EXPECT_FALSE(fs::exists(dir.path / "uploads" / std::to_string(a->id) / "files" / "3.bin"));

  ASSERT_TRUE(store.NewUpload("A"));
  EXPECT_FALSE(store.NewUpload("A")) << "third upload within the hour";
  auto b = store.NewUpload("B");
  ASSERT_TRUE(b);
  EXPECT_EQ(store.PutFile(b->id, "B", "1.bin", std::string(100, 'x')), PutResult::Stored);
  EXPECT_EQ(store.PutFile(b->id, "B", "2.bin", std::string(100, 'x')), PutResult::Stored);
  auto c = store.NewUpload("C");
  ASSERT_TRUE(c);
  EXPECT_EQ(store.PutFile(c->id, "C", "1.bin", std::string(60, 'x')), PutResult::StoreFull);
  EXPECT_EQ(store.StoredBytes(), 350u);

  store.AdvanceClock(std::chrono::hours(1));
  EXPECT_TRUE(store.NewUpload("A")) << "the hourly window moves on";
}

TEST(ShareStore, ConflictsAndExpiry) {
  TempDir dir;
  share::Limits limits;
  limits.expiry = std::chrono::hours(2);
  share::Store store(dir.path, limits);
  auto t = store.NewUpload("A");
  ASSERT_TRUE(t);
  ASSERT_EQ(store.PutFile(t->id, "A", "mapmedia/a.png", "png"), PutResult::Stored);
  EXPECT_EQ(store.PutFile(t->id, "A", "mapmedia", "x"), PutResult::Conflict);
  EXPECT_EQ(store.PutFile(t->id, "A", "mapmedia/a.png/b", "x"), PutResult::Conflict);

  store.AdvanceClock(std::chrono::hours(2));
  EXPECT_FALSE(store.Resolve(t->id, t->hash, "mapmedia/a.png"));
  EXPECT_EQ(store.PutFile(t->id, "A", "late.txt", "x"), PutResult::Expired);
  EXPECT_EQ(store.RemoveExpired(), 1);
  EXPECT_FALSE(fs::exists(dir.path / "uploads" / std::to_string(t->id)));
  EXPECT_EQ(store.StoredBytes(), 0u);
}

TEST(ShareStore, UploadsSurviveARestart) {
  TempDir dir;
  share::UploadTicket ticket;
  {
    share::Store store(dir.path, {});
    ticket = *store.NewUpload("A");
    ASSERT_EQ(store.PutFile(ticket.id, "A", "zorvocustom.html", "<html>"), PutResult::Stored);
  }
  share::Store again(dir.path, {});
  auto file = again.Resolve(ticket.id, ticket.hash, "");
  ASSERT_TRUE(file) << "an empty path serves the fixed-size page";
  EXPECT_EQ(ReadAll(*file), "<html>");
  EXPECT_EQ(again.StoredBytes(), 6u);
  auto next = again.NewUpload("A");
  ASSERT_TRUE(next);
  EXPECT_GT(next->id, ticket.id);
}
