#include "share_store.h"

#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace share {

int StatusOf(PutResult result) {
  switch (result) {
    case PutResult::Stored: return 200;
    case PutResult::UnknownUpload: return 404;
    case PutResult::Expired: return 410;
    case PutResult::BadPath: return 400;
    case PutResult::FileTooLarge:
    case PutResult::UploadFull: return 413;
    case PutResult::ClientLimit: return 429;
    case PutResult::StoreFull: return 507;
    case PutResult::Conflict: return 409;
    case PutResult::IoError: return 500;
  }
  return 500;
}

const char* ReasonOf(PutResult result) {
  switch (result) {
    case PutResult::Stored: return "stored";
    case PutResult::UnknownUpload: return "unknown upload";
    case PutResult::Expired: return "upload expired";
    case PutResult::BadPath: return "path refused";
    case PutResult::FileTooLarge: return "file too large";
    case PutResult::UploadFull: return "upload too large";
    case PutResult::ClientLimit: return "too much from this client, try again later";
    case PutResult::StoreFull: return "service full";
    case PutResult::Conflict: return "path conflicts with another file";
    case PutResult::IoError: return "could not store the file";
  }
  return "error";
}

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.size() > 1024 || path.front() == '/') return false;
  int depth = 0;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view name = path.substr(start, end - start);
    if (name.empty() || name == "." || name == ".." || name.size() > 255 || ++depth > 32) return false;
    for (unsigned char c : name) {
      // Backslashes and colons would mean folders or drives on other systems; percent escapes
      // are never decoded here, so they can only be an attempt to smuggle one.
      if (c < 0x20 || c == 0x7f || c == '\\' || c == ':' || c == '%') return false;
    }
    start = end + 1;
    if (end == path.size()) break;
  }
  return true;
}

namespace {

std::string RandomHash() {
  std::random_device device;
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < 8; ++i) {
    unsigned value = device();
    for (int k = 0; k < 4; ++k) {
      text += digits[value & 15];
      text += digits[(value >> 4) & 15];
      value >>= 8;
    }
  }
  return text.substr(0, 32);
}

std::uint64_t FolderBytes(const fs::path& folder) {
  std::uint64_t total = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) total += it->file_size(ec);
  }
  return total;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

Store::Store(fs::path dataDir, Limits limits) : m_root(std::move(dataDir)), m_limits(limits) {
  fs::create_directories(m_root / "uploads");
  LoadExisting();
}

Store::Clock::time_point Store::Now() const { return Clock::now() + m_clockOffset; }

void Store::AdvanceClock(std::chrono::seconds by) {
  std::lock_guard lock(m_mutex);
  m_clockOffset += by;
}

std::uint64_t Store::StoredBytes() {
  std::lock_guard lock(m_mutex);
  return m_storeBytes;
}

fs::path Store::FolderOf(std::uint64_t id) const { return m_root / "uploads" / std::to_string(id); }

void Store::LoadExisting() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(m_root / "uploads", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream meta(entry.path() / "meta");
    Upload upload;
    long long created = 0;
    if (!(meta >> upload.hash >> created) || upload.hash.size() != 32) continue;
    upload.created = Clock::time_point(std::chrono::seconds(created));
    upload.bytes = FolderBytes(entry.path() / "files");
    const std::uint64_t id = std::stoull(name);
    m_storeBytes += upload.bytes;
    m_uploads[id] = upload;
    if (id >= m_nextId) m_nextId = id + 1;
  }
}

void Store::WriteMeta(std::uint64_t id, const Upload& upload) {
  const fs::path folder = FolderOf(id);
  fs::create_directories(folder / "files");
  const fs::path temp = folder / "meta.tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << upload.hash << ' '
        << std::chrono::duration_cast<std::chrono::seconds>(upload.created.time_since_epoch()).count() << '\n';
  }
  fs::rename(temp, folder / "meta");
}

Store::ClientWindow& Store::WindowOf(const std::string& client) {
  ClientWindow& window = m_clients[client];
  const auto now = Now();
  if (now - window.start >= std::chrono::hours(1)) window = ClientWindow{now, 0, 0};
  return window;
}

