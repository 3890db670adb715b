/*
 * Reads a shapefile and its index through shapelib into a ShapeSet, checking each step so that a
 * damaged file fails with a one-line reason. ReadShapeSet first checks both 100-byte headers and
 * the record counts they imply. It then opens the .shp through shapelib's hook table, which points
 * at the in-memory file functions when both files are at most 512 MiB. Each drawable record is
 * flattened into consecutive parts and points while the extent grows. The thread-local
 * g_shapelibError is cleared before shapelib calls and read after a failure, so a message from an
 * earlier call does not end up in a report.
 */
#include "shape_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <shapefil.h>

namespace {

// Shapelib reports through a plain function pointer; keep its last word for our message.
thread_local QString g_shapelibError;
void rememberShapelibError(const char* message) {
  // Trimmed so that it fits inside a one-line message.
  g_shapelibError = QString::fromUtf8(message).trimmed();
}

QString fileNameOf(const QByteArray& path) { return QFileInfo(QString::fromUtf8(path)).fileName(); }

struct TypeInfo {
  int code;
  const char* name;
  ShapeKind kind;
};
// Maps each supported type code to the name reported to the caller and to how its records are
// drawn; MultiPatch and null have no entry, so typeInfo returns null for them.
constexpr TypeInfo kTypes[] = {
    {SHPT_POINT, "Point", ShapeKind::Point},           {SHPT_ARC, "PolyLine", ShapeKind::Line},
    {SHPT_POLYGON, "Polygon", ShapeKind::Polygon},     {SHPT_MULTIPOINT, "MultiPoint", ShapeKind::Point},
    {SHPT_POINTZ, "PointZ", ShapeKind::Point},         {SHPT_ARCZ, "PolyLineZ", ShapeKind::Line},
    {SHPT_POLYGONZ, "PolygonZ", ShapeKind::Polygon},   {SHPT_MULTIPOINTZ, "MultiPointZ", ShapeKind::Point},
    {SHPT_POINTM, "PointM", ShapeKind::Point},         {SHPT_ARCM, "PolyLineM", ShapeKind::Line},
    {SHPT_POLYGONM, "PolygonM", ShapeKind::Polygon},   {SHPT_MULTIPOINTM, "MultiPointM", ShapeKind::Point},
};

const TypeInfo* typeInfo(int code) {
  for (const TypeInfo& t : kTypes)
    if (t.code == code) return &t;
  return nullptr;
}

// The companion index: same name with ".shx", or ".SHX" beside an upper-case ".SHP".
QByteArray indexPathFor(const QByteArray& shpPath) {
  // dot > slash accepts only a dot in the file name itself: in "maps/v1.2/roads" the dot lies
  // before the last slash, so the whole path is kept as the base.
  const int dot = shpPath.lastIndexOf('.');
  const int slash = shpPath.lastIndexOf('/');
  const QByteArray base = dot > slash ? shpPath.left(dot) : shpPath;
  const QByteArray lower = base + ".shx";
  if (QFileInfo::exists(QString::fromUtf8(lower))) return lower;
  const QByteArray upper = base + ".SHX";
  if (QFileInfo::exists(QString::fromUtf8(upper))) return upper;
  // When neither exists, the lower-case name is returned so that readHeader reports that index as
  // missing.
  return lower;
}

// Reads the fixed 100-byte header shared by .shp and .shx; checks the file code and version.
bool readHeader(const QByteArray& path, const QString& what, QByteArray& header, qint64& size,
                QString& error) {
  const QString name = fileNameOf(path);
  QFile file(QString::fromUtf8(path));
  if (!file.exists()) {
    error = QStringLiteral("The %1 %2 is missing.").arg(what, name);
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("The %1 %2 cannot be opened.").arg(what, name);
    return false;
  }
  size = file.size();
  if (size == 0) {
    error = QStringLiteral("The %1 %2 is empty.").arg(what, name);
    return false;
  }
  header = file.read(100);
  if (header.size() < 100) {
    error = QStringLiteral("The %1 %2 is too short to be a shapefile (%3 bytes).").arg(what, name).arg(size);
    return false;
  }
  const auto* h = reinterpret_cast<const uchar*>(header.constData());
  // The file code is stored big-endian at byte 0 and the version little-endian at byte 28, so each
  // is read with its own byte order.
  if (qFromBigEndian<qint32>(h) != 9994 || qFromLittleEndian<qint32>(h + 28) != 1000) {
    error = QStringLiteral("%1 is not a shapefile (its header is wrong).").arg(name);
    return false;
  }
  return true;
}

// Shapelib reads each record with a seek and a small read; serving the files from memory
// spares a system call per record, which is most of the reading time of large files.
constexpr qint64 kMaxInMemory = 512LL * 1024 * 1024;

// One whole file in memory with a read position; memoryOpen creates it and memoryClose deletes it
// when shapelib closes the handle.
struct MemoryFile {
  QByteArray data;
  qint64 pos = 0;
};

SAFile memoryOpen(const char* filename, const char* access) {
  // Only reading is served: any write, append or update mode fails as a failed open would.
  if (std::strpbrk(access, "wa+")) return nullptr;
  QFile file(QFile::decodeName(filename));
  // A file that has grown past the limit since its size was checked is refused here.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxInMemory) return nullptr;
  auto* m = new MemoryFile{file.readAll(), 0};
  return reinterpret_cast<SAFile>(m);
}
SAOffset memoryRead(void* p, SAOffset size, SAOffset nmemb, SAFile file) {
  auto* m = reinterpret_cast<MemoryFile*>(file);
  // Reading at or past the end yields 0 items, as fread does at end of file.
  if (size == 0 || m->pos >= m->data.size()) return 0;
  const SAOffset left = SAOffset(m->data.size() - m->pos);
  // Only whole items are copied. Example: size 8, nmemb 10, 20 bytes left: items = min(10, 2) = 2,
  // so 16 bytes are copied and the last 4 stay unread.
  const SAOffset items = std::min(nmemb, left / size);
  std::memcpy(p, m->data.constData() + m->pos, items * size);
  m->pos += qint64(items * size);
  return items;
}
SAOffset memoryWrite(void*, SAOffset, SAOffset, SAFile) { return 0; }
SAOffset memorySeek(SAFile file, SAOffset offset, int whence) {
  auto* m = reinterpret_cast<MemoryFile*>(file);
  // SEEK_SET, and any other whence, counts from 0.
  const qint64 base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->data.size() : 0;
  const qint64 target = base + qint64(offset);
  // A position past the end is accepted and later reads return 0; only a negative target or an
  // offset above four times the in-memory limit fails, with -1.
  if (offset > SAOffset(kMaxInMemory) * 4 || target < 0) return SAOffset(-1);
  m->pos = target;
  return 0;
}
SAOffset memoryTell(SAFile file) { return SAOffset(reinterpret_cast<MemoryFile*>(file)->pos); }
int memoryFlush(SAFile) { return 0; }
int memoryClose(SAFile file) {
  delete reinterpret_cast<MemoryFile*>(file);
  return 0;
}
// Writing and removing always fail, since these hooks are installed only for reading.
int memoryRemove(const char*) { return -1; }

// Lets unique_ptr close the shapelib handle and free each object on every return path, the early
// error returns included.
struct ShpCloser {
  void operator()(SHPInfo* h) const { SHPClose(h); }
};
struct ObjectDestroyer {
  void operator()(SHPObject* o) const { SHPDestroyObject(o); }
};

}  // namespace

