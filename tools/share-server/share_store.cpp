/*
 * Keeps each upload as a folder uploads/ID under the data folder, holding a "meta" file, a "files"
 * tree and a "tmp" folder for files being written. NewUpload claims a folder with a random id and
 * hands out a view hash and a secret, keeping only the secret's SHA-256. BeginFile checks the
 * secret and path, walks or creates folders through directory descriptors, and returns a
 * FileWriter whose Write calls charge quota before writing and whose Commit renames the temporary
 * into place; Abort or the destructor gives the charge back. One mutex guards the upload map,
 * per-client hourly windows and byte totals, while most disk work runs outside it. LoadExisting
 * rebuilds that state from disk at start, and RemoveExpired later closes idle uploads and deletes
 * expired ones.
 */
#include "share_store.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace share {

// Maps each result to an HTTP status: 413 for size and count limits, 429 for the per-client hourly
// limit, 507 for a full store; the trailing return covers a value outside the enum.
int StatusOf(PutResult result) {
  switch (result) {
    case PutResult::Stored: return 200;
    case PutResult::Refused: return 403;
    case PutResult::BadPath:
    case PutResult::TooDeep: return 400;
    case PutResult::FileTooLarge:
    case PutResult::UploadFull:
    case PutResult::TooManyFiles: return 413;
    case PutResult::ClientLimit: return 429;
    case PutResult::StoreFull: return 507;
    case PutResult::Conflict: return 409;
    case PutResult::IoError: return 500;
  }
  return 500;
}

// Short text for each result, kept parallel to StatusOf, with a generic fallback for values
// outside the enum.
const char* ReasonOf(PutResult result) {
  switch (result) {
    case PutResult::Stored: return "stored";
    case PutResult::Refused: return "upload refused";
    case PutResult::BadPath: return "path refused";
    case PutResult::TooDeep: return "path too deep";
    case PutResult::FileTooLarge: return "file too large";
    case PutResult::UploadFull: return "upload too large";
    case PutResult::TooManyFiles: return "too many files in this upload";
    case PutResult::ClientLimit: return "too much from this client, try again later";
    case PutResult::StoreFull: return "service full";
    case PutResult::Conflict: return "path conflicts with another file";
    case PutResult::IoError: return "could not store the file";
  }
  return "error";
}

namespace {

// 2^53 - 1 = 9007199254740991, the largest integer a double holds exactly; it has 16 decimal
// digits, which is why ParseUploadId takes at most 16.
constexpr std::uint64_t kMaxId = (1ull << 53) - 1;
// Prefix of in-progress files in an upload's tmp folder; CountTree deletes regular files with it
// and IsSafeRelativePath refuses path names starting with it.
constexpr char kPartPrefix[] = ".part-";
// First line of the current meta format; a meta without it is parsed as the older one-line form.
constexpr char kMetaMagic[] = "plotforge-share-upload 2";

}  // namespace

// Accepts a client path only if it is relative, at most 1024 bytes, and every name is non-empty,
// not "." or "..", at most 255 bytes, with at most 32 names: "a/b.txt" passes, while "a//b" and
// "a/" fail on their empty name.
bool IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.size() > 1024 || path.front() == '/') return false;
  int depth = 0;
  std::size_t start = 0;
  // Looping while start <= size makes a trailing slash produce one more, empty, name, which is
  // refused instead of silently dropped.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view name = path.substr(start, end - start);
    if (name.empty() || name == "." || name == ".." || name.size() > 255 || ++depth > 32) return false;
    // The store's own temporary names are never taken from or served to a client.
    if (name.substr(0, sizeof kPartPrefix - 1) == kPartPrefix) return false;
    for (unsigned char c : name) {
      // Backslashes and colons would mean folders or drives on other systems; percent escapes
      // are never decoded here, so they can only be an attempt to smuggle one.
      if (c < 0x20 || c == 0x7f || c == '\\' || c == ':' || c == '%') return false;
    }
    start = end + 1;
    // Stops after the last name; without this, start would be size + 1 and the loop would end
    // anyway, but only after an extra pass.
    if (end == path.size()) break;
  }
  return true;
}

