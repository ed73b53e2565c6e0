// The chunked text that ranged changes are applied to, held against the plain way: the whole
// text in one string, its positions found by a LineIndex built afresh after every change.
// Random changes over texts of every kind of character (line feeds, two- to four-byte UTF-8,
// stray continuation bytes, cut sequences), large enough to span many chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lsp/edited_text.h"
#include "lsp/text_positions.h"

namespace vorn::lsp {
namespace {

// Pieces that texts are made of: a line feed, ASCII, é (2 bytes), € (3), 𝄞 (4), a stray
// continuation byte, and the first bytes of sequences left unfinished.
const std::vector<std::string> kPieces = {"\n", "a", "main\\x\\", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E",
                                          "\x80", "\xE2\x82", "\xF0", "\n\n", std::string(300, 'b')};

std::string randomText(std::mt19937& random, std::size_t pieces) {
  std::string text;
  for (std::size_t k = 0; k < pieces; ++k) text += kPieces[random() % kPieces.size()];
  return text;
}

// 1500 random changes to a text of about 40 KB held in chunks of `chunkBytes`, each position read
// both ways before the change is made both ways.
void changeAtRandom(std::mt19937& random, Encoding encoding, std::size_t chunkBytes) {
  std::string plain = randomText(random, 3000);
  EditedText edited(plain, chunkBytes);
  for (int step = 0; step < 1500; ++step) {
    LineIndex lines(plain);
    auto lineCount = static_cast<std::int64_t>(std::count(plain.begin(), plain.end(), '\n')) + 1;
    auto pick = [&] {
      Position position{static_cast<std::int64_t>(random() % static_cast<std::uint32_t>(lineCount + 2)),
                        static_cast<std::int64_t>(random() % 400)};
      if (random() % 50 == 0) position.character = INT64_MAX;
      return position;
    };
    Position start = pick();
    Position end = random() % 3 == 0 ? start : pick();
    std::int64_t begin = lines.offset(start, encoding);
    ASSERT_EQ(edited.offset(start, encoding), begin) << "step " << step;
    std::int64_t finish = std::max(begin, lines.offset(end, encoding));
    ASSERT_EQ(std::max(begin, edited.offset(end, encoding)), finish) << "step " << step;
    std::string replacement = random() % 4 == 0 ? std::string() : randomText(random, random() % 40);
    plain.replace(static_cast<std::size_t>(begin), static_cast<std::size_t>(finish - begin), replacement);
    edited.replace(begin, finish, replacement);
    ASSERT_EQ(edited.size(), plain.size());
  }
  EXPECT_EQ(edited.text(), plain);
}

TEST(EditedText, AgreesWithTheWholeTextThroughRandomChanges) {
  std::mt19937 random(38);
  // Chunks of the server's size (a few dozen), and of three bytes, where every change meets the
  // ends of chunks and sequences are cut at them.
  for (std::size_t chunkBytes : {std::size_t{4096}, std::size_t{3}}) {
    for (Encoding encoding : {Encoding::kUtf16, Encoding::kUtf8}) {
      SCOPED_TRACE(std::string(encoding == Encoding::kUtf8 ? "utf-8" : "utf-16") + ", chunks of " + std::to_string(chunkBytes));
      changeAtRandom(random, encoding, chunkBytes);
    }
  }
}

TEST(EditedText, ReadsPositionsAsTheLineIndexDoes) {
  // One long line of four-byte characters, then short lines: positions inside, at and past ends.
  std::string text;
  for (int k = 0; k < 5000; ++k) text += "\xF0\x9D\x84\x9E";
  text += "\nab\n\xC3\xA9x\n";
  LineIndex lines(text);
  for (auto [chunkBytes, encoding] : {std::pair{std::size_t{4096}, Encoding::kUtf16}, std::pair{std::size_t{4096}, Encoding::kUtf8},
                                      std::pair{std::size_t{5}, Encoding::kUtf16}, std::pair{std::size_t{5}, Encoding::kUtf8}}) {
    EditedText edited(text, chunkBytes);
    for (std::int64_t line : {0, 1, 2, 3, 4, 1000}) {
      for (std::int64_t character : {std::int64_t{0}, std::int64_t{1}, std::int64_t{2}, std::int64_t{3}, std::int64_t{9999},
                                     std::int64_t{10000}, std::int64_t{10001}, std::int64_t{20000}, INT64_MAX}) {
        Position position{line, character};
        EXPECT_EQ(edited.offset(position, encoding), lines.offset(position, encoding)) << line << ":" << character;
      }
    }
  }
}

}  // namespace
}  // namespace vorn::lsp