bool ReadShapeSet(const QByteArray& shpPath, ShapeSet& set, QString& error,
                  const std::function<void(int percent)>& progress) {
  // Cleared first so that nothing from an earlier read mixes with this file's records; on failure
  // the set keeps whatever was read so far.
  set = ShapeSet{};
  const QString name = fileNameOf(shpPath);

  QByteArray shpHeader;
  qint64 shpSize = 0;
  if (!readHeader(shpPath, QStringLiteral("shapefile"), shpHeader, shpSize, error)) return false;
  // The shape type is stored little-endian at byte 32 of the .shp header, and every non-null
  // record below must match it.
  const int fileType = qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(shpHeader.constData()) + 32);
  const TypeInfo* info = typeInfo(fileType);
  if (!info) {
    error = fileType == SHPT_MULTIPATCH
                ? QStringLiteral("%1 holds MultiPatch shapes, which cannot be drawn as a map.").arg(name)
                : QStringLiteral("%1 has the unsupported shape type %2.").arg(name).arg(fileType);
    return false;
  }

  // The index tells shapelib how many records there are; a damaged one must not make it
  // allocate for millions of records that the file cannot hold.
  const QByteArray shxPath = indexPathFor(shpPath);
  QByteArray shxHeader;
  qint64 shxSize = 0;
  if (!readHeader(shxPath, QStringLiteral("index file"), shxHeader, shxSize, error)) return false;
  // Byte 24 holds the file length in 16-bit words, big-endian, and each index entry is 8 bytes
  // after the 100-byte header. Example: 550 words is 1100 bytes, which claims (1100 - 100) / 8 =
  // 125 records.
  const qint64 claimedWords = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(shxHeader.constData()) + 24);
  const qint64 claimed = (claimedWords * 2 - 100) / 8;
  const qint64 held = (shxSize - 100) / 8;
  // A length below the header size also counts as damaged; claimed is negative then, so the
  // message shows 0.
  if (claimedWords * 2 < 100 || claimed > held) {
    error = QStringLiteral("The index file %1 claims %2 records but holds only %3; it is truncated or damaged.")
                .arg(fileNameOf(shxPath))
                .arg(qMax<qint64>(claimed, 0))
                .arg(held);
    return false;
  }
  // Every record takes at least 12 bytes in the .shp (header and shape type).
  if (claimed > (shpSize - 100) / 12) {
    // Example: a .shp of 1300 bytes can hold at most (1300 - 100) / 12 = 100 records.
    error = QStringLiteral("%1 is too short for the %2 records its index lists; it is truncated.")
                .arg(name)
                .arg(claimed);
    return false;
  }

  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.Error = rememberShapelibError;
  // The memory hooks are used only when both files are within the limit; otherwise shapelib reads
  // from disk through its default hooks.
  if (shpSize <= kMaxInMemory && shxSize <= kMaxInMemory) {
    hooks.FOpen = memoryOpen;
    hooks.FRead = memoryRead;
    hooks.FWrite = memoryWrite;
    hooks.FSeek = memorySeek;
    hooks.FTell = memoryTell;
    hooks.FFlush = memoryFlush;
    hooks.FClose = memoryClose;
    hooks.Remove = memoryRemove;
  }
  // Cleared so that the message after a failed open comes from this call alone.
  g_shapelibError.clear();
  std::unique_ptr<SHPInfo, ShpCloser> shp(SHPOpenLL(shpPath.constData(), "rb", &hooks));
  if (!shp) {
    error = QStringLiteral("%1 cannot be read%2").arg(name,
        g_shapelibError.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + g_shapelibError);
    return false;
  }
  // Reuses one object's buffers from record to record instead of allocating each anew.
  SHPSetFastModeReadObject(shp.get(), 1);
  int count = 0;
  int type = 0;
  SHPGetInfo(shp.get(), &count, &type, nullptr, nullptr);
  set.kind = info->kind;
  set.typeName = QString::fromLatin1(info->name);
  set.recordCount = count;

  // Each point takes 16 bytes in the file: an upper bound that spares regrowing the vector.
  set.points.reserve(size_t(std::min<qint64>(shpSize / 16, 16LL * 1024 * 1024)));
  // Marks that no point has been read yet, so the extent starts from the first real point instead
  // of the zeros a new ShapeSet holds.
  bool first = true;
  int lastPercent = -1;
  for (int i = 0; i < count; ++i) {
    g_shapelibError.clear();
    std::unique_ptr<SHPObject, ObjectDestroyer> obj(SHPReadObject(shp.get(), i));
    if (!obj) {
      error = QStringLiteral("Shape %1 of %2 cannot be read; the file is truncated or damaged%3")
                  .arg(i + 1).arg(count)
                  .arg(g_shapelibError.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (") + g_shapelibError + QStringLiteral(")."));
      return false;
    }
    // Null records are counted and skipped; they add nothing to records, parts or points.
    if (obj->nSHPType == SHPT_NULL) {
      ++set.nullCount;
      continue;
    }
    if (obj->nSHPType != fileType) {
      error = QStringLiteral("Shape %1 has shape type %2 in a file of %3 shapes; the file is damaged.")
                  .arg(i + 1).arg(obj->nSHPType).arg(set.typeName);
      return false;
    }
    if (obj->nVertices <= 0) {
      ++set.nullCount;  // an empty shape draws nothing, like a null one
      continue;
    }
    ShapeRecord record;
    // This record's parts are appended next, so they are set.parts[firstPart] to
    // set.parts[firstPart + partCount - 1].
    record.firstPart = int(set.parts.size());
    // Point and MultiPoint records become one part holding all their vertices; a line or polygon
    // with no part list is read as one part.
    const int partCount = info->kind == ShapeKind::Point ? 1 : qMax(obj->nParts, 1);
    for (int p = 0; p < partCount; ++p) {
      const int begin = (info->kind == ShapeKind::Point || obj->nParts == 0) ? 0 : obj->panPartStart[p];
      // The last part runs to nVertices, and each other part ends where the next begins. Example:
      // nVertices 10 and part starts {0, 4} give the parts [0, 4) and [4, 10).
      const int end = (info->kind == ShapeKind::Point || p + 1 >= obj->nParts) ? obj->nVertices
                                                                                : obj->panPartStart[p + 1];
      // The part starts come from the file, so their bounds are checked before any vertex is read.
      if (begin < 0 || end > obj->nVertices || begin > end) {
        error = QStringLiteral("Shape %1 has a damaged part list.").arg(i + 1);
        return false;
      }
      // An empty part is dropped and does not count toward the record's parts.
      if (begin == end) continue;
      ShapePart part;
      part.firstPoint = int(set.points.size());
      part.pointCount = end - begin;
      for (int v = begin; v < end; ++v) {
        const double x = obj->padfX[v];
        const double y = obj->padfY[v];
        // Infinite and not-a-number coordinates are rejected so that the extent, and the fit
        // computed from it, stay finite.
        if (!std::isfinite(x) || !std::isfinite(y)) {
          error = QStringLiteral("Shape %1 has a coordinate that is not a finite number.").arg(i + 1);
          return false;
        }
        if (first) {
          set.minX = set.maxX = x;
          set.minY = set.maxY = y;
          first = false;
        } else {
          set.minX = std::min(set.minX, x);
          set.maxX = std::max(set.maxX, x);
          set.minY = std::min(set.minY, y);
          set.maxY = std::max(set.maxY, y);
        }
        set.points.emplace_back(x, y);
      }
      set.parts.push_back(part);
      ++record.partCount;
    }
    // A record whose parts were all empty is left out of records and is not counted as null
    // either.
    if (record.partCount > 0) set.records.push_back(record);
    // qint64 keeps i * 100 from overflowing int for counts above about 21 million; count is at
    // least 1 inside the loop.
    const int percent = int((qint64(i) + 1) * 100 / count);
    if (percent != lastPercent && progress) {
      lastPercent = percent;
      progress(percent);
    }
  }
  return true;
}