// Only plain decimal with no leading zero, so each id has exactly one spelling: a folder named
// "0123" is never taken as id 123. The digit loop also refuses signs and spaces before from_chars
// runs.
bool ParseUploadId(std::string_view text, std::uint64_t& id) {
  if (text.empty() || text.size() > 16 || text.front() == '0') return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  std::uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || value == 0 || value > kMaxId) return false;
  id = value;
  return true;
}

namespace {

// Lowercase, two characters per byte: {0xab, 0x01} gives "ab01"; IsHex accepts exactly this
// alphabet.
std::string Hex(const unsigned char* bytes, std::size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

// getrandom may return fewer bytes than asked or be interrupted, so it is called until the buffer
// is full; any other error throws, and callers such as NewUpload pass the exception on.
void RandomBytes(unsigned char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = getrandom(out + done, size - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no random source");
    }
    done += static_cast<std::size_t>(got);
  }
}

// N random bytes become 2N hex characters: RandomHex(16) gives the 32-character view hash,
// RandomHex(32) the 64-character secret.
std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  RandomBytes(buffer.data(), bytes);
  return Hex(buffer.data(), bytes);
}

// Eight random bytes masked to 53 bits; values below 1000 are drawn again, so every id has four to
// sixteen digits.
std::uint64_t RandomId() {
  for (;;) {
    unsigned char bytes[8];
    RandomBytes(bytes, sizeof bytes);
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    value &= kMaxId;
    if (value >= 1000) return value;
  }
}

// CRYPTO_memcmp takes the same time wherever the bytes differ; an empty value never matches, so an
// upload whose stored secret hash is empty can never be authorized.
bool SameSecret(std::string_view a, std::string_view b) {
  return a.size() == b.size() && !a.empty() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Exact length and lowercase hex only, matching what Hex produces.
bool IsHex(std::string_view text, std::size_t size) {
  if (text.size() != size) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A name for the log: control characters and non-ASCII bytes shown as '?', cut at 80.
std::string Printable(std::string_view name) {
  std::string text;
  for (unsigned char c : name.substr(0, 80)) text += (c < 0x20 || c >= 0x7f) ? '?' : static_cast<char>(c);
  if (name.size() > 80) text += "...";
  return text;
}

// O_NOFOLLOW with O_DIRECTORY makes opening fail with ELOOP on a symlink and ENOTDIR on a
// non-folder; BeginFile reads those errno values to report Conflict.
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Each lookup is one name relative to an already open folder, so no path string is ever resolved
// as a whole.
UniqueFd OpenDir(int parent, const char* name) { return UniqueFd(::openat(parent, name, kDirFlags)); }

// The names in a folder except "." and "..".
std::vector<std::string> ListNames(int dirFd) {
  std::vector<std::string> names;
  // fdopendir takes ownership of the descriptor it is given and closedir closes it, so a fresh
  // descriptor for "." is opened and the caller's dirFd stays open.
  const int copy = ::openat(dirFd, ".", kDirFlags);
  if (copy < 0) return names;
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return names;
  }
  while (dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

// Removes a name and everything under it without following a symlink anywhere.
void RemoveTree(int parent, const std::string& name, int depth = 0) {
  if (::unlinkat(parent, name.c_str(), 0) == 0) return;
  if (depth < 256) {
    UniqueFd dir = OpenDir(parent, name.c_str());
    if (dir)
      for (const std::string& child : ListNames(dir.Get())) RemoveTree(dir.Get(), child, depth + 1);
  }
  ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// Bytes and entries of a stored tree; removes temporaries an older service left in it.
void CountTree(int dirFd, int depth, std::uint64_t& bytes, int& entries) {
  for (const std::string& name : ListNames(dirFd)) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) && name.rfind(kPartPrefix, 0) == 0) {
      ::unlinkat(dirFd, name.c_str(), 0);
      continue;
    }
    if (S_ISREG(st.st_mode)) {
      bytes += static_cast<std::uint64_t>(st.st_size) + kEntryCost;
      ++entries;
    } else if (S_ISDIR(st.st_mode)) {
      bytes += kEntryCost;
      ++entries;
      if (depth < 64) {
        UniqueFd child = OpenDir(dirFd, name.c_str());
        if (child) CountTree(child.Get(), depth + 1, bytes, entries);
      }
    }
  }
}

// Repeats after partial writes and EINTR; any other error returns false with errno set by write.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

// "a/b/c" gives {"a", "b", "c"}; nothing is checked here, so callers validate with
// IsSafeRelativePath first, which rules out empty names.
std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    names.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// Seconds since the clock's epoch, as stored in the meta's "created" line and read back by
// LoadExisting.
long long Seconds(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

}  // namespace

// 64 lowercase hex characters; the store writes this of each upload secret, not the secret itself.
// Throws if the digest cannot be computed.
std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 unavailable");
  return Hex(digest, size);
}

