/*
 * Exposes the converter as one C function that checks its arguments, reads the shapefile, paints
 * it and writes the PNG, reporting through the caller's callback. Progress runs from 0 to 45 while
 * reading and from 45 to 90 while painting, each stage's 0..100 scaled into its band; it reaches
 * 90 when writing starts and 100 once the picture is in place. Reporter remembers the last
 * percent, so messages and failures carry the current stage, and each failure returns a nonzero
 * code after an "Error: " line. Exceptions are caught before they can cross the C boundary, and
 * the output appears only when a finished temporary file is renamed.
 */
#include "shp_to_png.h"

#include <QFileInfo>
#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cmath>

#include "png_writer.h"
#include "shape_painter.h"
#include "shape_reader.h"

namespace {

// Large enough for print-size maps, small enough that the picture (4 bytes a pixel) fits in
// memory without trouble.
constexpr int kMaxSide = 16384;
// At 4 bytes a pixel this caps the picture at 512 MiB: 16384 x 8192 is allowed, 16384 x 16384 is
// refused.
constexpr qint64 kMaxPixels = 128LL * 1024 * 1024;

class Reporter {
 public:
  // The callback may be null; the percent is still tracked so that later failures report it.
  explicit Reporter(ShpToPngProgress callback) : m_callback(callback) {}
  void say(int percent, const QString& message) {
    m_percent = percent;
    if (!m_callback) return;
    const QByteArray text = message.toUtf8();
    // An empty message is passed as null, as the callback's contract allows; text stays alive
    // until the call returns.
    m_callback(0, percent, 0, message.isEmpty() ? nullptr : text.constData(), 0);
  }
  void percent(int percent) {
    // Repeats are dropped because the scaled stage percents often round to the same value.
    if (percent == m_percent) return;
    say(percent, QString());
  }
  int fail(int code, const QString& reason) {
    // Sent at the current percent, not reset, so the caller sees where the conversion stopped.
    say(m_percent, QStringLiteral("Error: ") + reason);
    return code;
  }
  int current() const { return m_percent; }

