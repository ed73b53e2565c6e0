// The message framing, fed streams that say anything: every stream ends, a good message after a
// bad header is still read, and a huge length ends the stream without the reader holding or
// waiting for its bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/message_reader.h"

namespace vorn::lsp {
namespace {

// What the reader makes of a stream given `chunk` bytes at a time: one line per message,
// "message BODY", "malformed PROBLEM" and finally "end PROBLEM".
std::vector<std::string> readAll(const std::string& stream, std::size_t chunk, std::size_t mostBody = kMostMessageBytes) {
  std::size_t at = 0;
  MessageReader reader(
      [&](char* buffer, std::size_t most) {
        std::size_t take = std::min({chunk, most, stream.size() - at});
        std::copy_n(stream.data() + at, take, buffer);
        at += take;
        return take;
      },
      mostBody);
  std::vector<std::string> seen;
  for (;;) {
    Incoming incoming = reader.next();
    switch (incoming.kind) {
      case Incoming::Kind::kMessage:
        seen.push_back("message " + incoming.body);
        break;
      case Incoming::Kind::kMalformed:
        seen.push_back("malformed " + incoming.problem);
        break;
      case Incoming::Kind::kEnd:
        seen.push_back("end " + incoming.problem);
        return seen;
    }
    if (seen.size() > 100) return seen;  // a reader that never ends fails the test instead
  }
}

std::string framed(const std::string& body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body; }

struct Case {
  const char* what;
  std::string stream;
  std::vector<std::string> expected;
};

TEST(MessageReader, ReadsWhatEveryStreamSays) {
  const std::vector<Case> cases = {
      {"two messages", framed("{}") + framed("[1]"), {"message {}", "message [1]", "end "}},
      {"other headers, any case, bare line feeds",
       "content-length: 2\nContent-Type: application/vscode-jsonrpc; charset=utf-8\n\n{}",
       {"message {}", "end "}},
      {"an empty body", framed(""), {"message ", "end "}},
      {"no length", "Content-Type: x\r\n\r\n" + framed("{}"),
       {"malformed a message without a Content-Length header", "message {}", "end "}},
      {"a length that is no number", "Content-Length: 12a\r\n\r\n" + framed("{}"),
       {"malformed a Content-Length that is no number", "message {}", "end "}},
      {"a header without a colon", "Content-Length 2\r\n\r\n" + framed("{}"),
       {"malformed a header line without a colon", "message {}", "end "}},
      {"a body larger than the limit ends the stream", framed(std::string(100, 'x')) + framed("{}"),
       {"malformed a body larger than 64 bytes", "end the stream was given up after a body too large"}},
      {"a length too long to write", "Content-Length: 99999999999999999999999\r\n\r\n" + framed("{}"),
       {"malformed a body larger than 64 bytes", "end the stream was given up after a body too large"}},
      {"a negative length", "Content-Length: -2\r\n\r\n{}", {"malformed a Content-Length that is no number", "end the stream ended inside a header"}},
      {"a repeated length", "Content-Length: 2\r\nContent-Length: 3\r\n\r\n" + framed("{}"),
       {"malformed more than one Content-Length header", "message {}", "end "}},
      {"an overlong header line", std::string(5000, 'h') + "\r\n\r\n" + framed("{}"),
       {"malformed a header line longer than 1024 bytes", "message {}", "end "}},
      {"the stream ends inside a body", "Content-Length: 10\r\n\r\n{}", {"end the stream ended inside a message"}},
      {"the stream ends inside a header", "Content-Len", {"end the stream ended inside a header"}},
      {"nothing at all", "", {"end "}},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
      SCOPED_TRACE(std::string(c.what) + ", read " + std::to_string(chunk) + " bytes at a time");
      EXPECT_EQ(readAll(c.stream, chunk, 64), c.expected);
    }
  }
}

TEST(MessageReader, AHugeLengthEndsTheStreamWithoutReadingTheBytes) {
  // 200 MiB announced and sent: the reader neither holds nor waits for them, and reads no further.
  const std::size_t huge = std::size_t{200} << 20;
  std::string header = "Content-Length: " + std::to_string(huge) + "\r\n\r\n";
  std::string tail = framed("{}");
  std::size_t at = 0;
  const std::size_t total = header.size() + huge + tail.size();
  MessageReader reader([&](char* buffer, std::size_t most) {
    std::size_t take = std::min(most, total - at);
    for (std::size_t k = 0; k < take; ++k) {
      std::size_t p = at + k;
      buffer[k] = p < header.size() ? header[p] : p < header.size() + huge ? 'x' : tail[p - header.size() - huge];
    }
    at += take;
    return take;
  });
  EXPECT_EQ(reader.next().kind, Incoming::Kind::kMalformed);
  EXPECT_EQ(reader.next().kind, Incoming::Kind::kEnd);
  EXPECT_LE(at, std::size_t{1} << 17);  // the header's chunk, not the body
}

}  // namespace
}  // namespace vorn::lsp
