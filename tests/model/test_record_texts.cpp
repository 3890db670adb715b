// The records' texts are UTF-8 packed into shared chunks. A file's texts must read back exactly
// whatever their length and wherever a chunk ends, and every chunk must be freed exactly when
// its last text goes: whoever holds the texts, on whatever thread, in whatever order.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "model/data_file.h"
#include "model/utf8_chunks.h"
#include "sample_document.h"

namespace {

const std::string& sampleJson() {
  static const std::string json = [] {
    sample::Generator g(18);
    sample::Sizes n;
    n.markers = 2000;
    n.polys = 300;
    n.paths = 100;
    n.labels = 200;
    n.legends = 20;
    n.vertices = 12;
    return UserMapToJson(g.Document(n), true);
  }();
  return json;
}

// Every text of the markers and shapes, copied out of the document.
template <class F>
void forEachItemText(const TktUserMap& map, F&& f) {
  for (const auto& m : map.Map.Markers) {
    f(m.Name);
    f(m.Infobox);
    f(m.Icon.Path);
    f(m.Label.Text);
    f(m.Label.Style.FontFamily);
  }
  for (const auto& p : map.Map.MapPolys) {
    f(p.Name);
    f(p.Points);
  }
}

class RecordTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UserMapFromJson(sampleJson().data(), sampleJson().size()));
    before = LiveUtf8Chunks();
  }
  long long before = 0;
};

TEST_F(RecordTexts, EveryChunkIsFreedWithItsLastText) {
  std::vector<TktUtf8Text> kept;
  std::vector<std::string> keptBytes;
  kept.reserve(20000);
  keptBytes.reserve(20000);
  {
    auto map = UserMapFromJson(sampleJson().data(), sampleJson().size());
    ASSERT_TRUE(map);
    int i = 0, texts = 0;
    forEachItemText(*map, [&](const TktUtf8Text& t) {
      texts += t.isEmpty() ? 0 : 1;
      if (i++ % 53 == 0) {
        kept.push_back(t);
        keptBytes.emplace_back(t.View());
      }
    });
    ASSERT_GT(kept.size(), 100u);
    // Packed: far fewer chunks than texts.
    EXPECT_GT(LiveUtf8Chunks(), before);
    EXPECT_LT(LiveUtf8Chunks() - before, texts / 50) << texts << " texts";
  }
  // The document is gone; the texts taken from it still hold their bytes.
  for (size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i].View(), keptBytes[i]) << i;
  // Dropped from the middle outwards, then the rest: nothing of the document remains.
  for (size_t i = kept.size() / 2; i < kept.size(); ++i) kept[i].clear();
  kept.clear();
  kept.shrink_to_fit();
  keptBytes.clear();
  keptBytes.shrink_to_fit();
  EXPECT_EQ(LiveUtf8Chunks(), before);
}

TEST_F(RecordTexts, OneTextKeepsOnlyItsOwnChunk) {
  TktUtf8Text one;
  {
    auto map = UserMapFromJson(sampleJson().data(), sampleJson().size());
    ASSERT_TRUE(map);
    one = map->Map.Markers.Item(map->Map.Markers.Count() / 2).Name;
    ASSERT_FALSE(one.isEmpty());
  }
  EXPECT_EQ(LiveUtf8Chunks(), before + 1);
  const std::string bytes(one.View());
  TktUtf8Text copy = one;
  one = TktUtf8Text();
  EXPECT_EQ(copy.View(), bytes);
  copy = std::move(copy);  // NOLINT: self-move keeps the text
  EXPECT_EQ(copy.View(), bytes);
  copy = copy;  // NOLINT: self-assignment keeps the text
  EXPECT_EQ(copy.View(), bytes);
  copy.clear();
  EXPECT_EQ(LiveUtf8Chunks(), before);
}

// Copies made and dropped on two threads at once while the document lives, then the document
// dropped: counts kept with plain increments would lose updates and leak or free too early.
TEST_F(RecordTexts, CountsHoldAcrossThreads) {
  {
    auto map = UserMapFromJson(sampleJson().data(), sampleJson().size());
    ASSERT_TRUE(map);
    std::vector<TktUtf8Text> shared;
    forEachItemText(*map, [&](const TktUtf8Text& t) {
      if (!t.isEmpty() && shared.size() < 64) shared.push_back(t);
    });
    auto churn = [&shared] {
      std::vector<TktUtf8Text> mine(shared.size());
      for (int round = 0; round < 3000; ++round)
        for (size_t i = 0; i < shared.size(); ++i) mine[(i + size_t(round)) % mine.size()] = shared[i];
    };
    std::thread a(churn), b(churn);
    churn();
    a.join();
    b.join();
  }
  EXPECT_EQ(LiveUtf8Chunks(), before);
}

// Names of every length from 0 to 900 bytes, and a few far longer than a chunk's share, read
// back exactly: blocks end at every offset of a chunk, chunks are left part-filled.
TEST_F(RecordTexts, TextsOfEveryLengthReadBackExactly) {
  TktUserMap map;
  const QString pattern = QStringLiteral("ab\u00e9\u20ac\"\\/\n<x>\U0001F600");
  std::vector<QString> names;
  for (int i = 0; i < 1800; ++i) {
    QString name;
    const int length = i < 1790 ? i % 901 : 16000 + 9000 * (i - 1790);
    while (name.size() < length) name += pattern;
    name.truncate(length);
    if (name.size() && name.back().isHighSurrogate()) name.chop(1);
    names.push_back(name);
    map.Map.Markers.AppendNew(i + 1).Name = name;
  }
  const std::string json = UserMapToJson(map, true);
  auto read = UserMapFromJson(json.data(), json.size());
  ASSERT_TRUE(read);
  ASSERT_EQ(read->Map.Markers.Count(), int(names.size()));
  for (int i = 0; i < int(names.size()); ++i)
    ASSERT_EQ(read->Map.Markers.Item(i).Name.toString(), names[size_t(i)]) << "name " << i;
  EXPECT_EQ(UserMapToJson(*read, true), json);
}

// A text equal to its field's default keeps the default's static bytes: a large document of
// default styles allocates nothing for them.
TEST_F(RecordTexts, DefaultTextsStayShared) {
  TktUserMap map;
  map.Map.Markers.AppendNew(1);
  map.Map.MapPolys.AppendNew(2);
  const std::string json = UserMapToJson(map, false);
  auto read = UserMapFromJson(json.data(), json.size());
  ASSERT_TRUE(read);
  const TktMarkerItem& m = read->Map.Markers.Item(0);
  const TktMarkerItem fresh;
  EXPECT_TRUE(m.Icon.Type.SharesWith(fresh.Icon.Type));
  EXPECT_TRUE(m.Label.Style.FontFamily.SharesWith(fresh.Label.Style.FontFamily));
  EXPECT_TRUE(m.Label.Style.FontStyle.SharesWith(fresh.Label.Style.FontStyle));
  EXPECT_TRUE(m.Label.Style.FontWeight.SharesWith(fresh.Label.Style.FontWeight));
  const TktMapPolyItem freshPoly;
  EXPECT_TRUE(read->Map.MapPolys.Item(0).Style.StrokeDasharray.SharesWith(freshPoly.Style.StrokeDasharray));
  EXPECT_EQ(UserMapToJson(*read, false), json);
}

}  // namespace
