/*
 * Reads multipart/form-data bodies in pieces. MultipartBoundary checks a Content-Type header and
 * takes its boundary parameter, which MultipartReader turns into the delimiter it searches for.
 * Feed appends each piece to one buffer and loops through the states Preamble, AfterBoundary,
 * Headers and Data until it needs more bytes. It ends in Epilogue after the closing boundary, or
 * in Failed after any error or a callback that returned false. The callbacks run inside Feed, in
 * the order begin, data (any number of times), end for each part. Bytes go to onPartData as soon
 * as they can no longer be the start of a delimiter.
 */
#include "multipart.h"

#include <algorithm>
#include <cctype>

namespace share {

namespace {

// Largest header block of one part, checked both while waiting for its end and once the end is
// found.
constexpr std::size_t kMaxPartHeaders = 8192;

// ASCII letters compared without case; texts of different length never match.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Walks "value; key=value; key="quoted value"" and hands each parameter on.
template <class Visit>
void Parameters(std::string_view text, Visit visit) {
  // Starts after the first ';', so the leading value (such as "form-data") is never handed on. A
  // parameter without '=' ends the walk. Example: `form-data; name="a\"b"; filename=x.txt` gives
  // (name, a"b) and then (filename, x.txt).
  std::size_t at = text.find(';');
  while (at != std::string_view::npos && at < text.size()) {
    ++at;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const std::size_t equals = text.find('=', at);
    if (equals == std::string_view::npos) return;
    const std::string_view key = Trim(text.substr(at, equals - at));
    std::string value;
    std::size_t pos = equals + 1;
    if (pos < text.size() && text[pos] == '"') {
      for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
        // A backslash is dropped and the character after it is kept as it is, which lets a quote
        // appear inside the value.
        if (text[pos] == '\\' && pos + 1 < text.size()) ++pos;
        value += text[pos];
      }
      // pos is now at the closing quote, or at the end if there is none. Anything between the
      // quote and the next ';' is skipped.
      at = text.find(';', pos);
    } else {
      const std::size_t end = text.find(';', pos);
      value = std::string(Trim(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos)));
      at = end;
    }
    visit(key, value);
  }
}

}  // namespace

// Returns empty unless the media type is multipart/form-data, compared without case. If the
// boundary parameter is given twice, the last one wins. A boundary must be 1 to 70 characters
// long.
std::string MultipartBoundary(std::string_view contentType) {
  const std::size_t semicolon = contentType.find(';');
  if (!SameLetters(Trim(contentType.substr(0, semicolon)), "multipart/form-data")) return {};
  std::string boundary;
  Parameters(contentType, [&](std::string_view key, const std::string& value) {
    if (SameLetters(key, "boundary")) boundary = value;
  });
  if (boundary.empty() || boundary.size() > 70) return {};
  return boundary;
}

// The delimiter includes the CRLF before "--boundary". That CRLF belongs to the delimiter and not
// to the data of the part before it.
MultipartReader::MultipartReader(std::string boundary) : m_delimiter("\r\n--" + boundary) {
  // The first boundary may open the body without a line break before it.
  m_buffer = "\r\n";
}

// Keeps the first reason only. Clearing the buffer drops any held-back bytes, and later Feed calls
// return false at once.
bool MultipartReader::Fail(const char* why) {
  if (m_state != State::Failed) m_error = why;
  m_state = State::Failed;
  m_buffer.clear();
  return false;
}

// Each CRLF-separated line needs a colon. Headers other than Content-Disposition and Content-Type
// are ignored. A part counts only if its Content-Disposition is form-data and it has a non-empty
// name; a filename parameter, even an empty one, sets hasFilename.
bool MultipartReader::ParseHeaders(std::string_view block) {
  m_part = Part();
  bool disposition = false;
  while (!block.empty()) {
    const std::size_t end = block.find("\r\n");
    const std::string_view line = block.substr(0, end);
    block = end == std::string_view::npos ? std::string_view() : block.substr(end + 2);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return Fail("bad part header");
    const std::string_view key = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
    if (SameLetters(key, "Content-Disposition")) {
      if (!SameLetters(Trim(value.substr(0, value.find(';'))), "form-data")) return Fail("not form data");
      disposition = true;
      Parameters(value, [&](std::string_view name, const std::string& text) {
        if (SameLetters(name, "name")) m_part.name = text;
        if (SameLetters(name, "filename")) m_part.filename = text, m_part.hasFilename = true;
      });
    } else if (SameLetters(key, "Content-Type")) {
      m_part.contentType = std::string(value);
    }
  }
  if (!disposition || m_part.name.empty()) return Fail("part without a name");
  return true;
}