// The self check keeps the descriptor from being closed and then taken back.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = other.Release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (m_fd >= 0) ::close(m_fd);
}

// --- Store -------------------------------------------------------------------------------

Store::Store(fs::path dataDir, Limits limits, Log log)
    : m_root(std::move(dataDir)), m_limits(limits), m_log(std::move(log)) {
  // Errors are ignored here; the open below is the real check that the folder exists.
  std::error_code ec;
  fs::create_directories(m_root, ec);
  m_rootFd = UniqueFd(::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!m_rootFd) throw std::runtime_error("cannot open the data folder " + m_root.string());
  ::mkdirat(m_rootFd.Get(), "uploads", 0750);
  m_uploadsFd = OpenDir(m_rootFd.Get(), "uploads");
  if (!m_uploadsFd) throw std::runtime_error("the data folder's uploads is not a folder (a symlink is not used)");
  // Runs in the constructor, so the store is fully loaded before any caller can reach it.
  LoadExisting();
}

Store::~Store() = default;

// Uses the log callback when one was given, otherwise stderr with a fixed prefix, flushed so each
// line appears at once.
void Store::Say(const std::string& line) const {
  if (m_log) {
    m_log(line);
  } else {
    std::fprintf(stderr, "plotforge-share-server: %s\n", line.c_str());
    std::fflush(stderr);
  }
}

// Real time shifted by an offset that AdvanceClock moves; expiry, idle and hourly-window decisions
// use this time.
Store::Clock::time_point Store::Now() const { return Clock::now() + m_clockOffset; }

// Shifts the store's notion of time, so expiry and windows can be exercised without waiting.
void Store::AdvanceClock(std::chrono::seconds by) {
  std::lock_guard lock(m_mutex);
  m_clockOffset += by;
}

std::uint64_t Store::StoredBytes() {
  std::lock_guard lock(m_mutex);
  return m_storeBytes;
}

// An upload is viewable while younger than the expiry, whether closed or not.
bool Store::IsServed(const Upload& upload, Clock::time_point now) const {
  return now - upload.created < m_limits.expiry;
}

// Files are accepted only while the upload is not closed, has a secret hash, is still served, was
// active within uploadIdle and is younger than uploadOpen. Uploads read from the one-line meta
// form have no secret hash and so are never open.
bool Store::IsOpen(const Upload& upload, Clock::time_point now) const {
  return !upload.closed && !upload.secretHash.empty() && IsServed(upload, now) &&
         now - upload.lastActive < m_limits.uploadIdle && now - upload.created < m_limits.uploadOpen;
}

// The folder name is the decimal id; a missing folder or a symlink gives an invalid descriptor.
UniqueFd Store::OpenUpload(std::uint64_t id) const {
  return OpenDir(m_uploadsFd.Get(), std::to_string(id).c_str());
}

