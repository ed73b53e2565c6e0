// Reading framed messages from a stream that may say anything.
#include "lsp/message_reader.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace vorn::lsp {

namespace {

// How many bytes each fill asks the stream for.
constexpr std::size_t kChunk = 1 << 16;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // ASCII case folding; the cast to unsigned char keeps a byte above 127 from reaching tolower as
  // a negative value.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The length a Content-Length value gives; nothing when it is no plain decimal number (a sign
// included) or it is larger than `most` (`tooLarge` then says so).
std::optional<std::size_t> parseLength(std::string_view value, std::size_t most, bool& tooLarge) {
  value = trim(value);
  // At most 19 digits fit in a 64-bit size without overflow. A longer value counts as too large
  // only when it is all digits: 20 digits is too large, but 20 letters is just no number.
  if (value.empty() || value.size() > 19) {
    tooLarge = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    return std::nullopt;
  }
  std::size_t length = 0;
  for (char c : value) {
    // A sign is refused here as well, so "+5" is no length.
    if (c < '0' || c > '9') return std::nullopt;
    length = length * 10 + static_cast<std::size_t>(c - '0');
  }
  if (length > most) {
    tooLarge = true;
    return std::nullopt;
  }
  return length;
}

Incoming malformed(std::string problem) { return Incoming{Incoming::Kind::kMalformed, {}, std::move(problem)}; }

}  // namespace

MessageReader::MessageReader(ReadBytes read, std::size_t mostBody) : read_(std::move(read)), mostBody_(mostBody) {}

bool MessageReader::fill() {
  // Both callers reach here only once every buffered byte is consumed, so the erase empties the
  // buffer and it never holds more than kChunk bytes.
  if (at_ > 0) {
    buffer_.erase(0, at_);
    at_ = 0;
  }
  std::size_t had = buffer_.size();
  buffer_.resize(had + kChunk);
  std::size_t got = read_(buffer_.data() + had, kChunk);
  // The min keeps a reader that reports more than it was asked for from growing the buffer past
  // what it read.
  buffer_.resize(had + std::min(got, kChunk));
  return got > 0;
}

bool MessageReader::readLine(std::string& line, bool& overlong) {
  line.clear();
  overlong = false;
  for (;;) {
    std::size_t newline = buffer_.find('\n', at_);
    std::size_t end = newline == std::string::npos ? buffer_.size() : newline;
    if (!overlong) {
      // Bytes are copied only while the line is within the limit. Once it is over, the line is
      // cleared and its remaining bytes are passed over, so a header without a line feed costs no
      // memory.
      line.append(buffer_, at_, end - at_);
      if (line.size() > kMostHeaderBytes) {
        overlong = true;
        line.clear();
      }
    }
    at_ = end;
    if (newline != std::string::npos) {
      ++at_;
      // Only one trailing carriage return is dropped, so both "\r\n" and a bare "\n" end a line.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    if (!fill()) return false;
  }
}

bool MessageReader::readBody(std::size_t count, std::string& body) {
  while (count > 0) {
    // If the stream ends early, false is returned and the body keeps the bytes that did come.
    if (at_ == buffer_.size() && !fill()) return false;
    std::size_t take = std::min(count, buffer_.size() - at_);
    body.append(buffer_, at_, take);
    at_ += take;
    count -= take;
  }
  return true;
}

Incoming MessageReader::next() {
  // Once a too-large body was announced, every later call reports the end of the stream.
  if (lost_) return Incoming{Incoming::Kind::kEnd, {}, "the stream was given up after a body too large"};
  std::optional<std::size_t> length;
  std::string problem;
  std::string line;
  bool sawHeader = false;
  for (;;) {
    bool overlong = false;
    if (!readLine(line, overlong)) {
      // A partial line or an earlier header means the stream was cut mid-header; a clean end gives
      // an empty problem.
      bool inside = sawHeader || !line.empty();
      return Incoming{Incoming::Kind::kEnd, {}, inside ? "the stream ended inside a header" : ""};
    }
    // An overlong line spoils the message, but reading goes on to the blank line that ends its
    // headers.
    if (overlong) {
      problem = "a header line longer than " + std::to_string(kMostHeaderBytes) + " bytes";
      sawHeader = true;
      continue;
    }
    if (line.empty()) {
      if (!sawHeader) continue;  // blank lines between messages
      break;
    }
    sawHeader = true;
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) {
      problem = "a header line without a colon";
      continue;
    }
    // Other headers, such as Content-Type, are ignored; the name is trimmed and matched without
    // regard to case.
    if (!equalsIgnoringCase(trim(std::string_view(line).substr(0, colon)), "Content-Length")) continue;
    if (length) return malformed("more than one Content-Length header");
    bool tooLarge = false;
    length = parseLength(std::string_view(line).substr(colon + 1), mostBody_, tooLarge);
    // This is checked before the empty result, since parseLength gives nothing both for a value
    // that is too large and for one that is no number.
    if (tooLarge) {
      // Skipping the body would mean waiting for as many bytes as the header says, and taking
      // whatever the client sends meanwhile for part of it: the stream is given up instead.
      lost_ = true;
      return malformed("a body larger than " + std::to_string(mostBody_) + " bytes");
    }
    if (!length) return malformed("a Content-Length that is no number");
  }
  // A problem recorded from an earlier line is reported first; a missing length is reported only
  // when no other problem was found.
  if (!problem.empty() || !length) {
    if (problem.empty()) problem = "a message without a Content-Length header";
    return malformed(problem);
  }
  Incoming message{Incoming::Kind::kMessage, {}, {}};
  if (!readBody(*length, message.body)) return Incoming{Incoming::Kind::kEnd, {}, "the stream ended inside a message"};
  return message;
}

}  // namespace vorn::lsp
