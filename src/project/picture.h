#pragma once

#include <QString>

// The size of a background picture as the map page will show it (EXIF orientation applied).
struct TktPictureSize {
  int width = 0;
  int height = 0;
};

// Decodes the picture to make sure it can be shown, and gives its size. Pictures whose header
// claims more pixels than `maxPixels` are refused before any pixel memory is taken, so a few
// bytes claiming a gigantic frame cannot exhaust memory. False with the loader's reason.
bool ReadPictureSize(const QString& path, TktPictureSize& size, QString* error = nullptr,
                     qint64 maxPixels = qint64(64) * 1024 * 1024);

// Whether the file holds the whole picture. The JPEG decoder fills a picture cut short (an
// interrupted download) with grey and reports success, so ReadPictureSize accepts it and a
// project that already holds one still opens; a newly chosen picture is checked here as well.
// Such a JPEG ends without the end-of-image mark after its last scan.
bool PictureFileIsComplete(const QString& path, QString* reason = nullptr);
