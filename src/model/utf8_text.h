#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

// A text held as its UTF-8 bytes behind one pointer: the records' texts. A large document holds
// about a hundred thousand of them, mostly a few characters long, so the handle is 8 bytes (a
// QString's is 24) and the bytes are kept in shared chunks rather than a heap block each.
//
// Every text lives in a chunk: a heap block with a reference count, followed by one or more
// texts. A text made from a QString gets a chunk of its own; the texts a file is read into are
// packed into large chunks by a TktUtf8Pool. A chunk is freed when the last text in it goes.
// Copies share the bytes, like QString. Texts made by Literal<"..."> are static and never
// counted.
//
// The bytes are always what the writer makes of the equivalent QString: text read from a file
// is normalised exactly as QString::fromUtf8 reads it (invalid sequences become U+FFFD, a
// leading byte-order mark is dropped), and a QString's lone surrogates become U+FFFD. Writing
// the bytes therefore gives the same output as writing the QString did. The text converts to
// and from QString, so editor code can keep working with QString.

// The header in front of a text's bytes.
struct TktUtf8Block {
  std::uint32_t size;         // bytes of text that follow
  std::uint32_t chunkOffset;  // distance back to the chunk's count; 0 for a static text
};

// The bytes of a static text (see TktUtf8Text::Literal): header and bytes in one object.
template <size_t N>
struct TktUtf8LiteralBlock {
  TktUtf8Block head{};
  char bytes[N > 1 ? N - 1 : 1]{};
  constexpr TktUtf8LiteralBlock(const char (&s)[N]) {  // NOLINT: used as a template argument
    head.size = std::uint32_t(N - 1);
    head.chunkOffset = 0;
    for (size_t i = 0; i + 1 < N; ++i) bytes[i] = s[i];
  }
};

class TktUtf8Pool;

class TktUtf8Text {
 public:
  TktUtf8Text() = default;
  TktUtf8Text(const QString& text);  // NOLINT: implicit, editor code assigns QStrings
  TktUtf8Text(const char* utf8);     // NOLINT: read as QString(const char*) would
  TktUtf8Text(const TktUtf8Text& other) noexcept : m_block(other.m_block) { retain(); }
  TktUtf8Text(TktUtf8Text&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
  TktUtf8Text& operator=(const TktUtf8Text& other) noexcept {
    if (m_block != other.m_block) {
      other.retain();
      release();
      m_block = other.m_block;
    }
    return *this;
  }
  TktUtf8Text& operator=(TktUtf8Text&& other) noexcept {
    if (this != &other) {
      release();
      m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
  }
  ~TktUtf8Text() { release(); }

  // Bytes as read from a file, taken as QString::fromUtf8 takes them; packed into `pool` when
  // one is given.
  static TktUtf8Text FromUtf8(std::string_view bytes, TktUtf8Pool* pool = nullptr);
  // Bytes read from a file into this text, as FromUtf8 takes them. Equal bytes keep the text as
  // it is, and so keep sharing them (most fonts and words in a file are their defaults).
  void AssignUtf8(std::string_view bytes, TktUtf8Pool* pool = nullptr);
  // A static text for defaults: no allocation, no counting. `L` must be well-formed UTF-8.
  template <TktUtf8LiteralBlock L>
  static TktUtf8Text Literal() {
    TktUtf8Text t;
    t.m_block = L.head.size ? &L.head : nullptr;
    return t;
  }

  void clear() {
    release();
    m_block = nullptr;
  }

  QString toString() const;
  operator QString() const { return toString(); }  // NOLINT: implicit on purpose
  bool isEmpty() const { return m_block == nullptr; }
  // Length in UTF-8 bytes (characters for ASCII text).
  qsizetype size() const { return m_block ? qsizetype(m_block->size) : 0; }
  std::string_view View() const {
    return m_block ? std::string_view(bytesOf(m_block), m_block->size) : std::string_view();
  }
  QByteArray Bytes() const { return QByteArray(View().data(), size()); }
  // True when both texts hold the very same bytes in memory (a copy of each other).
  bool SharesWith(const TktUtf8Text& other) const { return m_block == other.m_block; }

  friend bool operator==(const TktUtf8Text& a, const TktUtf8Text& b) {
    return a.m_block == b.m_block || a.View() == b.View();
  }
  // Equal when `b` would be held as these bytes.
  friend bool operator==(const TktUtf8Text& a, const QString& b);
  friend bool operator==(const TktUtf8Text& a, const char* b) { return a == TktUtf8Text(b); }

 private:
  friend class TktUtf8Pool;
  struct Chunk {
    std::atomic<std::int32_t> refs;
  };
  static const char* bytesOf(const TktUtf8Block* b) { return reinterpret_cast<const char*>(b + 1); }
  static Chunk* chunkOf(const TktUtf8Block* b) {
    return reinterpret_cast<Chunk*>(const_cast<char*>(reinterpret_cast<const char*>(b)) - b->chunkOffset);
  }
  void retain() const {
    if (m_block && m_block->chunkOffset) chunkOf(m_block)->refs.fetch_add(1, std::memory_order_relaxed);
  }
  void release() {
    if (m_block && m_block->chunkOffset) drop(chunkOf(m_block));
  }
  static void drop(Chunk* chunk);
  // A text of its own chunk holding `n` bytes, left for the caller to fill.
  static TktUtf8Text allocate(size_t n, char** bytes);
  // A text of its own chunk holding a copy of `bytes`.
  static TktUtf8Text copyOf(std::string_view bytes);

  const TktUtf8Block* m_block = nullptr;  // nullptr for the empty text
};

// Packs the texts read from one file into shared chunks: one allocation per 64 KB of text
// instead of one per text. Texts outlive the pool; a chunk goes with its last text.
class TktUtf8Pool {
 public:
  TktUtf8Pool() = default;
  TktUtf8Pool(const TktUtf8Pool&) = delete;
  TktUtf8Pool& operator=(const TktUtf8Pool&) = delete;
  ~TktUtf8Pool();

  // A text of these bytes, which must be well-formed UTF-8 without a leading byte-order mark.
  TktUtf8Text Add(std::string_view bytes);

 private:
  void release();

  TktUtf8Text::Chunk* m_chunk = nullptr;  // the chunk being filled; the pool holds one count
  size_t m_used = 0;
  size_t m_capacity = 0;
  std::int32_t m_given = 0;  // texts handed out from the chunk, not yet in its count
};