bool MultipartReader::Feed(const char* data, std::size_t size) {
  if (m_state == State::Failed) return false;
  if (m_state == State::Epilogue) return true;  // whatever follows the last boundary is ignored
  m_buffer.append(data, size);
  for (;;) {
    switch (m_state) {
      case State::Preamble:
      case State::Data: {
        const std::size_t at = m_buffer.find(m_delimiter);
        if (at == std::string::npos) {
          // Keep what could be the start of a boundary; hand on the rest.
          const std::size_t keep = std::min(m_buffer.size(), m_delimiter.size() - 1);
          const std::size_t ready = m_buffer.size() - keep;
          if (m_state == State::Data && ready && onPartData && !onPartData(m_buffer.data(), ready))
            return Fail("stopped");
          // Text before the first boundary is dropped, but more than 64 KiB of it without a
          // boundary fails the body.
          if (m_state == State::Preamble && m_buffer.size() > 65536) return Fail("no boundary");
          m_buffer.erase(0, ready);
          return true;
        }
        if (m_state == State::Data) {
          // Only the data before the delimiter is handed on, then the part is ended, before the
          // reader looks for the next part's headers.
          if (at && onPartData && !onPartData(m_buffer.data(), at)) return Fail("stopped");
          if (onPartEnd && !onPartEnd()) return Fail("stopped");
        }
        m_buffer.erase(0, at + m_delimiter.size());
        m_state = State::AfterBoundary;
        break;
      }
      case State::AfterBoundary: {
        if (m_buffer.size() < 2) return true;
        // "--" right after a boundary marks the closing one. Whatever follows it, in this call or
        // later ones, is ignored.
        if (m_buffer.compare(0, 2, "--") == 0) {
          m_state = State::Epilogue;
          m_buffer.clear();
          return true;
        }
        // Blanks may follow a boundary before its line break.
        std::size_t pos = 0;
        while (pos < m_buffer.size() && (m_buffer[pos] == ' ' || m_buffer[pos] == '\t')) ++pos;
        // Still waiting for the line break. More than 256 bytes of blanks without one fails the
        // body.
        if (pos + 2 > m_buffer.size()) {
          if (m_buffer.size() > 256) return Fail("bad boundary line");
          return true;
        }
        if (m_buffer.compare(pos, 2, "\r\n") != 0) return Fail("bad boundary line");
        m_buffer.erase(0, pos + 2);
        m_state = State::Headers;
        break;
      }
      case State::Headers: {
        if (m_buffer.size() < 2) return true;
        // An empty header block means the part has no Content-Disposition, and so no name.
        if (m_buffer.compare(0, 2, "\r\n") == 0) return Fail("part without a name");
        const std::size_t end = m_buffer.find("\r\n\r\n");
        if (end == std::string::npos) {
          if (m_buffer.size() > kMaxPartHeaders) return Fail("part headers too long");
          return true;
        }
        // A block that ends within the buffer can still be longer than the cap when a large piece
        // arrived at once.
        if (end > kMaxPartHeaders) return Fail("part headers too long");
        if (!ParseHeaders(std::string_view(m_buffer).substr(0, end))) return false;
        // The part's data starts here; its end is the next delimiter (CRLF included in it).
        m_buffer.erase(0, end + 4);
        m_state = State::Data;
        // The state is already Data, so a refusal from onPartBegin leaves the reader in Failed.
        if (onPartBegin && !onPartBegin(m_part)) return Fail("stopped");
        break;
      }
      case State::Epilogue: return true;
      case State::Failed: return false;
    }
  }
}

}  // namespace share
