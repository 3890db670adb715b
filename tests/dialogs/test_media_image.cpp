// Pictures of the media folder: free names, copying in, resizing real odd files in place.
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include "dialogs/media_image.h"

namespace {
// Sample pictures come from the shared data folder that the build passes in as PF_SHARED_DATA_DIR.
QString SharedImage(const QString& name) {
  return QStringLiteral(PF_SHARED_DATA_DIR "/images/") + name;
}
// Writes one byte and ignores a failed open. It is only used to take a name in the media folder.
QString Touch(const QString& path) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write("x");
  return path;
}
// Mean colour of the opaque pixels, to see that a resize keeps the look.
QColor MeanColor(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  double r = 0, g = 0, b = 0, n = 0;
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb c = argb.pixel(x, y);
      // Pixels with alpha below 128 are skipped, so the hidden colour of transparent areas does
      // not move the mean.
      if (qAlpha(c) < 128) continue;
      r += qRed(c); g += qGreen(c); b += qBlue(c); ++n;
    }
  // An image with no opaque pixel gives transparent black instead of dividing by zero.
  if (n == 0) return QColor(0, 0, 0, 0);
  return QColor(int(r / n), int(g / n), int(b / n));
}
}  // namespace

class TestMediaImage : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Spaces in a chosen file's name become underscores. Copying the same source a second time finds
  // that name taken and adds the counter 001, so "a b.png" becomes "a_b.png" and then
  // "a_b001.png". The copy keeps the source's byte size.
  void chosenNamesBecomeFree() {
    QTemporaryDir media;
    const QString folder = media.path() + QLatin1Char('/');
    QCOMPARE(MediaNameForChosenFile(QStringLiteral("/home/u/my photo 1.jpg")), QStringLiteral("my_photo_1.jpg"));
    const QString source = media.filePath(QStringLiteral("src/a b.png"));
    QDir().mkpath(media.filePath(QStringLiteral("src")));
    QVERIFY(QFile::copy(SharedImage(QStringLiteral("png_gray_alpha8.png")), source));
    const TktMediaResult first = CopyPictureIntoMedia(source, folder);
    const TktMediaResult second = CopyPictureIntoMedia(source, folder);
    QVERIFY(first.Ok && second.Ok);
    QCOMPARE(first.Name, QStringLiteral("a_b.png"));
    QCOMPARE(second.Name, QStringLiteral("a_b001.png"));
    QCOMPARE(QFile(folder + second.Name).size(), QFile(source).size());
  }

  // The counter is three trailing digits, and it is removed only when the name before the
  // extension is longer than three characters. So "123" keeps its digits, "x123" becomes "x", and
  // "scan2024" loses only "024".
  void resizeStartsFromTheNameWithoutCounter_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("start");
    QTest::newRow("counter dropped") << "a_b001.png" << "a_b.png";
    QTest::newRow("short base keeps its digits") << "123.png" << "123.png";
    QTest::newRow("base of four keeps a letter") << "x123.gif" << "x.gif";
    QTest::newRow("no counter") << "photo.jpg" << "photo.jpg";
    QTest::newRow("no extension") << "scan2024" << "scan2";
  }
  void resizeStartsFromTheNameWithoutCounter() {
    QFETCH(QString, name);
    QFETCH(QString, start);
    QCOMPARE(ResizeStartName(name), start);
  }

  // The resize starts from "a_b.png". That name is taken, and so is "a_b001.png", the source
  // itself, so the result lands on the next free counter, "a_b002.png". It is read back at the
  // asked 16 by 8.
  void resizeTriesTheBaseThenCounters() {
    QTemporaryDir media;
    const QString folder = media.path() + QLatin1Char('/');
    QVERIFY(QFile::copy(SharedImage(QStringLiteral("png_palette_trns.png")), folder + "a_b001.png"));
    Touch(folder + "a_b.png");
    const TktMediaResult r = ResizeMediaPicture(folder, QStringLiteral("a_b001.png"), 16, 8);
    QVERIFY2(r.Ok, qPrintable(r.Error));
    QCOMPARE(r.Name, QStringLiteral("a_b002.png"));
    QCOMPARE(QImageReader(folder + r.Name).size(), QSize(16, 8));
  }

  // Every odd real picture: a resized file that opens with the asked size, in the container
  // its extension names, and looks like the original; or a clear refusal that writes nothing.
  void resizesRealPictures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("readable");
    QTest::newRow("palette with transparency") << "png_palette_trns.png" << true;
    QTest::newRow("16-bit rgba") << "png_16bit_rgba.png" << true;
    QTest::newRow("grey with alpha") << "png_gray_alpha8.png" << true;
    QTest::newRow("interlaced") << "png_interlaced_adam7_rgba8.png" << true;
    QTest::newRow("cmyk jpeg") << "jpeg_cmyk.jpg" << true;
    QTest::newRow("progressive jpeg") << "jpeg_progressive.jpg" << true;
    QTest::newRow("exif orientation") << "jpeg_exif_orientation8_2x1.jpg" << true;
    QTest::newRow("animated gif") << "gif_animated_42frames.gif" << true;
    QTest::newRow("transparent gif") << "gif_transparent.gif" << true;
    QTest::newRow("12-bit jpeg") << "jpeg_12bit.jpg" << false;
    QTest::newRow("huge gif dimensions") << "gif_huge_dimensions.gif" << false;
    QTest::newRow("huge png chunk") << "png_huge_chunk_length.png" << false;
  }
  void resizesRealPictures() {
    QFETCH(QString, file);
    QFETCH(bool, readable);
    QTemporaryDir media;
    const QString folder = media.path() + QLatin1Char('/');
    const TktMediaResult copied = CopyPictureIntoMedia(SharedImage(file), folder);
    if (!readable) {
      QVERIFY(!copied.Ok);
      QVERIFY(copied.Error.contains(file));
      // A refusal leaves the media folder empty, hidden files included, so no partial or temporary
      // file remains.
      QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
      return;
    }
    QVERIFY2(copied.Ok, qPrintable(copied.Error));
    const QImage original = ReadMediaPicture(folder + copied.Name);
    // The asked size stays above zero even for one-pixel pictures. For example, a 40 by 30 picture
    // is asked to become 21 by 21, since 40/2+1 = 21 and 30*2/3+1 = 21.
    const QSize asked(original.width() / 2 + 1, original.height() * 2 / 3 + 1);
    const TktMediaResult r = ResizeMediaPicture(folder, copied.Name, asked.width(), asked.height());
    QVERIFY2(r.Ok, qPrintable(r.Error));
    // The resize writes a new name beside the copied picture and leaves that picture in place.
    QVERIFY(r.Name != copied.Name);
    QCOMPARE(QFileInfo(r.Name).suffix(), QFileInfo(file).suffix());
    QImageReader reader(folder + r.Name);
    // Qt's reader names the JPEG container "jpeg", while PNG and GIF match their extension. The
    // check therefore maps only "jpg".
    QCOMPARE(QString::fromLatin1(reader.format()), QFileInfo(file).suffix() == "jpg" ? QStringLiteral("jpeg") : QFileInfo(file).suffix());
    const QImage resized = reader.read();
    QCOMPARE(resized.size(), asked);
    const QColor before = MeanColor(original), after = MeanColor(resized);
    // Each channel of the mean colour must stay within 40 of the original's.
    QVERIFY2(qAbs(before.red() - after.red()) < 40 && qAbs(before.green() - after.green()) < 40 &&
                 qAbs(before.blue() - after.blue()) < 40,
             qPrintable(QStringLiteral("%1 became %2").arg(before.name(), after.name())));
    // JPEG carries no alpha, so only other formats compare whether the top-left pixel is
    // transparent before and after.
    if (original.hasAlphaChannel() && QFileInfo(file).suffix() != "jpg") {
      const bool clearBefore = original.convertToFormat(QImage::Format_ARGB32).pixelColor(0, 0).alpha() < 128;
      const bool clearAfter = resized.convertToFormat(QImage::Format_ARGB32).pixelColor(0, 0).alpha() < 128;
      QCOMPARE(clearAfter, clearBefore);
    }
    // Only the two pictures are left: no temporary files.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
  }

  // ".dat" names no picture format, so the resized file keeps that extension with a counter but is
  // written as BMP, whose bytes begin with "BM".
  void otherExtensionsAreWrittenAsBmp() {
    QTemporaryDir media;
    const QString folder = media.path() + QLatin1Char('/');
    QVERIFY(QFile::copy(SharedImage(QStringLiteral("png_gray_alpha8.png")), folder + "pic.dat"));
    const TktMediaResult r = ResizeMediaPicture(folder, QStringLiteral("pic.dat"), 5, 5);
    QVERIFY2(r.Ok, qPrintable(r.Error));
    QCOMPARE(r.Name, QStringLiteral("pic001.dat"));
    QFile f(folder + r.Name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(2), QByteArray("BM"));
  }

  // A zero width, and 100000 by 100000 (ten billion pixels), must both be refused.
  void refusalsWriteNothing_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("zero width") << 0 << 10;
    QTest::newRow("beyond the pixel limit") << 100000 << 100000;
  }
  void refusalsWriteNothing() {
    QFETCH(int, width);
    QFETCH(int, height);
    QTemporaryDir media;
    const QString folder = media.path() + QLatin1Char('/');
    QVERIFY(QFile::copy(SharedImage(QStringLiteral("gif_transparent.gif")), folder + "t.gif"));
    const TktMediaResult r = ResizeMediaPicture(folder, QStringLiteral("t.gif"), width, height);
    QVERIFY(!r.Ok);
    QVERIFY(!r.Error.isEmpty());
    // After a refusal only the original "t.gif" is left in the folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"t.gif"});
  }

  void missingPictureIsRefused() {
    QTemporaryDir media;
    // A picture that does not exist gives an error naming it.
    const TktMediaResult r = ResizeMediaPicture(media.path() + "/", QStringLiteral("gone.png"), 5, 5);
    QVERIFY(!r.Ok);
    QVERIFY(r.Error.contains("gone.png"));
  }
};

QTEST_GUILESS_MAIN(TestMediaImage)
#include "test_media_image.moc"
