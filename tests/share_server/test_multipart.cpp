// The streaming form reader: the same parts whatever pieces the body arrives in, and every
// malformed body refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "multipart.h"

namespace {

// ended starts true, so a body with no parts counts as ended. onPartBegin sets it false and
// onPartEnd sets it back.
struct Seen {
  std::vector<std::string> names, filenames, bodies;
  bool ended = true;
};

// Feeds `body` in pieces of `piece` bytes; returns whether every Feed succeeded.
bool Read(const std::string& boundary, const std::string& body, std::size_t piece, Seen& seen, bool& done) {
  share::MultipartReader reader(boundary);
  // Each callback returns true to let the reader go on.
  reader.onPartBegin = [&](const share::MultipartReader::Part& part) {
    seen.names.push_back(part.name);
    seen.filenames.push_back(part.hasFilename ? part.filename : "-");
    seen.bodies.emplace_back();
    seen.ended = false;
    return true;
  };
  reader.onPartData = [&](const char* data, std::size_t size) {
    seen.bodies.back().append(data, size);
    return true;
  };
  reader.onPartEnd = [&] {
    seen.ended = true;
    return true;
  };
  // Only the last piece can be short, e.g. 10 bytes in pieces of 4 go as 4, 4 and 2.
  for (std::size_t at = 0; at < body.size(); at += piece)
    if (!reader.Feed(body.data() + at, std::min(piece, body.size() - at))) {
      done = false;
      return false;
    }
  done = reader.Done();
  return true;
}

// Each part is "--" plus the boundary, CRLF, its header lines, a blank line, the data and CRLF.
// The closing delimiter adds "--" after the boundary.
std::string Form(const std::string& boundary, const std::vector<std::pair<std::string, std::string>>& parts) {
  std::string body;
  for (const auto& [header, data] : parts) body += "--" + boundary + "\r\n" + header + "\r\n\r\n" + data + "\r\n";
  return body + "--" + boundary + "--\r\n";
}

}  // namespace

TEST(Multipart, BoundaryFromTheContentType) {
  // Matching is case-insensitive and takes quoted boundaries without their quotes. Other multipart
  // types, other media types, and missing or empty boundaries all give "".
  const std::pair<const char*, const char*> cases[] = {
      {"multipart/form-data; boundary=abc", "abc"},
      {"Multipart/Form-Data;boundary=\"a b:c\"", "a b:c"},
      {"multipart/form-data; charset=utf-8; boundary=----x", "----x"},
      {"multipart/mixed; boundary=abc", ""},
      {"text/plain", ""},
      {"multipart/form-data", ""},
      {"multipart/form-data; boundary=", ""},
  };
  for (const auto& [type, boundary] : cases) EXPECT_EQ(share::MultipartBoundary(type), boundary) << type;
  // 71 characters is one more than the 70 that RFC 2046 allows for a boundary, so it is refused.
  EXPECT_EQ(share::MultipartBoundary("multipart/form-data; boundary=" + std::string(71, 'x')), "");
}

TEST(Multipart, SamePartsWhateverThePieces) {
  const std::string boundary = "------------------------d74496d66958873e";
  // Data that contains near-boundaries, CRLFs and NUL bytes.
  std::string binary = "\r\n--" + boundary.substr(0, 10) + "\r\n\r\n";
  // The length is given because the NUL would end a C string early.
  binary += std::string("\0\x01\xff", 3);
  // Only one dash comes before the full boundary, so "\r\n-" plus the boundary is data and not a
  // delimiter.
  binary += "\r\n-" + boundary;
  const std::string body =
      "preamble ignored\r\n" +
      Form(boundary, {{"Content-Disposition: form-data; name=\"UploadId\"", "1234"},
                      {"Content-Disposition: form-data; name=\"UploadPath\"", "mapicons/a b.svg"},
                      {"Content-Disposition: form-data; name=\"UploadFile\"; filename=\"a b.svg\"\r\n"
                       "Content-Type: image/svg+xml",
                       binary},
                      {"Content-Disposition: form-data; name=\"Empty\"", ""}}) +
      "epilogue ignored";
  // Piece sizes go from single bytes up to the whole body in one Feed, so every delimiter and
  // header falls across a split in some run.
  for (std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7), std::size_t(41),
                            std::size_t(4096), body.size()}) {
    Seen seen;
    bool done = false;
    ASSERT_TRUE(Read(boundary, body, piece, seen, done)) << piece;
    EXPECT_TRUE(done) << piece;
    EXPECT_TRUE(seen.ended) << piece;
    EXPECT_EQ(seen.names, (std::vector<std::string>{"UploadId", "UploadPath", "UploadFile", "Empty"})) << piece;
    EXPECT_EQ(seen.filenames, (std::vector<std::string>{"-", "-", "a b.svg", "-"})) << piece;
    EXPECT_EQ(seen.bodies, (std::vector<std::string>{"1234", "mapicons/a b.svg", binary, ""})) << piece;
  }
}

TEST(Multipart, MalformedBodiesAreRefusedOrUnfinished) {
  const std::string b = "xyz";
  struct Case {
    const char* name;
    std::string body;
    bool feedOk;  // false: refused while reading; true: read but never finished
  };
  // feedOk true means every Feed succeeded but the closing delimiter never came. false means a
  // Feed refused the body.
  const Case cases[] = {
      {"no-closing-boundary", "--xyz\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n", true},
      {"no-boundary-at-all", "just some bytes", true},
      {"part-without-headers", "--xyz\r\n\r\ndata\r\n--xyz--", false},
      {"part-without-name", "--xyz\r\nContent-Disposition: form-data\r\n\r\nd\r\n--xyz--", false},
      {"not-form-data", "--xyz\r\nContent-Disposition: attachment; name=\"a\"\r\n\r\nd\r\n--xyz--", false},
      {"header-without-colon", "--xyz\r\nbroken header\r\n\r\nd\r\n--xyz--", false},
      {"garbage-after-boundary", "--xyzgarbage\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nd\r\n--xyz--",
       false},
      {"endless-headers", "--xyz\r\nX: " + std::string(9000, 'h'), false},
  };
  for (const Case& c : cases) {
    Seen seen;
    bool done = true;
    // Pieces of 5 bytes split the boundary "xyz" and its dashes across Feeds.
    const bool ok = Read(b, c.body, 5, seen, done);
    EXPECT_EQ(ok, c.feedOk) << c.name;
    // No malformed body may ever report Done, whether it was refused or left unfinished.
    EXPECT_FALSE(done) << c.name;
  }
}

TEST(Multipart, ACallbackStopsTheReader) {
  // One 10000-byte file part, of which only onPartData is watched.
  const std::string body = Form("b", {{"Content-Disposition: form-data; name=\"UploadFile\"; filename=\"x\"",
                                        std::string(10000, 'x')}});
  share::MultipartReader reader("b");
  std::size_t received = 0;
  reader.onPartData = [&](const char*, std::size_t size) {
    received += size;
    // Returns false once 100 bytes have arrived. With 64-byte Feeds, the reader stops within the
    // first few pieces.
    return received < 100;
  };
  bool stopped = false;
  for (std::size_t at = 0; at < body.size() && !stopped; at += 64)
    stopped = !reader.Feed(body.data() + at, std::min<std::size_t>(64, body.size() - at));
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(reader.Failed());
  // Well under 1000 bytes show the reader stopped soon after the callback refused, instead of
  // reading the rest of the 10000.
  EXPECT_LT(received, 1000u);
  // After a refusal the reader stays failed, and any later Feed is refused.
  EXPECT_FALSE(reader.Feed("more", 4));
}
