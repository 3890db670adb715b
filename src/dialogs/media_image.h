#pragma once

#include <QImage>
#include <QString>

// Pictures of the project's media folder, used by infobox content blocks: free file names (a
// copied or resized picture never overwrites a file there), copying a chosen picture in, and
// scaling one into a new file of the same container format.

// The name a chosen file gets in the media folder before it is made free: blanks become "_",
// and so does every other character but letters, digits, "-", "_" and "." (and a leading "."),
// so that the name is plain text wherever a page writes it.
QString MediaNameForChosenFile(const QString& path);

// The first of name, base001.ext, base002.ext, ... that the folder (ending with "/") does not
// hold; base is the name without its extension.
QString FreeMediaName(const QString& folder, const QString& name);

// The name a resized copy starts from: a base of more than three characters whose last three
// characters read as an integer loses them, so that a counter is not added twice.
QString ResizeStartName(const QString& name);

// Reads a picture as the browser shows it (first frame, orientation applied). An empty
// picture and a message when it cannot be read.
QImage ReadMediaPicture(const QString& path, QString* error = nullptr);

struct TktMediaResult {
  bool Ok = false;
  QString Name;   // the file name written into the media folder
  QString Error;  // why nothing was written
};

// Copies a chosen picture into the media folder under a free name. Refuses (and copies nothing)
// when the file is no picture that can be read.
TktMediaResult CopyPictureIntoMedia(const QString& source, const QString& mediaFolder);

// Scales the picture `name` of the media folder to width x height with a high-quality
// (area-averaging) scaler and writes it under a free name into the same folder, in the format
// its extension says: JPEG (.jpg, .jpeg), PNG (.png), GIF (.gif, one frame) or BMP (any other).
// The file appears whole or not at all.
TktMediaResult ResizeMediaPicture(const QString& mediaFolder, const QString& name, int width,
                                  int height);

// Writes a picture as a one-frame GIF (at most 256 colours; a transparent colour when the
// picture has transparent pixels). False when it cannot be encoded.
bool EncodeGif(const QImage& image, QByteArray& out);

// The largest picture a resize may produce; bigger requests are refused.
constexpr qint64 kMaxResizePixels = 50'000'000;
