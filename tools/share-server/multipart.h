#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace share {

// The boundary of a "multipart/form-data; boundary=..." content type, or empty text.
std::string MultipartBoundary(std::string_view contentType);

// A multipart/form-data body read piece by piece as it arrives, never held whole: each part's
// headers are parsed, its bytes handed on as they come. Bounded memory: part headers are
// capped; nothing else is kept beyond one boundary's length.
class MultipartReader {
 public:
  struct Part {
    std::string name;
    std::string filename;
    bool hasFilename = false;
    std::string contentType;
  };
  // Each returns false to stop reading (the reader then stays failed).
  std::function<bool(const Part&)> onPartBegin;
  std::function<bool(const char* data, std::size_t size)> onPartData;
  std::function<bool()> onPartEnd;

  explicit MultipartReader(std::string boundary);
  // Feeds the next bytes; false when the body is malformed or a callback stopped it.
  bool Feed(const char* data, std::size_t size);
  // Whether the closing boundary has been read.
  bool Done() const { return m_state == State::Epilogue; }
  bool Failed() const { return m_state == State::Failed; }
  const std::string& Error() const { return m_error; }

 private:
  enum class State { Preamble, AfterBoundary, Headers, Data, Epilogue, Failed };
  bool Fail(const char* why);
  bool ParseHeaders(std::string_view block);

  std::string m_delimiter;  // CRLF "--" boundary
  std::string m_buffer;
  State m_state = State::Preamble;
  Part m_part;
  std::string m_error;
};

}  // namespace share
