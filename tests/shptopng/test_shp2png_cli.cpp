// plotforge-cli shp2png: the installed command loads the converter beside it and reports
// through its messages and exit status.

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Result of one run; status stays -1 when the command does not finish in time.
struct CliRun {
  int status = -1;
  QString out, err;
};

// Runs the installed command with "shp2png" put before the given arguments and waits up to 120000
// ms; on a timeout it returns status -1 with empty texts, and both streams are read only after the
// process has ended.
CliRun cli(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(PF_INSTALL_DIR "/plotforge-cli"), QStringList{QStringLiteral("shp2png")} + args);
  CliRun r;
  if (!p.waitForFinished(120000)) return r;
  r.status = p.exitCode();
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// Shared world borders shapefile from the test data folder; the rendering test expects 246
// polygons from it.
const QString kWorld = QStringLiteral(PF_SHARED_DATA_DIR "/shapefiles/world_tm_borders.shp");

TEST(Shp2PngCli, RendersWithTheGivenSizeAndColours) {
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("world.png"));
  // The region colour is given as #RRGGBB text, and the picture must come out at exactly the width
  // and height asked for.
  const CliRun r = cli({kWorld, png, QStringLiteral("--width"), QStringLiteral("360"), QStringLiteral("--height"),
                     QStringLiteral("200"), QStringLiteral("--region"), QStringLiteral("#0000FF")});
  // On failure the command's error text is shown to explain the refusal.
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("246 shapes of type Polygon"))) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("Map image written"))) << r.out.toStdString();
  const QImage image(png);
  ASSERT_EQ(image.size(), QSize(360, 200));
  // Central Brazil, well inside one country.
  EXPECT_EQ(image.pixelColor(130, 107), QColor(0, 0, 255));
}

TEST(Shp2PngCli, RefusesBadArgumentsAndBadFiles) {
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("x.png"));
  struct Row {
    const char* fault;
    QStringList args;
    int status;
    const char* says;
  };
  // Argument faults end with status 2 and an unreadable file with status 1; no row may create the
  // picture, so the same path is checked afresh for each row.
  const Row rows[] = {
      {"width 0", {kWorld, png, QStringLiteral("--width"), QStringLiteral("0")}, 2, "The width parameter is invalid!"},
      {"width -5", {kWorld, png, QStringLiteral("--width"), QStringLiteral("-5")}, 2, "The width parameter is invalid!"},
      {"height abc", {kWorld, png, QStringLiteral("--height"), QStringLiteral("abc")}, 2, "The height parameter is invalid!"},
      {"colour without six digits", {kWorld, png, QStringLiteral("--border"), QStringLiteral("#FFF")}, 2, "#RRGGBB"},
      {"no output named", {kWorld}, 2, "Usage:"},
      {"not a shapefile", {QStringLiteral(PF_SHARED_DATA_DIR "/shapefiles/not_a_shapefile.shp"), png}, 1, "is not a shapefile"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    const CliRun r = cli(row.args);
    EXPECT_EQ(r.status, row.status);
    // Errors go to standard error, never to the output.
    EXPECT_TRUE(r.err.contains(QString::fromLatin1(row.says))) << (r.out + r.err).toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("Error"))) << r.out.toStdString();
    EXPECT_FALSE(QFile::exists(png));
  }
}

}  // namespace
