#pragma once

#include <QString>

class QImage;
class QIODevice;

// Writes the picture as an 8-bit RGBA PNG. Map pictures are mostly flat colour, so each row is
// stored with the "Sub" filter and compressed with zlib's run-length strategy: several times
// faster than a general-purpose PNG writer, at a similar size for such pictures.
bool WriteMapPng(const QImage& image, QIODevice& device, QString& error);
