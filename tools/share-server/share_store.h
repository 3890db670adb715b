#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The sharing service's storage: uploads under <data>/uploads/<id>/ (meta, files/, tmp/), each
// with a view hash that view addresses must carry and the hash of an upload secret that every
// write must carry. An upload takes files until it is finished, idle for a while or old; it is
// served until it expires. Limits per file, per upload (bytes, entries, depth), per client and
// hour and for the whole store are checked as bytes arrive. Every path under the data folder is
// walked with openat and O_NOFOLLOW: a symlink there is never followed or served.
// Thread-safe: the HTTP server calls it from its worker threads.
namespace share {

struct Limits {
  std::uint64_t maxFileBytes = 20ull << 20;
  std::uint64_t maxUploadBytes = 200ull << 20;
  std::uint64_t maxStoreBytes = 10ull << 30;
  int maxFilesPerUpload = 500;  // files and folders together
  int maxDepth = 8;             // names in an upload path
  int maxUploadsPerClientHour = 60;
  std::uint64_t maxBytesPerClientHour = 1ull << 30;
  std::chrono::seconds expiry = std::chrono::hours(24 * 7);
  // An upload stops taking files this long after its last file (or its start) ...
  std::chrono::seconds uploadIdle = std::chrono::minutes(10);
  // ... and this long after its start in any case.
  std::chrono::seconds uploadOpen = std::chrono::hours(2);
};

// Every file and folder costs at least this much besides its bytes: empty files are not free.
inline constexpr std::uint64_t kEntryCost = 4096;

struct UploadTicket {
  std::uint64_t id = 0;  // random, below 2^53 so that a JSON double holds it exactly
  std::string hash;      // in the view address
  std::string secret;    // for writes; the store keeps only its SHA-256
};

enum class PutResult { Stored, Refused, BadPath, TooDeep, FileTooLarge, UploadFull, TooManyFiles, ClientLimit,
                       StoreFull, Conflict, IoError };
// An HTTP status and a short reason for each result. Refused covers an unknown id, a closed
// upload and a wrong secret alike, so that the answer does not tell them apart.
int StatusOf(PutResult result);
const char* ReasonOf(PutResult result);

// A path inside an upload as the client names it: "/" between names, no empty, "." or ".."
// names, no absolute paths, backslashes, drive letters, percent escapes or control characters.
bool IsSafeRelativePath(std::string_view path);
// An upload folder's name: a decimal id from 1 to 2^53 - 1 without leading zeros.
bool ParseUploadId(std::string_view text, std::uint64_t& id);
// Hex SHA-256 of a text.
std::string Sha256Hex(std::string_view text);

// A file descriptor that closes itself.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : m_fd(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();
  int Get() const { return m_fd; }
  int Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
  }
  explicit operator bool() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

// A stored file opened for a visitor.
struct ViewFile {
  UniqueFd fd;
  std::uint64_t size = 0;
  std::string name;  // the last path name, for the content type
};

class Store;

// One file on its way in: bytes go to a temporary file outside the served tree, limits are
// checked for every piece, and Commit() moves it into place. Dropped without Commit(), the
// temporary file is removed and the room it held given back.
class FileWriter {
 public:
  ~FileWriter();
  PutResult Write(const char* data, std::size_t size);
  PutResult Commit();

 private:
  friend class Store;
  FileWriter() = default;
  void Abort();

  Store* m_store = nullptr;
  std::uint64_t m_id = 0;
  std::string m_client;
  UniqueFd m_tmpDir, m_parent, m_file;
  std::string m_tmpName, m_leaf;
  std::uint64_t m_bytes = 0;     // written so far
  std::uint64_t m_reserved = 0;  // counted against the upload and the store
  bool m_done = false;
};

class Store {
 public:
  using Clock = std::chrono::system_clock;
  using Log = std::function<void(const std::string& line)>;

  // Opens (or makes) the data folder, removes leftover temporaries, moves uploads whose meta
  // cannot be read to <data>/quarantine/ and skips folders that are not upload ids. Throws
  // std::runtime_error when the folder cannot be used.
  Store(std::filesystem::path dataDir, Limits limits, Log log = {});
  ~Store();

  // A new upload for a client (its address), or nothing when the client has asked for too
  // many uploads in the last hour or the upload cannot be made.
  std::optional<UploadTicket> NewUpload(const std::string& client);
  // Whether the upload takes files from whoever holds this secret. A wrong secret is logged
  // (id and client, never the secret).
  bool Authorize(std::uint64_t id, std::string_view secret, const std::string& client);
  // Starts one file; `writer` is set when the result is Stored.
  PutResult BeginFile(std::uint64_t id, std::string_view secret, const std::string& client, std::string_view path,
                      std::unique_ptr<FileWriter>& writer);
  // One whole file at once (BeginFile, Write, Commit).
  PutResult PutFile(std::uint64_t id, std::string_view secret, const std::string& client, std::string_view path,
                    std::string_view bytes);
  // Closes an upload: it takes no more files. False (the same for every cause) when the id is
  // unknown, already closed or the secret wrong.
  bool FinishUpload(std::uint64_t id, std::string_view secret, const std::string& client);
  // The stored file for a view address, opened, or nothing (unknown, wrong hash, expired, bad
  // path, symlink, not a regular file). An empty path names the fixed-size page.
  std::optional<ViewFile> OpenForView(std::uint64_t id, std::string_view hash, std::string_view path);
  // Closes idle uploads and removes expired ones; returns how many were removed.
  int RemoveExpired();

  // For tests: pretend the clock is this much later.
  void AdvanceClock(std::chrono::seconds by);
  // What the uploads count against the store's limit (bytes plus a block per entry).
  std::uint64_t StoredBytes();
  const std::filesystem::path& Root() const { return m_root; }
  const Limits& GetLimits() const { return m_limits; }

 private:
  friend class FileWriter;
  struct Upload {
    std::string hash;
    std::string secretHash;  // empty: uploads of an older service, which take no files
    Clock::time_point created;
    Clock::time_point lastActive;
    bool closed = false;
    std::uint64_t bytes = 0;  // with a block per entry
    int entries = 0;
  };
  struct ClientWindow {
    Clock::time_point start;
    int uploads = 0;
    std::uint64_t bytes = 0;
  };

  Clock::time_point Now() const;
  bool IsOpen(const Upload& upload, Clock::time_point now) const;
  bool IsServed(const Upload& upload, Clock::time_point now) const;
  ClientWindow& WindowOf(const std::string& client);
  UniqueFd OpenUpload(std::uint64_t id) const;
  bool WriteMeta(int uploadFd, const Upload& upload);
  void LoadExisting();
  void Quarantine(const std::string& name, const char* why);
  // Reserves `amount` for an upload, its client and the store; false when a limit says no.
  PutResult Reserve(std::uint64_t id, const std::string& client, std::uint64_t amount, std::uint64_t fileBytes);
  void Release(std::uint64_t id, std::uint64_t amount, int entries);
  void Say(const std::string& line) const;

  std::filesystem::path m_root;
  Limits m_limits;
  Log m_log;
  UniqueFd m_rootFd, m_uploadsFd;
  std::mutex m_mutex;
  std::map<std::uint64_t, Upload> m_uploads;
  std::map<std::string, ClientWindow> m_clients;
  std::uint64_t m_storeBytes = 0;
  std::chrono::seconds m_clockOffset{0};
};

}  // namespace share
