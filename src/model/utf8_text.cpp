#include "model/utf8_text.h"

#include "model/utf8_chunks.h"
#include "model/utf8_encode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// True when every byte of `s` is ASCII (looked at eight bytes at a time).
bool allAscii(const char* s, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s + i, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

bool startsWithByteOrderMark(std::string_view bytes) { return bytes.substr(0, 3) == "\xEF\xBB\xBF"; }

// Well-formed UTF-8 (the Unicode standard's table: no overlong forms, no surrogates, nothing
// past U+10FFFF). QString::fromUtf8 reads exactly these byte sequences back to the same bytes.
bool wellFormed(const unsigned char* s, size_t n) {
  size_t i = 0;
  while (i < n) {
    const unsigned c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
      return i + k < n && s[i + k] >= lo && s[i + k] <= hi;
    };
    if (c >= 0xC2 && c <= 0xDF) {
      if (!cont(1)) return false;
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      const unsigned lo = c == 0xE0 ? 0xA0 : 0x80;
      const unsigned hi = c == 0xED ? 0x9F : 0xBF;
      if (!cont(1, lo, hi) || !cont(2)) return false;
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      const unsigned lo = c == 0xF0 ? 0x90 : 0x80;
      const unsigned hi = c == 0xF4 ? 0x8F : 0xBF;
      if (!cont(1, lo, hi) || !cont(2) || !cont(3)) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

// UTF-8 of UTF-16 text as the document writer encodes it (a lone surrogate as U+FFFD, where
// QString::toUtf8 would write '?'): its length, then the bytes.
qsizetype encodedLength(const char16_t* s, qsizetype n) {
  qsizetype bytes = 0;
  for (qsizetype i = 0; i < n; ++i) bytes += Utf8Length(Utf16CharAt(s, n, i));
  return bytes;
}
void encodeInto(char* p, const char16_t* s, qsizetype n, qsizetype bytes) {
  if (bytes == n) {
    for (qsizetype i = 0; i < n; ++i) p[i] = char(s[i]);
    return;
  }
  for (qsizetype i = 0; i < n; ++i) p = PutUtf8(p, Utf16CharAt(s, n, i));
}

// Chunks the pool fills; a text longer than a quarter of one gets a chunk of its own.
constexpr size_t kChunkSize = 64 * 1024 - 64;
constexpr size_t kOwnChunkFrom = kChunkSize / 4;

size_t blockSize(size_t n) { return (sizeof(TktUtf8Block) + n + 3) & ~size_t(3); }

std::atomic<long long> liveChunks{0};

void* newChunk(size_t bytes) {
  void* memory = std::malloc(bytes);
  if (!memory) throw std::bad_alloc();
  liveChunks.fetch_add(1, std::memory_order_relaxed);
  return memory;
}
}  // namespace

long long LiveUtf8Chunks() { return liveChunks.load(std::memory_order_relaxed); }

void TktUtf8Text::drop(Chunk* chunk) {
  if (chunk->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    chunk->~Chunk();
    std::free(chunk);
    liveChunks.fetch_sub(1, std::memory_order_relaxed);
  }
}

TktUtf8Text TktUtf8Text::allocate(size_t n, char** bytes) {
  if (n > UINT32_MAX) throw std::length_error("text longer than 4 GB");
  void* memory = newChunk(sizeof(Chunk) + blockSize(n));
  new (memory) Chunk{1};
  auto* block = reinterpret_cast<TktUtf8Block*>(static_cast<char*>(memory) + sizeof(Chunk));
  block->size = std::uint32_t(n);
  block->chunkOffset = std::uint32_t(sizeof(Chunk));
  TktUtf8Text t;
  t.m_block = block;
  *bytes = reinterpret_cast<char*>(block + 1);
  return t;
}

TktUtf8Text TktUtf8Text::copyOf(std::string_view bytes) {
  char* p = nullptr;
  TktUtf8Text t = allocate(bytes.size(), &p);
  std::memcpy(p, bytes.data(), bytes.size());
  return t;
}

TktUtf8Text::TktUtf8Text(const QString& text) {
  const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype n = text.size();
  if (n == 0) return;
  const qsizetype bytes = encodedLength(s, n);
  char* p = nullptr;
  *this = allocate(size_t(bytes), &p);
  encodeInto(p, s, n, bytes);
}

TktUtf8Text::TktUtf8Text(const char* utf8)
    : TktUtf8Text(utf8 ? FromUtf8(std::string_view(utf8)) : TktUtf8Text()) {}

TktUtf8Text TktUtf8Text::FromUtf8(std::string_view bytes, TktUtf8Pool* pool) {
  if (bytes.empty()) return {};
  const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
  // A leading byte-order mark is dropped by QString::fromUtf8; such texts and malformed ones
  // take the QString route, so that they hold exactly what it makes of them.
  if (!startsWithByteOrderMark(bytes) && (allAscii(bytes.data(), bytes.size()) || wellFormed(u, bytes.size())))
    return pool ? pool->Add(bytes) : copyOf(bytes);
  return TktUtf8Text(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
}

void TktUtf8Text::AssignUtf8(std::string_view bytes, TktUtf8Pool* pool) {
  // Held bytes are always in the form FromUtf8 keeps, so equal bytes would read back the same,
  // except that a leading byte-order mark would be dropped.
  if (View() == bytes && !startsWithByteOrderMark(bytes)) return;
  *this = FromUtf8(bytes, pool);
}

QString TktUtf8Text::toString() const {
  const std::string_view v = View();
  return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

bool operator==(const TktUtf8Text& a, const QString& b) {
  // Cheap refusals first: a UTF-16 unit takes one to three bytes.
  const qsizetype n = a.size();
  if (n < b.size() || n > 3 * b.size()) return false;
  const char16_t* s = reinterpret_cast<const char16_t*>(b.constData());
  const qsizetype bytes = encodedLength(s, b.size());
  if (bytes != n) return false;
  if (n == 0) return true;
  std::string encoded(size_t(bytes), '\0');
  encodeInto(encoded.data(), s, b.size(), bytes);
  return a.View() == encoded;
}

// The pool counts the texts it hands out from a chunk itself and settles with the chunk's count
// when it lets the chunk go: the count starts with a reserve so large that texts dropped
// meanwhile can never bring it to zero.
constexpr std::int32_t kPoolReserve = 1 << 30;

TktUtf8Pool::~TktUtf8Pool() { release(); }

void TktUtf8Pool::release() {
  if (!m_chunk) return;
  m_chunk->refs.fetch_sub(std::int32_t(kPoolReserve - m_given), std::memory_order_relaxed);
  TktUtf8Text::drop(m_chunk);  // the pool's own count
  m_chunk = nullptr;
}

TktUtf8Text TktUtf8Pool::Add(std::string_view bytes) {
  if (bytes.empty()) return {};
  const size_t need = blockSize(bytes.size());
  if (need >= kOwnChunkFrom) return TktUtf8Text::copyOf(bytes);
  if (!m_chunk || m_used + need > m_capacity) {
    release();
    void* memory = newChunk(kChunkSize);
    m_chunk = new (memory) TktUtf8Text::Chunk{1 + kPoolReserve};
    m_used = sizeof(TktUtf8Text::Chunk);
    m_capacity = kChunkSize;
    m_given = 0;
  }
  char* at = reinterpret_cast<char*>(m_chunk) + m_used;
  auto* block = reinterpret_cast<TktUtf8Block*>(at);
  block->size = std::uint32_t(bytes.size());
  block->chunkOffset = std::uint32_t(m_used);
  std::memcpy(block + 1, bytes.data(), bytes.size());
  m_used += need;
  ++m_given;
  TktUtf8Text t;
  t.m_block = block;
  return t;
}