 private:
  ShpToPngProgress m_callback;
  int m_percent = 0;
};

QColor fromRgb(uint32_t value) {
  // Only the low three bytes are used; the top byte is ignored and the colour comes out opaque.
  return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

}  // namespace

extern "C" int32_t ConvertShapeToPng(int32_t reserved, const char* shpPath, const char* pngPath,
                                     int32_t width, int32_t height, double lineWidth,
                                     uint32_t regionColor, uint32_t borderColor,
                                     int32_t* shapesDrawn, int32_t* shapesSkipped,
                                     ShpToPngProgress progress) {
  Reporter report(progress);
  // Zeroed first so that any failure leaves both counts at 0.
  if (shapesDrawn) *shapesDrawn = 0;
  if (shapesSkipped) *shapesSkipped = 0;
  try {
    if (reserved != 0) return report.fail(SHPTOPNG_BAD_ARGUMENT, QStringLiteral("The first argument must be 0."));
    if (!shpPath || !*shpPath) return report.fail(SHPTOPNG_BAD_ARGUMENT, QStringLiteral("No shapefile was given."));
    if (!pngPath || !*pngPath) return report.fail(SHPTOPNG_BAD_ARGUMENT, QStringLiteral("No output file was given."));
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        qint64(width) * height > kMaxPixels)
      return report.fail(SHPTOPNG_BAD_ARGUMENT,
                         QStringLiteral("The picture size %1 x %2 is not possible (1 to %3 pixels a side).")
                             .arg(width).arg(height).arg(kMaxSide));
    if (!std::isfinite(lineWidth) || lineWidth < 0 || lineWidth > 64)
      return report.fail(SHPTOPNG_BAD_ARGUMENT, QStringLiteral("The line width must be between 0 and 64 pixels."));

    const QByteArray input(shpPath);
    const QString inputName = QFileInfo(QString::fromUtf8(input)).fileName();
    report.say(0, QStringLiteral("Opening shapefile %1").arg(inputName));

    ShapeSet set;
    QString error;
    // Reading fills 0 to 45: the reader's 100 percent is reported as 45.
    if (!ReadShapeSet(input, set, error, [&](int p) { report.percent(p * 45 / 100); }))
      return report.fail(SHPTOPNG_BAD_INPUT, error);
    report.say(report.current(), QStringLiteral("%1 shapes of type %2").arg(set.recordCount).arg(set.typeName));
    if (set.nullCount > 0)
      report.say(report.current(), QStringLiteral("%1 empty shapes passed over").arg(set.nullCount));
    if (set.records.empty())
      return report.fail(SHPTOPNG_NOTHING_TO_DRAW, QStringLiteral("%1 has no shapes to draw.").arg(inputName));
    // There is nothing to fit only when both axes are flat; a single horizontal or vertical line
    // still has one axis to scale along.
    if (set.maxX - set.minX <= 0 && set.maxY - set.minY <= 0)
      return report.fail(SHPTOPNG_NOTHING_TO_DRAW,
                         QStringLiteral("The shapes of %1 all lie on one spot; there is no extent to fit into the picture.")
                             .arg(inputName));

    // Checked before the picture buffer is allocated.
    if (!ExtentFitsAPicture(set, width, height))
      return report.fail(SHPTOPNG_BAD_INPUT,
                         QStringLiteral("The extent of the shapes in %1 is too large or too small to be drawn.").arg(inputName));

    report.say(45, QStringLiteral("Drawing %1 shapes into %2 x %3 pixels").arg(set.records.size()).arg(width).arg(height));
    const ShapeStyle style{fromRgb(regionColor), fromRgb(borderColor), lineWidth};
    // Painting fills 45 to 90: 50 percent of painting is reported as 45 + 22 = 67.
    const QImage image = PaintShapeSet(set, width, height, style, [&](int p) { report.percent(45 + p * 45 / 100); });
    if (image.isNull())
      return report.fail(SHPTOPNG_WRITE_FAILED, QStringLiteral("There is not enough memory for a %1 x %2 picture.").arg(width).arg(height));

    // Written beside the target and renamed at the end, so a failure never leaves half a
    // picture under the output name.
    const QString output = QString::fromUtf8(pngPath);
    report.say(90, QStringLiteral("Writing PNG picture %1").arg(QFileInfo(output).fileName()));
    // The six X characters are replaced by random ones, and the file sits in the target's
    // directory, so the rename below stays on one file system; any failing return deletes it when
    // the QTemporaryFile is destroyed.
    QTemporaryFile file(output + QStringLiteral(".XXXXXX"));
    if (!file.open())
      return report.fail(SHPTOPNG_WRITE_FAILED, QStringLiteral("%1 cannot be written: %2").arg(output, file.errorString()));
    QString writeError;
    if (!WriteMapPng(image, file, writeError) || !file.flush())
      return report.fail(SHPTOPNG_WRITE_FAILED, QStringLiteral("%1 cannot be written: %2").arg(output, writeError));
    file.close();
    // QTemporaryFile creates its file readable by the owner only; this also gives group and others
    // read access to the picture.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    // rename() replaces an existing picture in one step, which QFile::rename does not.
    if (::rename(QFile::encodeName(file.fileName()).constData(), pngPath) != 0)
      return report.fail(SHPTOPNG_WRITE_FAILED, QStringLiteral("%1 cannot be written: %2").arg(output, QString::fromLocal8Bit(strerror(errno))));
    // Turned off once the rename has succeeded, so that nothing is removed at destruction.
    file.setAutoRemove(false);
    if (shapesDrawn) *shapesDrawn = int32_t(set.records.size());
    // Both counts are filled in only on success.
    if (shapesSkipped) *shapesSkipped = set.nullCount;
    report.say(100, QStringLiteral("Map image written: %1 (%2 x %3 pixels)").arg(QFileInfo(output).fileName()).arg(width).arg(height));
    return SHPTOPNG_OK;
  } catch (const std::bad_alloc&) {
    // Allocations while reading, painting or writing can throw; all of them are reported here as
    // lack of memory.
    return report.fail(SHPTOPNG_BAD_INPUT, QStringLiteral("There is not enough memory to read this shapefile."));
  } catch (...) {
    return report.fail(SHPTOPNG_BAD_INPUT, QStringLiteral("The shapefile could not be converted."));
  }
}
