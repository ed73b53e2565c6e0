// A document's text while the changes of one didChange message are applied to it, each change's
// positions read in the text as the changes before it left it. The text is held in chunks of a
// few kilobytes, each knowing its line feeds and its UTF-16 units, so that finding a position
// and replacing a stretch cost in proportion to the number of chunks and one chunk's bytes, not
// to the whole text: a burst of thousands of ranged changes on a document of megabytes stays
// linear in the message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/text_positions.h"

namespace vorn::lsp {

class EditedText {
 public:
  // Chunks are cut to about `chunkBytes`, and one that grows past twice that is cut again; tests
  // make them tiny, so that every change meets chunk ends.
  explicit EditedText(std::string_view text, std::size_t chunkBytes = 4096);

  // The offset of a position in the text as it stands, exactly as LineIndex::offset gives it.
  std::int64_t offset(Position position, Encoding encoding) const;
  // Replaces [begin, end) (offsets within the text, begin <= end) with `replacement`.
  void replace(std::int64_t begin, std::int64_t end, std::string_view replacement);

  std::size_t size() const { return size_; }
  std::string text() const;

 private:
  struct Chunk {
    std::string bytes;
    std::int64_t lineFeeds = 0;
    std::int64_t units = 0;  // UTF-16 units, a line feed counted as one
  };
  // Where an offset is: the chunk holding it (the last chunk for the end of the text) and the
  // offset of that chunk's first byte.
  struct Place {
    std::size_t chunk = 0;
    std::int64_t start = 0;
  };

  Place placeOf(std::int64_t offset) const;
  // The offset `characters` characters after `from` (the start of a line), stopping at the line's
  // end or the text's.
  std::int64_t advance(std::int64_t from, std::int64_t characters, Encoding encoding) const;
  // Cuts `text` into chunks and puts them in place of chunks [first, last).
  void putChunks(std::size_t first, std::size_t last, std::string_view text);
  // Moves the continuation bytes at the start of chunk `k` to the end of the chunk before it, so
  // that every chunk starts where a character starts and counts its units on its own.
  void startAtCharacter(std::size_t k);
  static Chunk makeChunk(std::string bytes);

  std::size_t chunkBytes_;
  std::vector<Chunk> chunks_;
  std::size_t size_ = 0;
};

}  // namespace vorn::lsp
