// Randomised damage to valid shapefiles: whatever the bytes, the converter returns, says why
// when it fails, and never leaves a picture behind a failure. Each case is fully determined by
// its 64-bit case number, so a case that ever broke the converter is kept below as a row.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <limits>

#include "shapefile_fixture.h"

namespace {

// splitmix64: the same sequence on every platform and standard library.
struct Random {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return n <= 0 ? 0 : int(next() % uint64_t(n)); }
};

struct Seed {
  QByteArray shp, shx;
};

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

std::vector<Seed> makeSeeds(const QTemporaryDir& dir) {
  std::vector<Seed> seeds;
  const QString data = QStringLiteral(PF_SHARED_DATA_DIR "/shapefiles/");
  for (const char* name : {"polygons_hole_multipart", "hole_ring_first", "points_with_nulls", "multipoints",
                           "null_line_in_middle", "polygonz_bad_header_length", "zero_padded_tail",
                           "ccw_outer_rings_no_fields"}) {
    const QString base = data + QString::fromLatin1(name);
    seeds.push_back({readAll(base + QStringLiteral(".shp")), readAll(base + QStringLiteral(".shx"))});
  }
  auto own = [&](const char* name, int type, const std::vector<Shape>& shapes) {
    const QString shp = WriteShapefile(dir.filePath(QString::fromLatin1(name)), type, shapes);
    seeds.push_back({readAll(shp), readAll(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".shx")))});
  };
  own("seed_poly", SHPT_POLYGON, {{SquareCW(0, 0, 10, 10), SquareCCW(2, 2, 4, 4)}, {}, {SquareCW(11, 0, 12, 3)}});
  own("seed_polyz", SHPT_POLYGONZ, {{SquareCW(0, 0, 5, 5)}, {SquareCW(6, 6, 9, 9), SquareCW(7, 7, 8, 8)}});
  own("seed_arcm", SHPT_ARCM, {{{{0, 0}, {3, 4}, {5, 1}}, {{1, 1}, {2, 2}}}});
  own("seed_point", SHPT_POINT, {{{{0, 0}}}, {}, {{{4, 2}}}});
  return seeds;
}

// Values that tend to find edges in lengths, counts and offsets.
constexpr uint32_t kInteresting32[] = {0u, 1u, 2u, 4u, 8u, 50u, 100u, 0x7Fu, 0xFFu, 0x7FFFu,
                                       0xFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu,
                                       1000000u, 50000000u};

void mutate(QByteArray& bytes, Random& rnd) {
  if (bytes.isEmpty()) return;
  switch (rnd.below(7)) {
    case 0:  // one random byte
      bytes[rnd.below(int(bytes.size()))] = char(rnd.next());
      break;
    case 1:
    case 2: {  // a telling 32-bit value, either byte order, usually inside a header
      const uint32_t v = kInteresting32[rnd.below(int(std::size(kInteresting32)))];
      const int span = rnd.below(2) ? qMin(int(bytes.size()), 200) : int(bytes.size());
      const int at = rnd.below(qMax(1, span - 3)) & ~3;
      const bool big = rnd.below(2);
      for (int i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = char(v >> (big ? 24 - 8 * i : 8 * i));
      break;
    }
    case 3: {  // a strange double where a coordinate or box may be
      const double values[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), 1e308, -1e308, 0.0, 1e-308};
      const double v = values[rnd.below(int(std::size(values)))];
      const int at = rnd.below(qMax(1, int(bytes.size()) - 8)) & ~3;
      if (at + 8 <= bytes.size()) memcpy(bytes.data() + at, &v, 8);
      break;
    }
    case 4:  // truncated
      bytes.truncate(rnd.below(int(bytes.size())));
      break;
    case 5: {  // junk bytes inserted between records
      QByteArray junk(4 * (1 + rnd.below(16)), Qt::Uninitialized);
      for (char& c : junk) c = char(rnd.next());
      bytes.insert(rnd.below(int(bytes.size())), junk);
      break;
    }
    case 6: {  // a stretch copied over another one
      const int len = 1 + rnd.below(32);
      const int from = rnd.below(int(bytes.size()));
      const int to = rnd.below(int(bytes.size()));
      const QByteArray piece = bytes.mid(from, len);
      for (int i = 0; i < piece.size() && to + i < bytes.size(); ++i) bytes[to + i] = piece[i];
      break;
    }
  }
}

class ShpToPngFuzz : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    seeds = makeSeeds(dir);
  }

  // Builds case number n, converts it and checks the outcome.
  Conversion runCase(uint64_t n) {
    Random rnd{n};
    const Seed& seed = seeds[size_t(rnd.below(int(seeds.size())))];
    QByteArray shp = seed.shp, shx = seed.shx;
    const int where = rnd.below(10);  // mostly the shapes, sometimes the index, sometimes both
    for (int m = 1 + rnd.below(4); m > 0; --m) {
      if (where < 6 || where == 9) mutate(shp, rnd);
      if (where >= 6) mutate(shx, rnd);
    }
    const QString shpPath = dir.filePath(QStringLiteral("f.shp"));
    const QString png = dir.filePath(QStringLiteral("f.png"));
    writeAll(shpPath, shp);
    writeAll(dir.filePath(QStringLiteral("f.shx")), shx);
    QFile::remove(png);

    const Conversion c = Convert(shpPath, png, 48, 32);
    EXPECT_FALSE(c.messages.isEmpty()) << "case " << n;
    if (c.messages.isEmpty()) return c;
    if (c.result == 0) {
      EXPECT_EQ(QImage(png).size(), QSize(48, 32)) << "case " << n;
    } else {
      EXPECT_TRUE(c.messages.last().startsWith(QStringLiteral("Error: "))) << "case " << n;
      EXPECT_FALSE(QFileInfo::exists(png)) << "case " << n;
    }
    return c;
  }

  QTemporaryDir dir;
  std::vector<Seed> seeds;
};

TEST_F(ShpToPngFuzz, RandomDamageNeverBreaksTheConverter) {
  // PF_FUZZ_CASES and PF_FUZZ_FIRST let a longer hunt run by hand; CTest runs a quick round.
  const int cases = qEnvironmentVariableIsSet("PF_FUZZ_CASES") ? qEnvironmentVariableIntValue("PF_FUZZ_CASES") : 5000;
  const uint64_t first = qEnvironmentVariableIsSet("PF_FUZZ_FIRST")
                             ? qgetenv("PF_FUZZ_FIRST").toULongLong()
                             : 0x5EED000000000000ull;
  for (int i = 0; i < cases; ++i) {
    runCase(first + uint64_t(i));
    if (HasFailure()) return;
  }
}

// Cases that once broke the converter or that show a fault class it must keep refusing, by
// case number, with what the converter must say.
TEST_F(ShpToPngFuzz, KeptCasesStayFixed) {
  struct Row {
    const char* fault;
    uint64_t n;
    const char* says;
  };
  const Row rows[] = {
      {"coordinates near 1e308 overflowed the fit and reached the painter as NaN",
       6840123409045657627ull, "too large or too small"},
      {"NaN coordinate in the first record", 6840123409045651567ull, "not a finite number"},
      {"NaN coordinate after a null record", 6840123409045651707ull, "not a finite number"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    const Conversion c = runCase(row.n);
    ASSERT_FALSE(c.messages.isEmpty());
    EXPECT_TRUE(c.messages.last().contains(QString::fromLatin1(row.says))) << c.messages.last().toStdString();
  }
}

}  // namespace
