// Positions in a document as the protocol writes them (a line and a character within it) and as
// vorn counts them (a byte offset). Lines end at line feeds. Characters are counted in UTF-16
// code units, the protocol's default, or in bytes when the client agreed to UTF-8; a byte that
// is not part of well-formed UTF-8 counts as one character.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::lsp {

enum class Encoding { kUtf16, kUtf8 };

struct Position {
  std::int64_t line = 0;
  std::int64_t character = 0;
};

// The length in bytes of the UTF-8 sequence at the start of `text` (which must not be empty) and
// how many UTF-16 units it stands for; a malformed sequence is one byte and one unit. A byte that
// is not a continuation byte (10xxxxxx) always starts a character, since no sequence runs past it.
std::pair<std::size_t, std::int64_t> nextCharacter(std::string_view text);

inline bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

class LineIndex {
 public:
  LineIndex() = default;
  explicit LineIndex(std::string_view text);

  Position position(std::int64_t offset, Encoding encoding) const;
  // The offset of a position; a line past the end gives the end of the text, a character past
  // the end of its line the end of that line.
  std::int64_t offset(Position position, Encoding encoding) const;

 private:
  std::string_view lineText(std::size_t line) const;

  // A place in a line where a character starts, with the UTF-16 units before it in the line:
  // one about every kStride bytes of a long line, so that counting starts from the nearest one
  // and a line a megabyte long costs no more per position than a short one.
  struct Mark {
    std::int64_t offset = 0;
    std::int64_t units = 0;
  };
  static constexpr std::int64_t kStride = 512;

  std::string_view text_;
  std::vector<std::int64_t> starts_;  // where each line starts
  std::vector<Mark> marks_;           // in text order, the start of every line among them
};

}  // namespace vorn::lsp
