/*
 * Manages picture files in the project's media folder. The name helpers turn a chosen file's name
 * into a plain name that is not yet used there. CopyPictureIntoMedia first decodes the file to
 * prove it is a picture and then copies it. ResizeMediaPicture decodes, scales, encodes into
 * memory in the target's format and writes the file in one step, using EncodeGif, which drives
 * giflib through an in-memory write callback, for GIF. Each operation returns a TktMediaResult
 * whose Name is the file actually written.
 */
#include "dialogs/media_image.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <vector>

namespace {

// Extension keeps its dot: "a.b.png" gives ".png" and Base gives "a.b"; a name without a dot has
// an empty extension.
QString Extension(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}
QString Base(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

// The giflib write callback: UserData is the QByteArray passed to EGifOpen, and returning length
// reports every byte as written.
int WriteToByteArray(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

}  // namespace

QString MediaNameForChosenFile(const QString& path) {
  QString name = QFileInfo(path).fileName();
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    // A dot is kept except as the first character, so ".x" becomes "_x" and "my photo.png" becomes
    // "my_photo.png".
    const bool kept = c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ||
                      (c == QLatin1Char('.') && i > 0);
    // A character outside the Basic Multilingual Plane is two halves, each replaced.
    if (!kept || c.isSurrogate()) name[i] = QLatin1Char('_');
  }
  return name;
}

QString FreeMediaName(const QString& folder, const QString& name) {
  QString candidate = name;
  const QString base = Base(name), ext = Extension(name);
  // The counter has at least three digits: if "pic.png" exists, then "pic001.png", "pic002.png"
  // and so on; after 999 it grows to "pic1000.png".
  for (int counter = 1; QFileInfo::exists(folder + candidate); ++counter)
    candidate = base + QString::asprintf("%.3d", counter) + ext;
  return candidate;
}

QString ResizeStartName(const QString& name) {
  const QString base = Base(name);
  // E.g. "pic001.png" restarts from "pic.png", so the next free name is searched from the plain
  // base and gets a single counter; "abc.png" is kept because removing three characters would
  // leave an empty base.
  if (base.size() > 3) {
    bool isNumber = false;
    base.right(3).toInt(&isNumber);
    if (isNumber) return base.left(base.size() - 3) + Extension(name);
  }
  return name;
}

QImage ReadMediaPicture(const QString& path, QString* error) {
  QImageReader reader(path);
  // Applies the orientation stored in the file, so width and height are as displayed.
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull() && error)
    *error = QStringLiteral("Unable to read the picture %1 (%2).")
                 .arg(QFileInfo(path).fileName(), reader.errorString());
  return image;
}

TktMediaResult CopyPictureIntoMedia(const QString& source, const QString& mediaFolder) {
  TktMediaResult result;
  // Decoding comes first, so a file that is no picture is refused before any name is taken.
  if (ReadMediaPicture(source, &result.Error).isNull()) return result;
  const QString name = FreeMediaName(mediaFolder, MediaNameForChosenFile(source));
  // QFile::copy writes into a temporary file beside the target and renames it at the end.
  if (!QFile::copy(source, mediaFolder + name)) {
    result.Error = QStringLiteral("Unable to copy the picture into the media folder.");
    return result;
  }
  result.Ok = true;
  result.Name = name;
  return result;
}

