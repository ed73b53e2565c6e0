// Converting between byte offsets and the protocol's line and character positions.
#include "lsp/text_positions.h"

#include <algorithm>

namespace vorn::lsp {

std::pair<std::size_t, std::int64_t> nextCharacter(std::string_view text) {
  auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  if (length > text.size()) return {1, 1};
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) return {1, 1};
  }
  return {length, length == 4 ? 2 : 1};
}

LineIndex::LineIndex(std::string_view text) : text_(text) {
  starts_.push_back(0);
  marks_.push_back(Mark{0, 0});
  std::int64_t units = 0;
  std::int64_t lastMark = 0;
  for (std::size_t k = 0; k < text.size();) {
    auto at = static_cast<std::int64_t>(k);
    if (text[k] == '\n') {
      starts_.push_back(at + 1);
      marks_.push_back(Mark{at + 1, 0});
      lastMark = at + 1;
      units = 0;
      ++k;
      continue;
    }
    if (at - lastMark >= kStride) {
      marks_.push_back(Mark{at, units});
      lastMark = at;
    }
    auto [bytes, count] = nextCharacter(text.substr(k));
    k += bytes;
    units += count;
  }
}

// Ends one byte before the next line's start, so the line feed is not part of the line; the last
// line runs to the end of the text.
std::string_view LineIndex::lineText(std::size_t line) const {
  auto begin = static_cast<std::size_t>(starts_[line]);
  std::size_t end = line + 1 < starts_.size() ? static_cast<std::size_t>(starts_[line + 1]) - 1 : text_.size();
  return text_.substr(begin, end - begin);
}

Position LineIndex::position(std::int64_t offset, Encoding encoding) const {
  offset = std::clamp<std::int64_t>(offset, 0, static_cast<std::int64_t>(text_.size()));
  auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  auto line = static_cast<std::size_t>(after - starts_.begin()) - 1;
  std::int64_t column = offset - starts_[line];
  if (encoding == Encoding::kUtf8) return {static_cast<std::int64_t>(line), column};
  // Count from the last mark at or before the offset; it is in this line, whose start is one.
  auto mark = std::upper_bound(marks_.begin(), marks_.end(), offset,
                               [](std::int64_t at, const Mark& m) { return at < m.offset; }) - 1;
  // The mark is at most about kStride bytes back within the same line, so this walk is short even
  // on a very long line.
  std::string_view between = text_.substr(static_cast<std::size_t>(mark->offset),
                                          static_cast<std::size_t>(offset - mark->offset));
  std::int64_t units = mark->units;
  while (!between.empty()) {
    auto [bytes, count] = nextCharacter(between);
    between.remove_prefix(std::min(bytes, between.size()));
    units += count;
  }
  return {static_cast<std::int64_t>(line), units};
}

std::int64_t LineIndex::offset(Position position, Encoding encoding) const {
  if (position.line < 0) return 0;
  // A line past the last gives the end of the text; a negative line gives 0.
  if (static_cast<std::size_t>(position.line) >= starts_.size()) return static_cast<std::int64_t>(text_.size());
  auto line = static_cast<std::size_t>(position.line);
  std::int64_t begin = starts_[line];
  std::int64_t end = begin + static_cast<std::int64_t>(lineText(line).size());
  if (position.character <= 0) return begin;
  // Compared before adding: a character offset near the largest integer must not overflow.
  if (encoding == Encoding::kUtf8) return position.character >= end - begin ? end : begin + position.character;
  // The last mark of the line with no more units than asked for, then character by character.
  auto first = std::lower_bound(marks_.begin(), marks_.end(), begin,
                                [](const Mark& m, std::int64_t at) { return m.offset < at; });
  // The next line's start mark sits at end + 1, so this bounds the marks to the current line. The
  // first of them is the line start, with 0 units.
  auto last = std::lower_bound(first, marks_.end(), end + 1, [](const Mark& m, std::int64_t at) { return m.offset < at; });
  // The last mark whose units do not exceed the requested character. The first mark has 0 units
  // and character is positive here, so stepping back one never leaves the range.
  auto mark = std::upper_bound(first, last, position.character,
                               [](std::int64_t units, const Mark& m) { return units < m.units; }) - 1;
  std::string_view rest = text_.substr(static_cast<std::size_t>(mark->offset), static_cast<std::size_t>(end - mark->offset));
  std::int64_t units = mark->units;
  std::int64_t at = mark->offset;
  // Stops once the units reach or pass the request. A character that falls inside a surrogate pair
  // lands after the pair: asking for character 1 on a line that starts with a four-byte sequence
  // gives units 2 and the offset begin + 4.
  while (!rest.empty() && units < position.character) {
    auto [length, count] = nextCharacter(rest);
    rest.remove_prefix(length);
    at += static_cast<std::int64_t>(length);
    units += count;
  }
  return at;
}

}  // namespace vorn::lsp
