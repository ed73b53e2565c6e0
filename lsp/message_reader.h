// The framing of the protocol's messages on a byte stream: header lines ("Content-Length: N"),
// an empty line, then N bytes of body. Reading never trusts the stream: an overlong or malformed
// header, a missing, repeated or malformed length is one malformed message, after which reading
// goes on with the next header; a body larger than the limit is a malformed message after which
// the stream ends, since its bytes are neither held nor waited for. Nothing the stream says makes
// the reader hold more than a bounded amount of memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vorn::lsp {

// Reads up to `most` bytes into `buffer`; gives how many, 0 at the end of the stream.
using ReadBytes = std::function<std::size_t(char* buffer, std::size_t most)>;

struct Incoming {
  enum class Kind { kMessage, kMalformed, kEnd };
  Kind kind = Kind::kEnd;
  std::string body;     // a message's body
  std::string problem;  // what was wrong with a malformed message
};

// The largest body read; a larger one ends the stream.
inline constexpr std::size_t kMostMessageBytes = std::size_t{64} << 20;
// The longest header line kept; a longer one makes its message malformed.
inline constexpr std::size_t kMostHeaderBytes = 1024;

class MessageReader {
 public:
  explicit MessageReader(ReadBytes read, std::size_t mostBody = kMostMessageBytes);

  // The next message, a malformed one, or the end of the stream.
  Incoming next();

 private:
  bool fill();
  // The next header line without its line end; false at the end of the stream. A line longer
  // than kMostHeaderBytes is skipped to its end and marked `overlong`.
  bool readLine(std::string& line, bool& overlong);
  // Reads `count` body bytes into `body`; false at the end.
  bool readBody(std::size_t count, std::string& body);

  ReadBytes read_;
  std::size_t mostBody_;
  std::string buffer_;
  std::size_t at_ = 0;
  bool lost_ = false;  // a body too large was announced: nothing after it can be framed
};

}  // namespace vorn::lsp