std::optional<UploadTicket> Store::NewUpload(const std::string& client) {
  std::lock_guard lock(m_mutex);
  ClientWindow& window = WindowOf(client);
  if (window.uploads >= m_limits.maxUploadsPerClientHour) return std::nullopt;
  Upload upload{RandomHash(), Now(), 0};
  const std::uint64_t id = m_nextId++;
  try {
    WriteMeta(id, upload);
  } catch (const fs::filesystem_error&) {
    return std::nullopt;
  }
  ++window.uploads;
  m_uploads[id] = upload;
  return UploadTicket{id, upload.hash};
}

PutResult Store::PutFile(std::uint64_t id, const std::string& client, std::string_view path,
                         std::string_view bytes) {
  if (!IsSafeRelativePath(path)) return PutResult::BadPath;
  const std::uint64_t size = bytes.size();
  const fs::path folder = FolderOf(id) / "files";
  const fs::path target = folder / fs::path(std::string(path));
  std::uint64_t replaced = 0;
  {
    std::lock_guard lock(m_mutex);
    auto it = m_uploads.find(id);
    if (it == m_uploads.end()) return PutResult::UnknownUpload;
    if (Now() - it->second.created >= m_limits.expiry) return PutResult::Expired;
    if (size > m_limits.maxFileBytes) return PutResult::FileTooLarge;
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(target, ec))) replaced = fs::file_size(target, ec);
    if (ec) replaced = 0;
    if (it->second.bytes - std::min(replaced, it->second.bytes) + size > m_limits.maxUploadBytes)
      return PutResult::UploadFull;
    ClientWindow& window = WindowOf(client);
    if (window.bytes + size > m_limits.maxBytesPerClientHour) return PutResult::ClientLimit;
    if (m_storeBytes + size > m_limits.maxStoreBytes + replaced) return PutResult::StoreFull;
    // Reserve the room before writing so that concurrent uploads cannot overshoot the limits.
    it->second.bytes += size;
    window.bytes += size;
    m_storeBytes += size;
  }
  auto release = [&](std::uint64_t amount) {
    std::lock_guard lock(m_mutex);
    auto it = m_uploads.find(id);
    if (it != m_uploads.end()) it->second.bytes -= std::min(amount, it->second.bytes);
    m_storeBytes -= std::min(amount, m_storeBytes);
  };

  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec || fs::is_directory(fs::symlink_status(target, ec))) {
    release(size);
    return PutResult::Conflict;
  }
  // Write beside the target, then rename: a reader never sees half a file.
  const fs::path temp = folder / (".part-" + RandomHash().substr(0, 12));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      release(size);
      return PutResult::IoError;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    release(size);
    return PutResult::IoError;
  }
  if (replaced) release(replaced);
  return PutResult::Stored;
}

std::optional<fs::path> Store::Resolve(std::uint64_t id, std::string_view hash, std::string_view path) {
  if (path.empty()) path = "zorvocustom.html";
  if (!IsSafeRelativePath(path)) return std::nullopt;
  {
    std::lock_guard lock(m_mutex);
    auto it = m_uploads.find(id);
    if (it == m_uploads.end() || !SameText(it->second.hash, hash)) return std::nullopt;
    if (Now() - it->second.created >= m_limits.expiry) return std::nullopt;
  }
  const fs::path file = FolderOf(id) / "files" / fs::path(std::string(path));
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(file, ec))) return std::nullopt;
  return file;
}

int Store::RemoveExpired() {
  std::vector<std::uint64_t> expired;
  {
    std::lock_guard lock(m_mutex);
    const auto now = Now();
    for (auto it = m_uploads.begin(); it != m_uploads.end();) {
      if (now - it->second.created >= m_limits.expiry) {
        expired.push_back(it->first);
        m_storeBytes -= std::min(it->second.bytes, m_storeBytes);
        it = m_uploads.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = m_clients.begin(); it != m_clients.end();) {
      it = (now - it->second.start >= std::chrono::hours(1)) ? m_clients.erase(it) : std::next(it);
    }
  }
  for (std::uint64_t id : expired) {
    std::error_code ec;
    fs::remove_all(FolderOf(id), ec);
  }
  return static_cast<int>(expired.size());
}

}  // namespace share
