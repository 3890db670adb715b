#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The sharing service's storage: uploads under <data>/uploads/<id>/, each with a secret hash
// that view addresses must carry, size limits per file, per upload, per client and hour and
// for the whole store, and an expiry after which an upload is refused and removed.
// Thread-safe: the HTTP server calls it from its worker threads.
namespace share {

struct Limits {
  std::uint64_t maxFileBytes = 20ull << 20;
  std::uint64_t maxUploadBytes = 200ull << 20;
  std::uint64_t maxStoreBytes = 10ull << 30;
  int maxUploadsPerClientHour = 60;
  std::uint64_t maxBytesPerClientHour = 1ull << 30;
  std::chrono::seconds expiry = std::chrono::hours(24 * 7);
};

struct UploadTicket {
  std::uint64_t id = 0;
  std::string hash;
};

enum class PutResult { Stored, UnknownUpload, Expired, BadPath, FileTooLarge, UploadFull, ClientLimit,
                       StoreFull, Conflict, IoError };
// An HTTP status and a short reason for each result.
int StatusOf(PutResult result);
const char* ReasonOf(PutResult result);

// A path inside an upload as the client names it: "/" between names, no empty, "." or ".."
// names, no absolute paths, backslashes, drive letters, percent escapes or control characters.
bool IsSafeRelativePath(std::string_view path);

class Store {
 public:
  using Clock = std::chrono::system_clock;

  Store(std::filesystem::path dataDir, Limits limits);

  // A new upload for a client (its address), or nothing when the client has asked for too
  // many uploads in the last hour.
  std::optional<UploadTicket> NewUpload(const std::string& client);
  PutResult PutFile(std::uint64_t id, const std::string& client, std::string_view path,
                    std::string_view bytes);
  // The stored file for a view address, or nothing (unknown, wrong hash, expired, bad path).
  std::optional<std::filesystem::path> Resolve(std::uint64_t id, std::string_view hash,
                                               std::string_view path);
  // Removes expired uploads; returns how many.
  int RemoveExpired();

  // For tests: pretend the clock is this much later.
  void AdvanceClock(std::chrono::seconds by);
  std::uint64_t StoredBytes();

 private:
  struct Upload {
    std::string hash;
    Clock::time_point created;
    std::uint64_t bytes = 0;
  };
  struct ClientWindow {
    Clock::time_point start;
    int uploads = 0;
    std::uint64_t bytes = 0;
  };

  Clock::time_point Now() const;
  ClientWindow& WindowOf(const std::string& client);
  std::filesystem::path FolderOf(std::uint64_t id) const;
  void LoadExisting();
  void WriteMeta(std::uint64_t id, const Upload& upload);

  std::filesystem::path m_root;
  Limits m_limits;
  std::mutex m_mutex;
  std::map<std::uint64_t, Upload> m_uploads;
  std::map<std::string, ClientWindow> m_clients;
  std::uint64_t m_nextId = 1000;
  std::uint64_t m_storeBytes = 0;
  std::chrono::seconds m_clockOffset{0};
};

}  // namespace share
