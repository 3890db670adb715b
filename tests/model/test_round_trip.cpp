// Every document the program writes reads back equal, in both output forms (the editing-view
// flag excepted), and writing what was read gives the same bytes again.
#include <gtest/gtest.h>

#include "model/data_file.h"
#include "sample_document.h"

namespace {

// Returns the expected read-back of a document: a copy with the editing-view flag cleared, because
// reading never sets that flag.
TktUserMap withoutEditingFlag(TktUserMap m) {
  m.Map.ZoomSetting.Editing.EditingView = false;
  return m;
}

void expectRoundTrip(const TktUserMap& doc, const std::string& what) {
  // Each document is written and read in both forms: compact when the flag is true, indented when
  // it is false.
  for (bool compact : {true, false}) {
    SCOPED_TRACE(what + (compact ? " compact" : " indented"));
    const QByteArray bytes = DataFileBytes(doc, compact);
    QString error;
    auto back = ReadDataFileBytes(bytes, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_FALSE(back->Map.ZoomSetting.Editing.EditingView);
    EXPECT_TRUE(*back == withoutEditingFlag(doc));
    // The read document writes the same bytes, except that "editing" is gone.
    TktUserMap flagged = *back;
    // The caller's flag is put back before the second write so that it gets the same input as the
    // first write, and only then are the bytes compared.
    flagged.Map.ZoomSetting.Editing.EditingView = doc.Map.ZoomSetting.Editing.EditingView;
    const QByteArray again = DataFileBytes(flagged, compact);
    if (again != bytes) {
      // This finds the first differing byte. If one text is a prefix of the other, i stops at the
      // shorter length, and the report shows about 120 bytes around that place.
      qsizetype i = 0;
      while (i < again.size() && i < bytes.size() && again[i] == bytes[i]) ++i;
      ADD_FAILURE() << "bytes differ at " << i << ":\n  wrote " << bytes.mid(i - 60, 120).toStdString()
                    << "\n  again " << again.mid(i - 60, 120).toStdString();
    }
  }
}

TEST(RoundTrip, DefaultDocument) { expectRoundTrip(TktUserMap(), "default"); }

TEST(RoundTrip, EmptyListsAndEditingView) {
  TktUserMap m;
  // Sets nonzero values and turns the editing view on, so the test shows that reading clears the
  // flag while everything else comes back equal.
  m.Map.ZoomSetting.Editing = {4, -3.5, 2.25, true};
  // Adds a legend with id 1 and an empty key list, so an empty list must survive the round trip.
  m.Map.MapLegends.GetOrAdd(1);  // a legend without keys
  expectRoundTrip(m, "editing view");
}

TEST(RoundTrip, GeneratedDocuments) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    sample::Generator gen(seed);
    const TktUserMap doc = gen.Document(sample::Sizes{});
    expectRoundTrip(doc, "seed " + std::to_string(seed));
    // HasFailure covers every failure so far in this test, so the seeds after the first failing
    // one are skipped.
    if (HasFailure()) break;
  }
}

TEST(RoundTrip, EditingViewLostWhenNotReported) {
  sample::Generator gen(7);
  TktUserMap doc = gen.Document(sample::Sizes{});
  auto back = ReadDataFileBytes(DataFileBytes(doc, true));
  ASSERT_TRUE(back);
  // The document is written again without putting the flag back, so its text must contain no
  // "editing" member.
  const std::string again = UserMapToJson(*back, true);
  EXPECT_EQ(again.find("\"editing\""), std::string::npos)
      << "a document read and written again without a view report drops \"editing\"";
}

TEST(RoundTrip, InvalidUtf8LoadsWithReplacementCharacters) {
  // The JSON is wrapped in a script call. The title holds a lone 0xFF and 0xC3 followed by '('
  // (not a continuation byte), so neither is valid UTF-8.
  const std::string text = std::string("zorvocustom.initUserMap({\"title\":\"a\xFF\xC3(b\"});");
  auto m = ReadDataFileBytes(QByteArray(text.data(), qsizetype(text.size())));
  ASSERT_TRUE(m);
  // Only the ends are checked, so any number of replacement characters for the bad bytes is
  // accepted.
  EXPECT_TRUE(m->Title.startsWith(QLatin1Char('a')));
  EXPECT_TRUE(m->Title.endsWith(QLatin1Char('b')));
  // What is written again is valid UTF-8 and reads back the same.
  const QByteArray again = DataFileBytes(*m, true);
  auto back = ReadDataFileBytes(again);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Title, m->Title);
}

TEST(RoundTrip, EmbeddedNulCharacterSurvives) {
  TktUserMap m;
  m.Title = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
  const QByteArray bytes = DataFileBytes(m, true);
  EXPECT_TRUE(bytes.contains("\"title\":\"a\\u0000b\""));
  auto back = ReadDataFileBytes(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Title, m.Title);
}

}  // namespace