bool EncodeGif(const QImage& source, QByteArray& out) {
  if (source.isNull()) return false;
  const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
  bool transparent = false;
  // A pixel with alpha below 128 counts as transparent.
  for (int y = 0; y < argb.height() && !transparent; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(row[x]) < 128) { transparent = true; break; }
  }
  // Palette of the opaque colours; one slot stays free for the transparent colour.
  QImage indexed = argb.convertToFormat(QImage::Format_RGB32)
                       .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
  // A full 256-colour palette leaves no index for transparency, so the picture is quantized again
  // to its first 255 colours.
  if (transparent && indexed.colorCount() > 255) {
    QList<QRgb> table = indexed.colorTable().mid(0, 255);
    indexed = argb.convertToFormat(QImage::Format_RGB32)
                  .convertToFormat(QImage::Format_Indexed8, table, Qt::DiffuseDither);
  }
  QList<QRgb> table = indexed.colorTable();
  if (table.isEmpty()) table << qRgb(0, 0, 0);
  const int transparentIndex = transparent ? int(table.size()) : -1;
  if (transparent) table << qRgb(0, 0, 0);
  int bits = 1;
  while ((1 << bits) < table.size()) ++bits;

  int error = 0;
  out.clear();
  GifFileType* gif = EGifOpen(&out, WriteToByteArray, &error);
  if (!gif) return false;
  bool ok = false;
  ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
  if (map) {
    for (int i = 0; i < (1 << bits); ++i) {
      const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
      map->Colors[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    // Selects GIF89a, which the transparency extension needs.
    EGifSetGifVersion(gif, true);
    ok = EGifPutScreenDesc(gif, argb.width(), argb.height(), bits, 0, map) == GIF_OK;
    if (ok && transparent) {
      GraphicsControlBlock gcb{};
      gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
      gcb.TransparentColor = transparentIndex;
      GifByteType ext[4];
      const size_t len = EGifGCBToExtension(&gcb, ext);
      ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, argb.width(), argb.height(), false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(size_t(argb.width()));
    for (int y = 0; ok && y < argb.height(); ++y) {
      const uchar* src = indexed.constScanLine(y);
      const QRgb* alpha = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      for (int x = 0; x < argb.width(); ++x)
        line[size_t(x)] = transparent && qAlpha(alpha[x]) < 128 ? GifPixelType(transparentIndex) : src[x];
      ok = EGifPutLine(gif, line.data(), argb.width()) == GIF_OK;
    }
    GifFreeMapObject(map);
  }
  // Closing flushes the output and frees the handle; a close failure also fails the encode.
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  return ok;
}

TktMediaResult ResizeMediaPicture(const QString& mediaFolder, const QString& name, int width,
                                  int height) {
  TktMediaResult result;
  // The 64-bit product guards against int overflow; e.g. 10000 × 6000 = 60,000,000 exceeds the
  // limit and is refused before the file is read.
  if (width <= 0 || height <= 0 || qint64(width) * height > kMaxResizePixels) {
    result.Error = QStringLiteral("Unable to resize the picture to %1 x %2 pixels.").arg(width).arg(height);
    return result;
  }
  const QImage image = ReadMediaPicture(mediaFolder + name, &result.Error);
  if (image.isNull()) return result;
  // Qt's smooth scaling averages every source pixel into the target (like a Fant filter) when
  // it shrinks, and interpolates when it grows.
  const QImage scaled = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (scaled.isNull()) {
    result.Error = QStringLiteral("Not enough memory to resize the picture.");
    return result;
  }

  // The new name keeps the source extension, which chooses the encoder below.
  const QString target = FreeMediaName(mediaFolder, ResizeStartName(name));
  const QString ext = Extension(target).toLower();
  QByteArray bytes;
  bool encoded = false;
  if (ext == QLatin1String(".gif")) {
    encoded = EncodeGif(scaled, bytes);
  } else {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg")) {
      // JPEG has no transparency: what was transparent shows white, as on the page.
      QImage flat(scaled.size(), QImage::Format_RGB32);
      flat.fill(Qt::white);
      QPainter(&flat).drawImage(0, 0, scaled);
      QImageWriter writer(&buffer, "jpg");
      // 95 keeps JPEG artefacts low at the cost of file size.
      writer.setQuality(95);
      encoded = writer.write(flat);
    } else if (ext == QLatin1String(".png")) {
      encoded = QImageWriter(&buffer, "png").write(scaled);
    } else {
      // Any other extension, e.g. ".bmp" or ".tif", is written as BMP data.
      encoded = QImageWriter(&buffer, "bmp").write(scaled);
    }
  }
  if (!encoded) {
    result.Error = QStringLiteral("Unable to write the resized picture.");
    return result;
  }
  QSaveFile file(mediaFolder + target);
  // A short write or failed commit leaves no new file; QSaveFile renames only on a successful
  // commit.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    result.Error = QStringLiteral("Unable to write the resized picture into the media folder.");
    return result;
  }
  result.Ok = true;
  result.Name = target;
  return result;
}