bool Store::WriteMeta(int uploadFd, const Upload& upload) {
  // Written beside, flushed, renamed, and the folder flushed: after a crash the meta is the old
  // one or the new one, never a torn one.
  const std::string temp = "meta.tmp-" + RandomHex(6);
  // A random suffix with O_EXCL keeps two concurrent WriteMeta calls for one upload from writing
  // into the same temporary.
  UniqueFd out(::openat(uploadFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640));
  if (!out) return false;
  // Produces the magic line, then "hash", "secret" (64 hex or "-"), "created" (seconds) and
  // "closed" (0 or 1), each line ending in a newline, which ParseMeta requires.
  const std::string text = std::string(kMetaMagic) + "\nhash " + upload.hash + "\nsecret " +
                           (upload.secretHash.empty() ? "-" : upload.secretHash) + "\ncreated " +
                           std::to_string(Seconds(upload.created)) + "\nclosed " + (upload.closed ? "1" : "0") + "\n";
  const bool ok = WriteAll(out.Get(), text.data(), text.size()) && ::fsync(out.Get()) == 0;
  out = UniqueFd();
  if (!ok || ::renameat(uploadFd, temp.c_str(), uploadFd, "meta") != 0) {
    ::unlinkat(uploadFd, temp.c_str(), 0);
    return false;
  }
  ::fsync(uploadFd);
  return true;
}

namespace {

// The meta file of an upload: the current form, or the one line "HASH CREATED" of the
// service's first version (such uploads take no files: they never had a secret).
bool ParseMeta(const std::string& text, std::string& hash, std::string& secretHash, long long& created,
               bool& closed) {
  // Old form: exactly two fields; the trailing %c makes any third token return 3 and fail. Such
  // uploads come back closed and with no secret.
  if (text.rfind(kMetaMagic, 0) != 0) {
    char hashText[64] = {};
    long long seconds = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%63s %lld %c", hashText, &seconds, &rest) != 2) return false;
    if (!IsHex(hashText, 32) || seconds <= 0) return false;
    hash = hashText;
    secretHash.clear();
    created = seconds;
    closed = true;
    return true;
  }
  bool haveHash = false, haveSecret = false, haveCreated = false, haveClosed = false;
  // Parsing starts at the newline ending the magic line; each pass takes the text between start +
  // 1 and the next newline.
  std::size_t start = text.find('\n');
  while (start != std::string::npos && start + 1 < text.size()) {
    const std::size_t end = text.find('\n', start + 1);
    if (end == std::string::npos) return false;  // a last line without its end: torn
    const std::string line = text.substr(start + 1, end - start - 1);
    const std::size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank), value = blank == std::string::npos ? "" : line.substr(blank + 1);
    // Unknown keys are skipped; a known key with a bad value leaves its flag unset, so the meta is
    // refused. A repeated key keeps the last good value.
    if (key == "hash" && IsHex(value, 32)) {
      hash = value, haveHash = true;
    } else if (key == "secret" && (value == "-" || IsHex(value, 64))) {
      secretHash = value == "-" ? "" : value, haveSecret = true;
    } else if (key == "created") {
      auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), created);
      // The whole value must be digits of a positive number; trailing text fails.
      haveCreated = ec == std::errc() && ptr == value.data() + value.size() && created > 0;
    } else if (key == "closed" && (value == "0" || value == "1")) {
      closed = value == "1", haveClosed = true;
    }
    start = end;
  }
  return haveHash && haveSecret && haveCreated && haveClosed;
}

}  // namespace

// A random suffix keeps a second quarantine of the same name from colliding. If the move fails,
// the folder stays in uploads but is not in the map, so it is never served, and NewUpload's
// mkdirat cannot reuse its id.
void Store::Quarantine(const std::string& name, const char* why) {
  ::mkdirat(m_rootFd.Get(), "quarantine", 0750);
  UniqueFd quarantine = OpenDir(m_rootFd.Get(), "quarantine");
  const std::string target = name + "-" + RandomHex(4);
  if (quarantine && ::renameat(m_uploadsFd.Get(), name.c_str(), quarantine.Get(), target.c_str()) == 0)
    Say("uploads/" + name + ": " + why + "; moved to quarantine/" + target);
  else
    Say("uploads/" + name + ": " + why + "; left in place and not served (" + std::strerror(errno) + ")");
}

