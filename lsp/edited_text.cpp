// Applying ranged changes to a document held in chunks.
#include "lsp/edited_text.h"

#include <algorithm>

namespace vorn::lsp {

EditedText::EditedText(std::string_view text, std::size_t chunkBytes) : chunkBytes_(chunkBytes), size_(text.size()) {
  // The whole text goes through putChunks as a replacement of no chunks, so it is cut as every
  // later edit is.
  putChunks(0, 0, text);
}

EditedText::Chunk EditedText::makeChunk(std::string bytes) {
  Chunk chunk;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    // Line feeds are counted by byte and units by nextCharacter; offset and advance use these
    // counts to pass chunks without rescanning them.
    if (rest.front() == '\n') ++chunk.lineFeeds;
    auto [length, units] = nextCharacter(rest);
    rest.remove_prefix(length);
    chunk.units += units;
  }
  chunk.bytes = std::move(bytes);
  return chunk;
}

std::string EditedText::text() const {
  std::string whole;
  whole.reserve(size_);
  for (const Chunk& chunk : chunks_) whole += chunk.bytes;
  return whole;
}

EditedText::Place EditedText::placeOf(std::int64_t offset) const {
  Place place;
  // Stops at the chunk holding the offset; an offset on a boundary belongs to the later chunk, and
  // one at or past the end to the last chunk.
  for (; place.chunk + 1 < chunks_.size(); ++place.chunk) {
    auto size = static_cast<std::int64_t>(chunks_[place.chunk].bytes.size());
    if (offset < place.start + size) break;
    place.start += size;
  }
  return place;
}

std::int64_t EditedText::offset(Position position, Encoding encoding) const {
  if (position.line < 0) return 0;
  std::int64_t start = 0;  // where the line starts
  std::int64_t feeds = position.line;
  std::size_t k = 0;
  // Chunks with fewer line feeds than still needed are passed by size; in the chunk holding the
  // wanted feed, the line starts just after it.
  for (; feeds > 0 && k < chunks_.size(); ++k) {
    const Chunk& chunk = chunks_[k];
    if (chunk.lineFeeds < feeds) {
      feeds -= chunk.lineFeeds;
      start += static_cast<std::int64_t>(chunk.bytes.size());
      continue;
    }
    std::size_t at = 0;
    for (;; ++at) {
      at = chunk.bytes.find('\n', at);
      if (--feeds == 0) break;
    }
    start += static_cast<std::int64_t>(at) + 1;
    break;
  }
  if (feeds > 0) return static_cast<std::int64_t>(size_);  // a line past the last
  if (position.character <= 0) return start;
  return advance(start, position.character, encoding);
}

std::int64_t EditedText::advance(std::int64_t from, std::int64_t characters, Encoding encoding) const {
  Place place = placeOf(from);
  std::int64_t at = from;
  std::int64_t left = characters;
  auto skip = static_cast<std::size_t>(from - place.start);
  for (std::size_t k = place.chunk; k < chunks_.size(); ++k, skip = 0) {
    const Chunk& chunk = chunks_[k];
    // A whole chunk without a line feed that the characters reach past is passed in one step.
    std::int64_t whole = encoding == Encoding::kUtf8 ? static_cast<std::int64_t>(chunk.bytes.size()) : chunk.units;
    if (skip == 0 && chunk.lineFeeds == 0 && whole <= left) {
      left -= whole;
      at += static_cast<std::int64_t>(chunk.bytes.size());
      continue;
    }
    std::string_view rest = std::string_view(chunk.bytes).substr(skip);
    while (!rest.empty() && left > 0) {
      if (rest.front() == '\n') return at;  // the end of the line
      // In UTF-8 mode each byte counts as one unit; otherwise nextCharacter gives a whole
      // character's bytes and units.
      auto [length, units] = encoding == Encoding::kUtf8 ? std::pair<std::size_t, std::int64_t>{1, 1} : nextCharacter(rest);
      rest.remove_prefix(length);
      at += static_cast<std::int64_t>(length);
      // A character of several units is passed whole, so a position inside it lands after it.
      left -= units;
    }
    // Running out of a chunk with characters still to go carries on at the start of the next.
    if (left <= 0 || !rest.empty()) return at;
  }
  return at;
}

void EditedText::replace(std::int64_t begin, std::int64_t end, std::string_view replacement) {
  Place first = placeOf(begin);
  Place last = placeOf(end);
  const std::string& head = chunks_[first.chunk].bytes;
  const std::string& tail = chunks_[last.chunk].bytes;
  // The joined text is the first chunk's bytes before `begin`, the replacement, and the last
  // chunk's bytes from `end`; min keeps an end past the text inside the last chunk.
  std::string joined(head, 0, static_cast<std::size_t>(begin - first.start));
  joined += replacement;
  joined.append(tail, std::min(tail.size(), static_cast<std::size_t>(end - last.start)));
  size_ = size_ - static_cast<std::size_t>(end - begin) + replacement.size();
  putChunks(first.chunk, last.chunk + 1, joined);
}

void EditedText::putChunks(std::size_t first, std::size_t last, std::string_view text) {
  std::vector<Chunk> pieces;
  // Example with chunkBytes_ 1000: 1800 bytes stay one chunk; 2500 bytes make 3 chunks of about
  // 834 bytes.
  std::size_t count = text.size() <= 2 * chunkBytes_ ? 1 : (text.size() + chunkBytes_ - 1) / chunkBytes_;
  std::size_t target = (text.size() + count - 1) / count;
  for (std::size_t at = 0; at < text.size();) {
    // Cut where a character starts; a run of continuation bytes too long to cut stays whole.
    std::size_t cut = std::min(text.size(), at + target);
    while (cut < text.size() && isContinuationByte(text[cut])) ++cut;
    pieces.push_back(makeChunk(std::string(text.substr(at, cut - at))));
    at = cut;
  }
  chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(first), chunks_.begin() + static_cast<std::ptrdiff_t>(last));
  std::size_t added = pieces.size();
  chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(pieces.begin()),
                 std::make_move_iterator(pieces.end()));
  // At least one chunk always remains, so placeOf and replace can index chunks_ even for an empty
  // text.
  if (chunks_.empty()) chunks_.push_back(Chunk{});
  // The chunk after the new ones is mended first: mending `first` can erase a chunk and shift that
  // later index.
  startAtCharacter(first + added);
  startAtCharacter(first);
}

void EditedText::startAtCharacter(std::size_t k) {
  while (k > 0 && k < chunks_.size()) {
    const std::string& bytes = chunks_[k].bytes;
    std::size_t leading = 0;
    while (leading < bytes.size() && isContinuationByte(bytes[leading])) ++leading;
    if (leading == 0 && !bytes.empty()) return;
    // Continuation bytes at a chunk's start move onto the chunk before, so every chunk starts
    // where a character does.
    if (leading > 0) chunks_[k - 1] = makeChunk(chunks_[k - 1].bytes + bytes.substr(0, leading));
    if (leading == bytes.size()) {
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(k));  // emptied: its follower is next
    } else {
      chunks_[k] = makeChunk(bytes.substr(leading));
      return;
    }
  }
}

}  // namespace vorn::lsp
