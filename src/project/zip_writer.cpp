/*
 * Writes plain (non-ZIP64) ZIP archives to an open QFileDevice and checks them. WriteZip turns the
 * caller's entries into Entry records, from their stat data, and hands them to Writer. Writer puts
 * the entries in order through Sink. Small files arrive already deflated from DeflatePool's worker
 * threads. Folders get a bare header, and all other files are streamed, with their header patched
 * once CRC and sizes are known. Writer then adds the central directory and end record, and Verify
 * reads the whole file back through its descriptor, comparing headers byte for byte and data by
 * CRC.
 */
#include "project/zip_writer.h"

#include <QFile>
#include <QFileDevice>
#include <QThread>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "shell/file_ops.h"

namespace {

constexpr int kDeflateLevel = 3;
// Sink's gathering limit and the read and output buffer size of Stream and Verify.
constexpr qint64 kChunk = 1 << 20;
// Files up to this size are deflated by a task in memory; larger ones stream in the writer.
constexpr qint64 kTaskLimit = qint64(64) << 20;
// Finished tasks waiting for the writer hold at most about this many bytes.
constexpr qint64 kPendingLimit = qint64(96) << 20;
// Offsets and sizes of the plain format end at 4 GiB; stay clear of it, headers included.
constexpr quint64 kPlainLimit = 0xF0000000u;
// Stored and deflated are the only two methods this writer uses.
constexpr quint16 kMethodStore = 0;
constexpr quint16 kMethodDeflate = 8;
// General-purpose flag bit 11 marks a name as UTF-8.
constexpr quint16 kFlagUtf8 = 1u << 11;

// Pictures and archives are compressed already; deflating them again costs time for nothing.
bool IsAlreadyCompressed(const QString& name) {
  // Names are matched by suffix, case-insensitively; WriteZip only asks when
  // options.storeCompressed is set.
  static const QLatin1String kinds[] = {QLatin1String(".jpg"),  QLatin1String(".jpeg"),
                                        QLatin1String(".png"),  QLatin1String(".gif"),
                                        QLatin1String(".webp"), QLatin1String(".zip"),
                                        QLatin1String(".pf5")};
  for (const QLatin1String& kind : kinds)
    if (name.endsWith(kind, Qt::CaseInsensitive)) return true;
  return false;
}

// ZIP fields are little-endian: low byte first.
void Put16(QByteArray& b, quint32 v) {
  b.append(char(v & 0xff));
  b.append(char((v >> 8) & 0xff));
}
void Put32(QByteArray& b, quint32 v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}
// Overwrites four bytes at `at`, which must already exist in `b`.
void Set32(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
}

// zlib takes a uInt length, so large sizes are fed in pieces of at most 1 GiB; the result is the
// same as a single call.
quint32 Crc(quint32 crc, const char* data, qint64 size) {
  while (size > 0) {
    const uInt n = uInt(std::min<qint64>(size, 1 << 30));
    crc = quint32(crc32(crc, reinterpret_cast<const Bytef*>(data), n));
    data += n;
    size -= n;
  }
  return crc;
}

// Plan fields are set by WriteZip. Method, CRC, sizes, offset and the local header bytes are
// filled in while Writer writes the entry, and CentralHeader and Verify read them later.
struct Entry {
  QString diskPath;
  QString displayName;
  QByteArray name;  // UTF-8, "/" separated
  bool folder = false;
  // Set when the file is to be stored because of its name; such files are always streamed, never
  // tasks.
  bool storeByKind = false;
  bool task = false;  // deflated in memory by a task
  // The stat size at planning time, used only as the total for progress.
  qint64 plannedSize = 0;
  quint16 dosTime = 0;
  quint16 dosDate = 0;
  // Known once written:
  quint16 method = kMethodStore;
  quint32 crc = 0;
  quint64 compressedSize = 0;
  quint64 size = 0;
  quint64 offset = 0;
  // Verify reads the entry's data as it lies in the archive (deflated or stored), computes its CRC
  // and compares it with this.
  quint32 storedCrc = 0;  // CRC of the bytes as they lie in the archive
  // Kept so CentralHeader can copy from it and Verify can compare it with the file.
  QByteArray localHeader;
};

// localtime_r gives the local time that the DOS fields are meant to hold.
void DosTime(time_t when, quint16& dosTime, quint16& dosDate) {
  tm local{};
  localtime_r(&when, &local);
  if (local.tm_year < 80) {  // before 1980 the format has no date
    dosTime = 0;
    // Year 0 (1980), month 1, day 1: the earliest date the format can hold.
    dosDate = (1 << 5) | 1;
    return;
  }
  // Seconds are halved to fit 5 bits. For example, 14:30:59 becomes (14 << 11) | (30 << 5) | 29.
  dosTime = quint16((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  dosDate = quint16(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

// The 30-byte fixed part followed by the name, with no extra field. CentralHeader and Stream's
// patch both rely on this layout.
QByteArray LocalHeader(const Entry& e) {
  QByteArray b;
  b.reserve(30 + e.name.size());
  Put32(b, 0x04034b50);
  // The version needed to extract is 20 for deflated entries and folders, and 10 for stored files.
  Put16(b, e.method == kMethodDeflate || e.folder ? 20 : 10);
  const bool ascii =
      std::none_of(e.name.begin(), e.name.end(), [](char c) { return uchar(c) >= 0x80; });
  // The UTF-8 flag is set only when some byte of the name is 0x80 or above; a plain ASCII name
  // needs no flag.
  Put16(b, ascii ? 0 : kFlagUtf8);
  Put16(b, e.method);
  Put16(b, e.dosTime);
  Put16(b, e.dosDate);
  Put32(b, e.crc);
  Put32(b, quint32(e.compressedSize));
  // Both sizes are cut to 32 bits. kPlainLimit, FitsPlainZip and the size checks in Run and Stream
  // keep them below that.
  Put32(b, quint32(e.size));
  Put16(b, quint32(e.name.size()));
  Put16(b, 0);
  b.append(e.name);
  return b;
}

void CentralHeader(QByteArray& b, const Entry& e) {
  Put32(b, 0x02014b50);
  Put16(b, (3u << 8) | 20u);  // made on Unix: the external attributes carry the file type
  // The same fields as the local header, from "version needed" through the name length.
  b.append(e.localHeader.constData() + 4, 24);
  Put16(b, 0);  // extra
  Put16(b, 0);  // comment
  Put16(b, 0);  // disk
  Put16(b, 0);  // internal attributes
  // The Unix mode goes in the upper 16 bits: 0755 folders with the DOS folder bit 0x10 too, and
  // 0644 plain files.
  Put32(b, e.folder ? ((040755u << 16) | 0x10u) : (0100644u << 16));
  // The offset where the entry's local header starts, cut to 32 bits like the sizes.
  Put32(b, quint32(e.offset));
  b.append(e.name);
}

// Raw deflate of a whole buffer at the project level; false when zlib fails.
bool DeflateAll(const QByteArray& in, QByteArray& out) {
  z_stream z{};
  // Negative window bits give raw deflate with no zlib header or trailer, the form ZIP stores.
  if (deflateInit2(&z, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  // deflateBound makes room for the worst case, so the single Z_FINISH call below can always
  // finish.
  out.resize(qsizetype(deflateBound(&z, uLong(in.size()))));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
  z.avail_in = uInt(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  // in.size() fits uInt, because task files are kept below kTaskLimit.
  const int rc = deflate(&z, Z_FINISH);
  out.resize(qsizetype(z.total_out));
  deflateEnd(&z);
  return rc == Z_STREAM_END;
}

// One task's outcome. size is the uncompressed size, which counts toward the pool's pending bytes.
struct TaskResult {
  bool done = false;
  QString error;  // empty on success
  QByteArray data;  // deflated, or the content itself when stored
  bool stored = false;
  quint32 crc = 0;
  quint64 size = 0;
};

// Reads a whole file (it must stay below kTaskLimit); the reason on failure.
bool ReadWhole(const QString& path, QByteArray& bytes, QString& reason) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    reason = in.errorString();
    return false;
  }
  // Reading one byte more than the limit shows whether the file reached past it; a file that grew
  // beyond the stat size is still taken while it stays within kTaskLimit.
  bytes = in.read(kTaskLimit + 1);
  if (in.error() != QFileDevice::NoError) {
    reason = in.errorString();
    return false;
  }
  if (bytes.size() > kTaskLimit) {
    reason = QStringLiteral("the file grew while it was saved");
    return false;
  }
  return true;
}

// Deflates the task entries on every core, a few ahead of the writer, which takes the results
// in archive order.
class DeflatePool {
 public:
  // m_entries is kept by reference, so the entries must outlive the pool and must not be moved
  // while it runs. No thread starts when there are no tasks.
  DeflatePool(const std::vector<Entry>& entries, std::vector<size_t> tasks, bool storeLarger)
      : m_entries(entries), m_tasks(std::move(tasks)), m_results(m_tasks.size()),
        m_storeLarger(storeLarger) {
    const int cores = std::max(1, QThread::idealThreadCount());
    const size_t threads = std::min(size_t(cores), m_tasks.size());
    for (size_t i = 0; i < threads; ++i) m_threads.emplace_back([this] { Work(); });
  }
  // Workers waiting for room see m_stop and return, and those in Run finish their task first, so
  // the destructor waits for any deflate in progress.
  ~DeflatePool() {
    {
      std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
  }

  // The result of the n-th task, waiting for it; the pool forgets it.
  TaskResult Take(size_t n) {
    std::unique_lock lock(m_mutex);
    // The caller must take the tasks in order, from 0 up, and each task only once.
    m_done.wait(lock, [&] { return m_results[n].done; });
    TaskResult result = std::move(m_results[n]);
    // Freeing pending bytes lets workers blocked on kPendingLimit go on.
    m_pending -= qint64(result.size);
    m_wake.notify_all();
    return result;
  }

 private:
  void Work() {
    for (;;) {
      size_t n = 0;
      {
        std::unique_lock lock(m_mutex);
        // A worker waits only before it takes a task, so pending bytes can pass the limit by the
        // tasks already running.
        m_wake.wait(lock, [&] { return m_stop || m_pending < kPendingLimit; });
        // Tasks are handed out in index order, the same order the writer takes them.
        if (m_stop || m_next >= m_tasks.size()) return;
        n = m_next++;
      }
      TaskResult result = Run(m_entries[m_tasks[n]], m_storeLarger);
      {
        std::lock_guard lock(m_mutex);
        result.done = true;
        // Pending bytes count the uncompressed size, not the deflated one.
        m_pending += qint64(result.size);
        m_results[n] = std::move(result);
      }
      m_done.notify_all();
    }
  }

  // Reads and deflates one file with no shared state, so it runs without the lock.
  static TaskResult Run(const Entry& e, bool storeLarger) {
    TaskResult r;
    QByteArray content;
    QString reason;
    if (!ReadWhole(e.diskPath, content, reason)) {
      r.error = QStringLiteral("%1: %2").arg(e.displayName, reason);
      return r;
    }
    r.size = quint64(content.size());
    // crc32(0, nullptr, 0) gives zlib's starting CRC value.
    r.crc = Crc(quint32(crc32(0, nullptr, 0)), content.constData(), content.size());
    QByteArray packed;
    if (!content.isEmpty() && !DeflateAll(content, packed)) {
      r.error = QStringLiteral("%1: cannot deflate").arg(e.displayName);
      return r;
    }
    // Empty files are always stored. With storeLarger, a file is stored when deflating does not
    // make it smaller.
    if (content.isEmpty() || (storeLarger && packed.size() >= content.size())) {
      r.stored = true;
      r.data = std::move(content);
    } else {
      r.data = std::move(packed);
    }
    return r;
  }

  const std::vector<Entry>& m_entries;
  std::vector<size_t> m_tasks;
  std::vector<TaskResult> m_results;
  std::vector<std::thread> m_threads;
  std::mutex m_mutex;
  std::condition_variable m_wake;  // workers: room for more, or stop
  std::condition_variable m_done;  // writer: a result is in
  const bool m_storeLarger;
  size_t m_next = 0;
  // Uncompressed bytes of finished results that the writer has not taken yet.
  qint64 m_pending = 0;
  bool m_stop = false;
};

// Sequential output with small writes gathered, and the position kept.
class Sink {
 public:
  // The device must already be open; writes start wherever it stands, and Position() counts from
  // zero.
  explicit Sink(QFileDevice& out) : m_out(out) {}
  // Data goes to the buffer while the buffer stays within kChunk. Otherwise the buffer is flushed
  // and the data is written directly, so order is kept. Either way the logical position advances.
  bool Put(const char* data, qint64 size) {
    if (m_buffer.size() + size <= kChunk) {
      m_buffer.append(data, size);
    } else {
      if (!Flush() || !WriteFully(m_out, data, size, &m_reason)) return false;
    }
    m_position += quint64(size);
    return true;
  }
  bool Put(const QByteArray& bytes) { return Put(bytes.constData(), bytes.size()); }
  bool Flush() {
    if (m_buffer.isEmpty()) return true;
    const bool ok = WriteFully(m_out, m_buffer.constData(), m_buffer.size(), &m_reason);
    m_buffer.clear();
    return ok;
  }
  // Overwrites bytes already written, then carries on at the end.
  bool Patch(quint64 at, const QByteArray& bytes) {
    if (!Flush()) return false;
    // After the patch the device goes back to m_position, the logical end, so later Put calls
    // append.
    if (!m_out.seek(qint64(at)) || !WriteFully(m_out, bytes.constData(), bytes.size(), &m_reason) ||
        !m_out.seek(qint64(m_position))) {
      if (m_reason.isEmpty()) m_reason = m_out.errorString();
      return false;
    }
    return true;
  }
  quint64 Position() const { return m_position; }
  const QString& Reason() const { return m_reason; }

 private:
  QFileDevice& m_out;
  QByteArray m_buffer;
  quint64 m_position = 0;
  QString m_reason;
};

// Writes all entries in order and then the directory. Run must be called only once, since it fills
// each Entry's written fields.
class Writer {
 public:
  Writer(std::vector<Entry>& entries, QFileDevice& out, bool storeLarger,
         const TktArchiveProgress& progress)
      : m_entries(entries), m_out(out), m_sink(out), m_progress(progress), m_storeLarger(storeLarger) {
    // Planned sizes can differ from what is finally read, so Advance caps the fraction at 1.
    for (const Entry& e : entries) m_total += quint64(e.plannedSize);
  }

  bool Run(QString& error) {
    std::vector<size_t> tasks;
    for (size_t i = 0; i < m_entries.size(); ++i)
      if (m_entries[i].task) tasks.push_back(i);
    DeflatePool pool(m_entries, tasks, m_storeLarger);
    size_t nextTask = 0;
    for (Entry& e : m_entries) {
      // The offset is taken before the header is written. Sink's position counts buffered bytes
      // too, so it is the entry's true place in the file.
      e.offset = m_sink.Position();
      bool ok = true;
      if (e.folder) ok = WriteWithHeader(e, QByteArray(), error);
      else if (e.task) ok = WriteTaskResult(e, pool.Take(nextTask++), error);
      else ok = Stream(e, error);
      if (!ok) return false;
      // The check comes after each entry, so an archive that outgrew FitsPlainZip's estimate stops
      // before the directory is written.
      if (m_sink.Position() >= kPlainLimit) {
        error = QStringLiteral("the archive grew too large while it was saved");
        return false;
      }
    }
    const quint64 centralStart = m_sink.Position();
    QByteArray central;
    for (const Entry& e : m_entries) CentralHeader(central, e);
    const quint32 centralSize = quint32(central.size());
    // The end record for a single disk: two zero disk numbers, the entry count twice, the
    // directory's size and start, and no comment.
    Put32(central, 0x06054b50);
    Put16(central, 0);
    Put16(central, 0);
    // The count is cut to 16 bits; on the path through WriteArchiveOver, FitsPlainZip keeps it
    // below 0xffff.
    Put16(central, quint32(m_entries.size()));
    Put16(central, quint32(m_entries.size()));
    Put32(central, centralSize);
    Put32(central, quint32(centralStart));
    Put16(central, 0);
    // The final Flush must succeed before Verify reads the file through its descriptor.
    if (!m_sink.Put(central) || !m_sink.Flush()) return Failed(error);
    return Verify(centralStart, central, error);
  }

 private:
  // Sink's own reason comes first. When it has none, the device's error text is used.
  bool Failed(QString& error) {
    error = m_sink.Reason().isEmpty() ? m_out.errorString() : m_sink.Reason();
    return false;
  }

  void Advance(quint64 bytes) {
    m_done += bytes;
    if (!m_progress || m_total == 0) return;
    const double fraction = std::min(1.0, double(m_done) / double(m_total));
    // Progress is reported only after a rise of at least 0.01. With a total of 1000 bytes, 5 done
    // reports nothing, and 12 done reports 0.012.
    if (fraction - m_reported >= 0.01) {
      m_reported = fraction;
      m_progress(fraction);
    }
  }

  bool WriteWithHeader(Entry& e, const QByteArray& data, QString& error) {
    e.localHeader = LocalHeader(e);
    // For folders the data is empty, so storedCrc is the starting value, which Verify reads back
    // with no data.
    e.storedCrc = Crc(quint32(crc32(0, nullptr, 0)), data.constData(), data.size());
    if (!m_sink.Put(e.localHeader) || !m_sink.Put(data)) return Failed(error);
    return true;
  }

  bool WriteTaskResult(Entry& e, TaskResult r, QString& error) {
    if (!r.error.isEmpty()) {
      error = r.error;
      return false;
    }
    // The header is built after these fields are set, so it already holds the final CRC and sizes
    // and needs no patch.
    e.method = r.stored ? kMethodStore : kMethodDeflate;
    e.crc = r.crc;
    e.size = r.size;
    e.compressedSize = quint64(r.data.size());
    if (!WriteWithHeader(e, r.data, error)) return false;
    Advance(r.size);
    return true;
  }

  // Stored pictures and large files: the header goes first with blank CRC and sizes, which are
  // filled in once the data is through.
  bool Stream(Entry& e, QString& error) {
    QFile in(e.diskPath);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
      error = QStringLiteral("%1: %2").arg(e.displayName, in.errorString());
      return false;
    }
    // Only files stored by kind are stored here; every other streamed file is deflated, however
    // much it shrinks.
    const bool deflating = !e.storeByKind;
    e.method = deflating ? kMethodDeflate : kMethodStore;
    e.localHeader = LocalHeader(e);
    if (!m_sink.Put(e.localHeader)) return Failed(error);
    z_stream z{};
    // The header is already in the sink, so a failed init leaves a partial archive, which the
    // caller discards.
    if (deflating && deflateInit2(&z, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      error = QStringLiteral("%1: cannot deflate").arg(e.displayName);
      return false;
    }
    // Ends the deflate stream on every return once init has worked; when storing, it holds null
    // and does nothing.
    struct ZEnd {
      z_stream* z;
      ~ZEnd() {
        if (z) deflateEnd(z);
      }
    } zEnd{deflating ? &z : nullptr};
    QByteArray buffer(kChunk, Qt::Uninitialized);
    QByteArray packed(deflating ? kChunk : 0, Qt::Uninitialized);
    // crc covers the file's bytes, and storedCrc covers the bytes written to the archive; when
    // storing they are the same.
    quint32 crc = quint32(crc32(0, nullptr, 0));
    quint32 storedCrc = crc;
    quint64 size = 0, written = 0;
    for (bool end = false; !end;) {
      const qint64 n = in.read(buffer.data(), kChunk);
      if (n < 0) {
        error = QStringLiteral("%1: %2").arg(e.displayName, in.errorString());
        return false;
      }
      // A read of 0 marks the end. That pass still calls deflate with Z_FINISH to flush what zlib
      // holds.
      end = n == 0;
      crc = Crc(crc, buffer.constData(), n);
      size += quint64(n);
      // The file is read past its stat size if it grows, so the limit is checked on the bytes
      // really read.
      if (size >= kPlainLimit) {
        error = QStringLiteral("%1: the file grew too large while it was saved").arg(e.displayName);
        return false;
      }
      if (!deflating) {
        storedCrc = crc;
        written += quint64(n);
        if (!m_sink.Put(buffer.constData(), n)) return Failed(error);
      } else {
        z.next_in = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_in = uInt(n);
        int rc = Z_OK;
        do {
          z.next_out = reinterpret_cast<Bytef*>(packed.data());
          z.avail_out = uInt(packed.size());
          // Z_NO_FLUSH lets zlib hold back output until more input or the end.
          rc = deflate(&z, end ? Z_FINISH : Z_NO_FLUSH);
          const qint64 out = packed.size() - qint64(z.avail_out);
          storedCrc = Crc(storedCrc, packed.constData(), out);
          written += quint64(out);
          if (out > 0 && !m_sink.Put(packed.constData(), out)) return Failed(error);
        } while (z.avail_out == 0 || (end && rc == Z_OK));
        // Z_BUF_ERROR is accepted mid-file: it comes when a call after a full buffer has nothing
        // left to give.
        if ((rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) || (end && rc != Z_STREAM_END)) {
          error = QStringLiteral("%1: cannot deflate").arg(e.displayName);
          return false;
        }
      }
      Advance(quint64(n));
    }
    e.crc = crc;
    e.size = size;
    e.compressedSize = written;
    e.storedCrc = storedCrc;
    // Bytes 14 to 25 of the local header are CRC, compressed size and size; the fields before them
    // were final when the header was first written.
    const QByteArray header = LocalHeader(e);
    // Only CRC and sizes differ from what was written at first.
    if (!m_sink.Patch(e.offset + 14, header.mid(14, 12))) return Failed(error);
    e.localHeader = header;
    return true;
  }

  // Reads the written file back through its own handle and compares it with what was meant:
  // every header byte for byte, every entry's data by the CRC taken while writing it.
  bool Verify(quint64 centralStart, const QByteArray& central, QString& error) {
    // Reading goes through the descriptor with pread, so the device's position and buffers are
    // left as they are.
    const int fd = m_out.handle();
    struct stat st {};
    // The file's size must match the logical end exactly, so any bytes lost or appended fail here.
    if (fd < 0 || fstat(fd, &st) != 0 || quint64(st.st_size) != m_sink.Position()) {
      error = QStringLiteral("the written archive has the wrong size");
      return false;
    }
    QByteArray buffer(kChunk, Qt::Uninitialized);
    const auto readAt = [&](quint64 at, char* into, qint64 size) {
      while (size > 0) {
        const ssize_t n = pread(fd, into, size_t(size), off_t(at));
        // A short read or an error both end as a mismatch.
        if (n <= 0) return false;
        at += quint64(n);
        into += n;
        size -= n;
      }
      return true;
    };
    const auto sameBytes = [&](quint64 at, const QByteArray& expected) {
      QByteArray actual(expected.size(), Qt::Uninitialized);
      return readAt(at, actual.data(), actual.size()) && actual == expected;
    };
    for (const Entry& e : m_entries) {
      // Each entry's data follows its local header directly, since the header has no extra field.
      bool ok = sameBytes(e.offset, e.localHeader);
      quint32 crc = quint32(crc32(0, nullptr, 0));
      quint64 at = e.offset + quint64(e.localHeader.size());
      for (quint64 left = e.compressedSize; ok && left > 0;) {
        const qint64 n = qint64(std::min<quint64>(left, kChunk));
        ok = readAt(at, buffer.data(), n);
        crc = Crc(crc, buffer.constData(), n);
        at += quint64(n);
        left -= quint64(n);
      }
      // Stored data and deflated data are compared by the CRC of the raw archive bytes, so the
      // bytes are not inflated here.
      if (!ok || crc != e.storedCrc) {
        error = QStringLiteral("%1: the archive differs from what was written").arg(e.displayName);
        return false;
      }
    }
    // The whole central directory and end record are compared byte for byte.
    if (!sameBytes(centralStart, central)) {
      error = QStringLiteral("the archive's directory differs from what was written");
      return false;
    }
    if (m_progress) m_progress(1.0);
    return true;
  }

  std::vector<Entry>& m_entries;
  QFileDevice& m_out;
  Sink m_sink;
  const TktArchiveProgress& m_progress;
  quint64 m_total = 0;
  quint64 m_done = 0;
  double m_reported = 0;
  const bool m_storeLarger;
};

}  // namespace

bool FitsPlainZip(const std::vector<TktArchiveEntry>& entries) {
  // The entry count field has 16 bits. Folder entries count toward this limit but not toward the
  // size below.
  if (entries.size() >= 0xffff) return false;
  quint64 total = 0;
  for (const TktArchiveEntry& entry : entries) {
    if (entry.diskPath.isEmpty()) continue;
    struct stat st {};
    // A file that cannot be stat'ed adds no size here; WriteZip refuses it later.
    if (::stat(QFile::encodeName(entry.diskPath).constData(), &st) == 0) total += quint64(st.st_size);
    // An allowance for headers: 200 bytes plus six per name character. A 10-character name adds
    // 260.
    total += 200 + quint64(entry.name.size()) * 6;  // headers
    if (total >= kPlainLimit) return false;
  }
  return true;
}

bool WriteZip(const std::vector<TktArchiveEntry>& entries, QFileDevice& out,
              const TktZipWriteOptions& options, QString* error, const TktArchiveProgress& progress) {
  std::vector<Entry> planned;
  planned.reserve(entries.size());
  // Folders have no modification time to read, so they get the current time.
  const time_t now = std::time(nullptr);
  for (const TktArchiveEntry& source : entries) {
    Entry e;
    e.displayName = source.name;
    e.displayName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    e.name = e.displayName.toUtf8();
    // The name length field has 16 bits, so longer UTF-8 names are refused before anything is
    // written.
    if (e.name.size() > 0xffff) {
      if (error) *error = QStringLiteral("%1: name too long").arg(e.displayName);
      return false;
    }
    e.diskPath = source.diskPath;
    // As in TktArchiveEntry, an empty disk path marks a folder.
    e.folder = source.diskPath.isEmpty();
    time_t when = now;
    if (!e.folder) {
      struct stat st {};
      QString problem;
      if (::stat(QFile::encodeName(source.diskPath).constData(), &st) != 0)
        problem = QString::fromLocal8Bit(strerror(errno));
      else if (!S_ISREG(st.st_mode))
        problem = QStringLiteral("not a plain file");
      if (!problem.isEmpty()) {
        if (error) *error = QStringLiteral("%1: %2").arg(e.displayName, problem);
        return false;
      }
      // A file's DOS time is its own modification time.
      when = st.st_mtime;
      e.plannedSize = st.st_size;
      e.storeByKind = options.storeCompressed && IsAlreadyCompressed(e.displayName);
      // Files up to half of kTaskLimit are deflated by tasks, which leaves room for them to grow
      // before ReadWhole refuses them; larger files, and files stored by kind, are streamed.
      e.task = !e.storeByKind && st.st_size <= kTaskLimit / 2;
    }
    DosTime(when, e.dosTime, e.dosDate);
    planned.push_back(std::move(e));
  }
  QString reason;
  // options.storeCompressed also decides storeLarger, so the same setting controls storing by name
  // and keeping whichever is smaller.
  Writer writer(planned, out, options.storeCompressed, progress);
  if (!writer.Run(reason)) {
    if (error) *error = reason;
    return false;
  }
  return true;
}