void Store::LoadExisting() {
  const auto now = Clock::now();
  for (const std::string& name : ListNames(m_uploadsFd.Get())) {
    std::uint64_t id = 0;
    struct stat st {};
    // Only a canonical id names an upload; anything else in uploads is left untouched.
    if (!ParseUploadId(name, id)) {
      Say("skipping uploads/" + Printable(name) + ": not an upload id");
      continue;
    }
    // Uses the name's own type, not a symlink target's.
    if (::fstatat(m_uploadsFd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) {
      Say("skipping uploads/" + name + ": not a folder");
      continue;
    }
    UniqueFd dir = OpenDir(m_uploadsFd.Get(), name.c_str());
    if (!dir) continue;
    // Leftovers of a service that stopped in the middle of a write.
    for (const std::string& entry : ListNames(dir.Get()))
      if (entry.rfind("meta.tmp", 0) == 0) ::unlinkat(dir.Get(), entry.c_str(), 0);
    if (UniqueFd tmp = OpenDir(dir.Get(), "tmp"))
      for (const std::string& entry : ListNames(tmp.Get())) RemoveTree(tmp.Get(), entry);

    std::string text;
    // O_NONBLOCK keeps a FIFO named meta from blocking start-up; reading stops once 4096 bytes are
    // collected, so an oversized meta is cut and then fails as torn.
    if (UniqueFd meta{::openat(dir.Get(), "meta", O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)}) {
      char buffer[1024];
      ssize_t got = 0;
      while ((got = ::read(meta.Get(), buffer, sizeof buffer)) > 0 && text.size() < 4096) text.append(buffer, got);
    }
    Upload upload;
    long long created = 0;
    if (!ParseMeta(text, upload.hash, upload.secretHash, created, upload.closed)) {
      dir = UniqueFd();
      Quarantine(name, "meta unreadable");
      continue;
    }
    UniqueFd files = OpenDir(dir.Get(), "files");
    if (!files) {
      dir = UniqueFd();
      Quarantine(name, "no files folder");
      continue;
    }
    ::mkdirat(dir.Get(), "tmp", 0750);
    upload.created = Clock::time_point(std::chrono::seconds(created));
    // An upload that was open when the service stopped gets its idle time anew.
    upload.lastActive = now;
    // Counting from disk makes the quota match what is actually stored; depth starts at 1 because
    // files itself is not counted.
    CountTree(files.Get(), 1, upload.bytes, upload.entries);
    m_storeBytes += upload.bytes;
    m_uploads[id] = upload;
  }
}

// Fixed one-hour windows per client: a window whose start is an hour or more old is replaced by a
// fresh one starting now. Callers hold m_mutex.
Store::ClientWindow& Store::WindowOf(const std::string& client) {
  ClientWindow& window = m_clients[client];
  const auto now = Now();
  if (now - window.start >= std::chrono::hours(1)) window = ClientWindow{now, 0, 0};
  return window;
}

// mkdirat is the atomic claim of an id: it fails if the folder exists, so up to 16 random ids are
// tried. The secret is returned only in the ticket; the store keeps its hash. On any later failure
// the half-made folder is removed and the client's count is untouched.
std::optional<UploadTicket> Store::NewUpload(const std::string& client) {
  std::lock_guard lock(m_mutex);
  ClientWindow& window = WindowOf(client);
  if (window.uploads >= m_limits.maxUploadsPerClientHour) return std::nullopt;
  UploadTicket ticket;
  Upload upload;
  for (int attempt = 0; attempt < 16 && !ticket.id; ++attempt) {
    const std::uint64_t id = RandomId();
    // A folder that exists (also one skipped or left at start) is never reused.
    if (m_uploads.count(id) || ::mkdirat(m_uploadsFd.Get(), std::to_string(id).c_str(), 0750) != 0) continue;
    ticket.id = id;
  }
  if (!ticket.id) return std::nullopt;
  const std::string name = std::to_string(ticket.id);
  ticket.hash = RandomHex(16);
  ticket.secret = RandomHex(32);
  upload.hash = ticket.hash;
  upload.secretHash = Sha256Hex(ticket.secret);
  upload.created = upload.lastActive = Now();
  UniqueFd dir = OpenDir(m_uploadsFd.Get(), name.c_str());
  if (!dir || ::mkdirat(dir.Get(), "files", 0750) != 0 || ::mkdirat(dir.Get(), "tmp", 0750) != 0 ||
      !WriteMeta(dir.Get(), upload)) {
    dir = UniqueFd();
    RemoveTree(m_uploadsFd.Get(), name);
    return std::nullopt;
  }
  ::fsync(m_uploadsFd.Get());
  ++window.uploads;
  m_uploads[ticket.id] = upload;
  return ticket;
}

bool Store::Authorize(std::uint64_t id, std::string_view secret, const std::string& client) {
  std::lock_guard lock(m_mutex);
  auto it = m_uploads.find(id);
  if (it == m_uploads.end() || !IsOpen(it->second, Now())) return false;
  // The given secret is hashed first, so two 64-character digests are compared whatever the client
  // sent.
  if (!SameSecret(Sha256Hex(secret), it->second.secretHash)) {
    Say("upload " + std::to_string(id) + ": wrong secret from " + Printable(client));
    return false;
  }
  return true;
}

// Checks file count, upload bytes, the client's hourly bytes and the store's bytes in that order,
// returning the first limit hit and charging nothing unless all pass. Example: maxUploadBytes
// 1000, upload at 900, amount 200 gives UploadFull. entries 0, as Write passes, skips the count
// check.
PutResult Store::Reserve(std::uint64_t id, const std::string& client, std::uint64_t amount, std::uint64_t entries) {
  std::lock_guard lock(m_mutex);
  auto it = m_uploads.find(id);
  if (it == m_uploads.end()) return PutResult::Refused;
  Upload& upload = it->second;
  if (entries && upload.entries + static_cast<int>(entries) > m_limits.maxFilesPerUpload)
    return PutResult::TooManyFiles;
  if (upload.bytes + amount > m_limits.maxUploadBytes) return PutResult::UploadFull;
  ClientWindow& window = WindowOf(client);
  if (window.bytes + amount > m_limits.maxBytesPerClientHour) return PutResult::ClientLimit;
  if (m_storeBytes + amount > m_limits.maxStoreBytes) return PutResult::StoreFull;
  upload.bytes += amount;
  upload.entries += static_cast<int>(entries);
  window.bytes += amount;
  m_storeBytes += amount;
  return PutResult::Stored;
}

void Store::Release(std::uint64_t id, std::uint64_t amount, int entries) {
  std::lock_guard lock(m_mutex);
  auto it = m_uploads.find(id);
  // An upload removed meanwhile has already given back all it held.
  if (it == m_uploads.end()) return;
  // Each counter is clamped so it cannot wrap below zero; the client's hourly window keeps its
  // bytes.
  it->second.bytes -= std::min(amount, it->second.bytes);
  it->second.entries -= std::min(entries, it->second.entries);
  m_storeBytes -= std::min(amount, m_storeBytes);
}

PutResult Store::BeginFile(std::uint64_t id, std::string_view secret, const std::string& client,
                           std::string_view path, std::unique_ptr<FileWriter>& writer) {
  // Cleared first, so every failed call leaves the caller with no writer.
  writer.reset();
  if (!Authorize(id, secret, client)) return PutResult::Refused;
  if (!IsSafeRelativePath(path)) return PutResult::BadPath;
  const std::vector<std::string> names = SplitPath(path);
  // The file name counts too: "a/b/c.txt" has depth 3.
  if (static_cast<int>(names.size()) > m_limits.maxDepth) return PutResult::TooDeep;

  UniqueFd dir = OpenUpload(id);
  if (!dir) return PutResult::Refused;
  UniqueFd tmp = OpenDir(dir.Get(), "tmp");
  UniqueFd current = OpenDir(dir.Get(), "files");
  if (!tmp || !current) return PutResult::IoError;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    UniqueFd next = OpenDir(current.Get(), names[i].c_str());
    // Only a missing folder is created; other errors fall through to the check below.
    if (!next && errno == ENOENT) {
      // A new folder is an entry of the upload and costs a block.
      const PutResult room = Reserve(id, client, kEntryCost, 1);
      if (room != PutResult::Stored) return room;
      // EEXIST is tolerated because another request may have made the same folder meanwhile.
      if (::mkdirat(current.Get(), names[i].c_str(), 0750) != 0 && errno != EEXIST) {
        Release(id, kEntryCost, 1);
        return PutResult::IoError;
      }
      next = OpenDir(current.Get(), names[i].c_str());
    }
    // A file, or a symlink someone put there, where a folder should be.
    if (!next) return (errno == ENOTDIR || errno == ELOOP) ? PutResult::Conflict : PutResult::IoError;
    current = std::move(next);
  }
  // An early check so a path naming an existing folder fails before any charge; Commit checks
  // again before renaming.
  struct stat st {};
  if (::fstatat(current.Get(), names.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
    return PutResult::Conflict;

  // The file's entry cost is charged now; its bytes are charged as they are written.
  const PutResult room = Reserve(id, client, kEntryCost, 1);
  if (room != PutResult::Stored) return room;
  std::unique_ptr<FileWriter> w(new FileWriter());
  w->m_store = this;
  w->m_id = id;
  w->m_client = client;
  w->m_reserved = kEntryCost;
  // The temporary lives in tmp, not beside the target, so a view never sees a partial file.
  w->m_tmpName = kPartPrefix + RandomHex(8);
  w->m_file = UniqueFd(::openat(tmp.Get(), w->m_tmpName.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640));
  w->m_tmpDir = std::move(tmp);
  w->m_parent = std::move(current);
  w->m_leaf = names.back();
  if (!w->m_file) {
    // Cleared so Abort, run when the writer is destroyed, does not unlink a name it never created.
    w->m_tmpName.clear();
    return PutResult::IoError;  // the writer gives the room back
  }
  writer = std::move(w);
  return PutResult::Stored;
}

// Writes a whole body in one step; on failure the writer has already aborted or aborts when
// destroyed.
PutResult Store::PutFile(std::uint64_t id, std::string_view secret, const std::string& client, std::string_view path,
                         std::string_view bytes) {
  std::unique_ptr<FileWriter> writer;
  PutResult result = BeginFile(id, secret, client, path, writer);
  if (result != PutResult::Stored) return result;
  result = writer->Write(bytes.data(), bytes.size());
  if (result != PutResult::Stored) return result;
  return writer->Commit();
}

bool Store::FinishUpload(std::uint64_t id, std::string_view secret, const std::string& client) {
  if (!Authorize(id, secret, client)) return false;
  // Authorize takes and drops the lock itself, so the lock is taken again here; the meta write
  // result is ignored, so the upload is closed in memory even if the disk is not updated.
  UniqueFd dir = OpenUpload(id);
  std::lock_guard lock(m_mutex);
  auto it = m_uploads.find(id);
  if (it == m_uploads.end()) return false;
  it->second.closed = true;
  if (dir) WriteMeta(dir.Get(), it->second);
  return true;
}

std::optional<ViewFile> Store::OpenForView(std::uint64_t id, std::string_view hash, std::string_view path) {
  // An empty path serves the name "zorvocustom.html".
  if (path.empty()) path = "zorvocustom.html";
  if (!IsSafeRelativePath(path)) return std::nullopt;
  {
    std::lock_guard lock(m_mutex);
    auto it = m_uploads.find(id);
    // The view hash is compared in constant time; closed uploads are served until they expire.
    if (it == m_uploads.end() || !SameSecret(it->second.hash, hash) || !IsServed(it->second, Now()))
      return std::nullopt;
  }
  UniqueFd dir = OpenUpload(id);
  if (!dir) return std::nullopt;
  UniqueFd current = OpenDir(dir.Get(), "files");
  const std::vector<std::string> names = SplitPath(path);
  // Every folder is opened with O_NOFOLLOW, so a symlink anywhere on the path makes the lookup
  // fail.
  for (std::size_t i = 0; current && i + 1 < names.size(); ++i) current = OpenDir(current.Get(), names[i].c_str());
  if (!current) return std::nullopt;
  // Non-blocking, so that a FIFO cannot hold the thread; only regular files are served.
  ViewFile file;
  file.fd = UniqueFd(::openat(current.Get(), names.back().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  // fstat on the opened descriptor checks the very file that will be sent, not whatever the name
  // points to later.
  if (!file.fd || ::fstat(file.fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  file.size = static_cast<std::uint64_t>(st.st_size);
  file.name = names.back();
  return file;
}

// Under the lock, expired uploads are dropped from the map with their bytes, idle ones marked
// closed and copied, and client windows an hour or more old discarded. Meta writes and tree
// removal then run without the lock, so disk work does not stall other requests. Returns the
// number removed.
int Store::RemoveExpired() {
  std::vector<std::uint64_t> expired;
  std::vector<std::pair<std::uint64_t, Upload>> closing;
  {
    std::lock_guard lock(m_mutex);
    const auto now = Now();
    for (auto it = m_uploads.begin(); it != m_uploads.end();) {
      if (!IsServed(it->second, now)) {
        expired.push_back(it->first);
        m_storeBytes -= std::min(it->second.bytes, m_storeBytes);
        it = m_uploads.erase(it);
        continue;
      }
      if (!it->second.closed && !IsOpen(it->second, now)) {
        it->second.closed = true;
        closing.emplace_back(it->first, it->second);
      }
      ++it;
    }
    for (auto it = m_clients.begin(); it != m_clients.end();) {
      it = (now - it->second.start >= std::chrono::hours(1)) ? m_clients.erase(it) : std::next(it);
    }
  }
  for (const auto& [id, upload] : closing)
    if (UniqueFd dir = OpenUpload(id)) WriteMeta(dir.Get(), upload);
  for (std::uint64_t id : expired) RemoveTree(m_uploadsFd.Get(), std::to_string(id));
  return static_cast<int>(expired.size());
}

// --- FileWriter --------------------------------------------------------------------------

FileWriter::~FileWriter() {
  if (!m_done) Abort();
}

// Closes and unlinks the temporary and releases the entry cost plus all bytes charged so far, with
// one entry; setting m_done first keeps a second Abort from releasing twice.
void FileWriter::Abort() {
  m_done = true;
  m_file = UniqueFd();
  if (!m_tmpName.empty()) ::unlinkat(m_tmpDir.Get(), m_tmpName.c_str(), 0);
  m_store->Release(m_id, m_reserved, 1);
  m_reserved = 0;
}

PutResult FileWriter::Write(const char* data, std::size_t size) {
  if (m_done) return PutResult::IoError;
  // The per-file limit is checked before charging: with maxFileBytes 1 MiB, 900 KiB written and a
  // 200 KiB chunk, the writer aborts with FileTooLarge.
  if (m_bytes + size > m_store->m_limits.maxFileBytes) {
    Abort();
    return PutResult::FileTooLarge;
  }
  const PutResult room = m_store->Reserve(m_id, m_client, size, 0);
  if (room != PutResult::Stored) {
    Abort();
    return room;
  }
  // Counted before the write, so Abort gives back this chunk too if the write fails.
  m_reserved += size;
  m_bytes += size;
  if (!WriteAll(m_file.Get(), data, size)) {
    Abort();
    return PutResult::IoError;
  }
  return PutResult::Stored;
}

PutResult FileWriter::Commit() {
  if (m_done) return PutResult::IoError;
  // Closes the file before renaming it into place.
  m_file = UniqueFd();
  struct stat st {};
  std::uint64_t replaced = 0;
  bool hadFile = false;
  if (::fstatat(m_parent.Get(), m_leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode)) {
      Abort();
      return PutResult::Conflict;
    }
    // Only a replaced regular file is credited back, its size plus kEntryCost, so the upload is
    // not charged twice for one path.
    if (S_ISREG(st.st_mode)) replaced = static_cast<std::uint64_t>(st.st_size) + kEntryCost, hadFile = true;
  }
  // renameat replaces a symlink itself, never what it points to.
  if (::renameat(m_tmpDir.Get(), m_tmpName.c_str(), m_parent.Get(), m_leaf.c_str()) != 0) {
    Abort();
    return PutResult::IoError;
  }
  // Set after a successful rename so the destructor does not abort and release the new file's
  // charge.
  m_done = true;
  if (hadFile) m_store->Release(m_id, replaced, 1);
  std::lock_guard lock(m_store->m_mutex);
  auto it = m_store->m_uploads.find(m_id);
  // Only a committed file resets the idle time.
  if (it != m_store->m_uploads.end()) it->second.lastActive = m_store->Now();
  return PutResult::Stored;
}

}  // namespace share
