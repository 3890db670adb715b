#pragma once

#include <QString>
#include <vector>

#include "project/zip_archive.h"

class QFileDevice;

// The archive writer behind PackArchive and PackArchiveOver. Files are read once: their CRC is
// computed while they are read, deflating runs on all cores (one entry per task, written in
// order), and entries whose content is already compressed can be stored as they are.

struct TktZipWriteOptions {
  // Store pictures and archives (JPEG, PNG, GIF, WebP, ZIP) instead of deflating them again;
  // deflate gains nothing on them. Any entry that deflate would make larger is stored too.
  bool storeCompressed = true;
};

// Whether the archive fits the plain ZIP format this writer makes (no ZIP64): fewer than 65535
// entries and everything well below 4 GiB. Larger archives go to libzip.
bool FitsPlainZip(const std::vector<TktArchiveEntry>& entries);

// Writes the archive into `out`, an open, empty, seekable file that can also be read back
// through its handle (a QSaveFile or a QFile opened ReadWrite). Afterwards every byte is read
// back from the file and checked against the CRCs computed while writing: local headers, data
// and the central directory. False with the reason on any failure; `out` then holds garbage.
bool WriteZip(const std::vector<TktArchiveEntry>& entries, QFileDevice& out,
              const TktZipWriteOptions& options, QString* error, const TktArchiveProgress& progress);
