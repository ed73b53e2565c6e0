// Strings, blocks and the heap: what a blob, a text and an integer address look like to the C
// functions, the plain-loop comparisons and copies, the argument tests, tokenising, and the Atoms
// that a search result keeps alive. Every address used is a buffer of the test or a heap block
// the test allocates and frees.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "builtin_fixture.h"
#include "builtins/convention.h"
#include "cells/allocator.h"

namespace vorn::builtins {

// Declares each builtin entry these tests drive directly as a function from a call node to its
// result Cell, so the tests reach them without going through the builtin table; the macro is
// undefined straight after the list.
#define VORN_DECLARE(entry) CellRef entry(CellRef node);
VORN_DECLARE(strStrlen) VORN_DECLARE(strStrnlen) VORN_DECLARE(strStrcmp) VORN_DECLARE(strStrncmp)
VORN_DECLARE(strStrcasecmp) VORN_DECLARE(strStrncasecmp) VORN_DECLARE(strStrcpy)
VORN_DECLARE(strStrncpy) VORN_DECLARE(strStrcat) VORN_DECLARE(strStrncat) VORN_DECLARE(strStrchr)
VORN_DECLARE(strStrrchr) VORN_DECLARE(strStrstr) VORN_DECLARE(strStrpbrk) VORN_DECLARE(strStrspn)
VORN_DECLARE(strStrtok) VORN_DECLARE(strStrtokR) VORN_DECLARE(strStrdup) VORN_DECLARE(strMemchr)
VORN_DECLARE(strMemcmp) VORN_DECLARE(strMemcpy) VORN_DECLARE(strMemmove) VORN_DECLARE(strMemset)
VORN_DECLARE(strBzero) VORN_DECLARE(strMalloc) VORN_DECLARE(strCalloc) VORN_DECLARE(strRealloc)
VORN_DECLARE(strFree) VORN_DECLARE(memGetx)
#undef VORN_DECLARE

namespace {

using namespace fixture;
using Entry = CellRef (*)(CellRef);

// Entries print addresses as signed decimal integers, so an expected pointer goes through the same
// conversion and std::to_string before it is compared with a result string.
std::int64_t numeric(const void* p) { return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(p)); }

// Each overload builds a call node with the name "f" in front of one, two or three arguments, runs
// the entry, and returns the result Atom's bytes as a string, so results compare as decimal text
// or as the refusal "Z".
std::string call(Entry entry, CellRef a) { return std::string(cells::atomBytes(entry(cells::makePair(CellRef("f"), a)))); }
std::string call(Entry entry, CellRef a, CellRef b) {
  return std::string(cells::atomBytes(entry(cells::nest3(CellRef("f"), a, b))));
}
std::string call(Entry entry, CellRef a, CellRef b, CellRef c) {
  return std::string(cells::atomBytes(entry(cells::nest4(CellRef("f"), a, b, c))));
}
// The address a pointer-returning entry gave, as a machine pointer.
const char* pointerOf(const std::string& result) {
  // std::stoull parses the decimal address, so a "0" result becomes a null pointer and a
  // non-numeric result such as "Z" throws std::invalid_argument instead of giving an address.
  return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(std::stoull(result)));
}

// ---- What the C function sees -------------------------------------------------------------

TEST(Strings, LengthSeesBlobPayloadTextWithBracketsAndAddressedBytes) {
  // Five letters and a NUL, so the whole buffer measures 5 and the address three bytes in measures
  // 2 ("lo").
  char buffer[] = "hello";
  struct Case {
    const char* name;
    CellRef s;
    const char* expected;
  } cases[] = {
      {"blob", blob("abc"), "3"},
      {"blob stops at an inner NUL", blob(std::string_view("ab\0cd", 5)), "2"},
      {"empty blob", blob(""), "0"},
      {"text counts its brackets", text("abc"), "5"},
      {"integer address", address(buffer), "5"},
      {"address inside a buffer", address(buffer + 3), "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call(strStrlen, c.s), c.expected);
  }
  // The bound stops the count: 4 of the 6 blob bytes.
  EXPECT_EQ(call(strStrnlen, blob("abcdef"), integer(4)), "4");
  // The text is seen as "[ab]", 4 bytes, and the bound of 40 is never reached.
  EXPECT_EQ(call(strStrnlen, text("ab"), integer(40)), "4");
}

TEST(Strings, TextMadeOfPiecesIsSeenJoined) {
  CellRef pieces = cells::makePair(text("ab"), text("cd"));
  std::string joined = cells::textBytes(pieces);
  // The entry sees the joined bytes plus the two brackets, so the expected length is the joined
  // size plus 2.
  std::string expected = std::to_string(joined.size() + 2);
  EXPECT_EQ(call(strStrlen, pieces), expected);
  // Comparing the pieces with their flattened form gives "0", so both reach the C function as the
  // same bytes.
  EXPECT_EQ(call(strStrcmp, pieces, cells::flattenText(pieces)), "0");
}

TEST(Strings, EveryStringArgumentRefusesRealsNamesAndPlainPairs) {
  // A real, a name and a pair of names, each of which must be refused with "Z" in every string
  // position tried below.
  CellRef wrong[] = {cells::makeReal(1.0), CellRef("abc"), cells::makePair(CellRef("1"), CellRef("2"))};
  for (const CellRef& w : wrong) {
    EXPECT_EQ(call(strStrlen, w), "Z");
    EXPECT_EQ(call(strStrcmp, w, blob("a")), "Z");
    EXPECT_EQ(call(strStrcmp, blob("a"), w), "Z");
    EXPECT_EQ(call(strStrchr, w, integer('a')), "Z");
    EXPECT_EQ(call(strStrstr, blob("a"), w), "Z");
    EXPECT_EQ(call(strStrdup, w), "Z");
  }
  EXPECT_EQ(call(strStrchr, blob("a"), blob("a")), "Z");  // the character is an integer
  // The bound of strnlen must be an integer too.
  EXPECT_EQ(call(strStrnlen, blob("a"), cells::makeReal(1.0)), "Z");
}

// ---- Comparison ---------------------------------------------------------------------------

TEST(Strings, CompareIsBytewiseUnsignedAndGivesOnlyMinusOneZeroOne) {
  // As a plain char, 200 may be negative; the expectations below require the bytes to be compared
  // as unsigned, so 200 ranks above 100 and above 'a'.
  char high[] = {static_cast<char>(200), 0};
  char low[] = {100, 0};
  struct Case {
    const char* name;
    CellRef a, b;
    const char* expected;
  } cases[] = {
      {"a before b", blob("a"), blob("b"), "01"},
      {"b after a", blob("b"), blob("a"), "1"},
      {"equal", blob("same"), blob("same"), "0"},
      {"far apart still 1", blob("z"), blob("A"), "1"},
      {"prefix is smaller", blob("ab"), blob("abc"), "01"},
      {"longer is larger", blob("abc"), blob("ab"), "1"},
      {"byte 200 above byte 100", address(high), address(low), "1"},
      {"byte 100 below byte 200", address(low), address(high), "01"},
      {"byte 200 above ascii", blob("\xC8"), blob("a"), "1"},
      {"text against blob sees the brackets", text("a"), blob("[a]"), "0"},
      {"empty strings", blob(""), address(""), "0"},
  };
  // A result below is written as "01", so only "01", "0" and "1" appear: "z" against "A" gives
  // "1", not the byte difference.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call(strStrcmp, c.a, c.b), c.expected);
  }
}

TEST(Strings, LibraryComparisonsKeepTheirSignAndBound) {
  // Library comparisons may return any magnitude, so only the sign is checked: "0" is zero, any
  // other result starting with '0' (as "01") is negative, the rest positive.
  auto sign = [](const std::string& r) { return r == "0" ? 0 : (r[0] == '0' ? -1 : 1); };
  // A bound of 3 stops before 'x' and 'y' differ.
  EXPECT_EQ(call(strStrncmp, blob("abcx"), blob("abcy"), integer(3)), "0");
  EXPECT_EQ(sign(call(strStrncmp, blob("abcx"), blob("abcy"), integer(4))), -1);
  EXPECT_EQ(call(strStrcasecmp, blob("HeLLo"), blob("hello")), "0");
  EXPECT_EQ(sign(call(strStrcasecmp, blob("b"), blob("A"))), 1);
  EXPECT_EQ(call(strStrncasecmp, blob("ABCx"), blob("abcY"), integer(3)), "0");
  EXPECT_EQ(sign(call(strStrncasecmp, blob("ABCx"), blob("abcY"), integer(4))), -1);
  // A bound given as text is refused.
  EXPECT_EQ(call(strStrncmp, blob("a"), blob("b"), text("3")), "Z");
}

// ---- Copies into integer destinations -----------------------------------------------------

TEST(Strings, CopyReturnsItsDestinationAndRefusesATextOrBlobDestination) {
  char buffer[16];
  // Filling with '#' makes any byte written past the copy visible.
  std::memset(buffer, '#', sizeof buffer);
  CellRef destination = address(buffer);
  EXPECT_EQ(call(strStrcpy, destination, text("hi")), std::to_string(numeric(buffer)));
  EXPECT_STREQ(buffer, "[hi]");
  // "[hi]" takes bytes 0 to 3 and its NUL byte 4, so byte 5 keeps its '#'.
  EXPECT_EQ(buffer[5], '#');  // exactly the bytes and their NUL
  // The destination must be an integer address; text and blob destinations are refused.
  EXPECT_EQ(call(strStrcpy, text("xx"), blob("hi")), "Z");
  EXPECT_EQ(call(strStrcpy, blob("xx"), blob("hi")), "Z");
  EXPECT_EQ(call(strStrcpy, destination, cells::makeReal(2.0)), "Z");
  // The refused calls wrote nothing into the buffer.
  EXPECT_STREQ(buffer, "[hi]");
}

TEST(Strings, CatAppendsAtTheDestinationsNul) {
  char buffer[16] = "ab";
  // Byte 2 stays the NUL of "ab", so strcat finds its end there.
  std::memset(buffer + 3, '#', sizeof buffer - 3);
  EXPECT_EQ(call(strStrcat, address(buffer), blob("cd")), std::to_string(numeric(buffer)));
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(buffer[5], '#');
  // The source is seen as "[efgh]"; a bound of 2 appends "[e" and a NUL.
  EXPECT_EQ(call(strStrncat, address(buffer), text("efgh"), integer(2)), std::to_string(numeric(buffer)));
  EXPECT_STREQ(buffer, "abcd[e");
  EXPECT_EQ(call(strStrcat, text("x"), blob("cd")), "Z");
  EXPECT_STREQ(buffer, "abcd[e");
}

TEST(Strings, BoundedCopyTakesAnAddressSourceAndPads) {
  char source[] = "xy";
  char buffer[6];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(call(strStrncpy, address(buffer), address(source), integer(5)), std::to_string(numeric(buffer)));
  // strncpy copies "xy" and pads with NULs up to 5 bytes; the sixth byte is never touched.
  EXPECT_EQ(std::string(buffer, 6), std::string("xy\0\0\0#", 6));
  EXPECT_EQ(call(strStrncpy, address(buffer), blob("xy"), integer(5)), "Z");  // source is an address only
}

TEST(Strings, DuplicateMakesAHeapCopyTheProgramFrees) {
  std::string result = call(strStrdup, text("dup"));
  char* copy = const_cast<char*>(pointerOf(result));
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "[dup]");
  // The decimal result, wrapped back into an Atom, is accepted as the address to free; a done call
  // gives "I".
  EXPECT_EQ(call(strFree, CellRef(result)), "I");
}

// ---- Searches and the Atoms they keep alive -----------------------------------------------

TEST(Strings, SearchesReturnAddressesInsideTheViewedBytes) {
  // Offsets: ',' at 1, ';' at 3, 'c' at 4, the last 'b' at 6 and the NUL at 7.
  char buffer[] = "a,b;c,b";
  CellRef heldText = text("key=value");
  CellRef heldBlob = blob("path/to/file");
  // The text's bytes start at its opening bracket, so in "[key=value]" '=' is at 4 and the first
  // 'e' at 2.
  const char* textStart = cells::atomData(heldText.get());
  // In "path/to/file" the last '/' is at 7 and "to" starts at 5.
  const char* blobStart = cells::blobPayload(heldBlob.get()).data();
  struct Case {
    const char* name;
    std::string result;
    const char* expected;  // null: the search found nothing
  } cases[] = {
      {"strchr address", call(strStrchr, address(buffer), integer(';')), buffer + 3},
      {"strchr finds the NUL", call(strStrchr, address(buffer), integer(0)), buffer + 7},
      {"strchr low 32 bits", call(strStrchr, address(buffer), integer(0x100000000LL + 'c')), buffer + 4},
      {"strchr missing", call(strStrchr, address(buffer), integer('q')), nullptr},
      {"strrchr address", call(strStrrchr, address(buffer), integer('b')), buffer + 6},
      {"strchr text", call(strStrchr, heldText, integer('=')), textStart + 4},
      {"strchr text bracket", call(strStrchr, heldText, integer('[')), textStart},
      {"strrchr blob", call(strStrrchr, heldBlob, integer('/')), blobStart + 7},
      {"strstr blob", call(strStrstr, heldBlob, blob("to")), blobStart + 5},
      {"strstr missing", call(strStrstr, heldBlob, blob("xyz")), nullptr},
      {"strstr text needle", call(strStrstr, address(buffer), text("b")), nullptr},
      {"strpbrk", call(strStrpbrk, address(buffer), blob(";,")), buffer + 1},
      {"strpbrk text", call(strStrpbrk, heldText, blob("=e")), textStart + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.expected == nullptr) {
      // A search that finds nothing returns "0".
      EXPECT_EQ(c.result, "0");
    } else {
      EXPECT_EQ(c.result, std::to_string(numeric(c.expected)));
    }
  }
  // 'a' and ',' both belong to the set; 'b' at 2 ends the span.
  EXPECT_EQ(call(strStrspn, address(buffer), blob("a,")), "2");
  // "[ab]" against the set "[ab" spans 3 bytes and stops at ']'.
  EXPECT_EQ(call(strStrspn, text("ab"), blob("[ab")), "3");
}

TEST(Strings, AnAtomASearchPointsIntoOutlivesItsLastHolder) {
  // Counting live blocks before and after the scope shows what a search result keeps alive.
  std::int64_t before = cells::liveCellBlocks();
  std::string found;
  {
    CellRef fresh = blob("transient bytes");
    found = call(strStrchr, fresh, integer('b'));
    ASSERT_NE(found, "0");
    // A second search into the same Atom adds nothing more to keep.
    EXPECT_NE(call(strStrstr, fresh, blob("by")), "0");
  }
  // The blob's last CellRef is gone, yet one more block than before is still live: the Atom the
  // result points into.
  EXPECT_EQ(cells::liveCellBlocks(), before + 1);
  // Reading a byte at the kept address gives 'b', printed as its decimal value 98.
  EXPECT_EQ(call(memGetx, CellRef(found)), std::to_string('b'));
  // "transient" holds no 'b', so the first 'b' begins "bytes", and the kept bytes still end with a
  // NUL.
  EXPECT_STREQ(pointerOf(found), "bytes");
}

TEST(Strings, AFailedSearchKeepsNothing) {
  std::int64_t before = cells::liveCellBlocks();
  {
    CellRef fresh = text("nothing here");
    EXPECT_EQ(call(strStrchr, fresh, integer('#')), "0");
    EXPECT_EQ(call(strStrpbrk, fresh, blob("#$")), "0");
  }
  // Neither failed search left a block alive once the text's holder went away.
  EXPECT_EQ(cells::liveCellBlocks(), before);
}

// A text in pieces has no bytes of its own: the search works on a flattened copy, kept alive.
TEST(Strings, SearchInATextOfPiecesPointsIntoALastingFlatCopy) {
  std::string found;
  std::string joined;
  {
    CellRef pieces = cells::makePair(text("left"), text("right"));
    joined = std::string(cells::atomBytes(cells::flattenText(pieces)));
    found = call(strStrchr, pieces, integer('r'));
  }
  ASSERT_NE(found, "0");
  // The result reads as the tail of the flattened bytes from the first 'r', after the pieces
  // themselves are gone.
  EXPECT_EQ(std::string(pointerOf(found)), joined.substr(joined.find('r')));
}

// ---- Tokenising -------------------------------------------------------------------------------

TEST(Strings, TokeniserContinuesFromZeroUntilTheEnd) {
  // Static, so the buffer the tokeniser's hidden position points into stays valid after the test
  // returns.
  static char line[] = ",alpha,,beta;gamma,";
  CellRef delimiters = blob(",;");
  // The leading ',' is skipped; the token starts at byte 1 and the ',' after "alpha" becomes a
  // NUL.
  std::string first = call(strStrtok, address(line), delimiters);
  EXPECT_EQ(first, std::to_string(numeric(line + 1)));
  EXPECT_STREQ(pointerOf(first), "alpha");
  // A zero string continues from the hidden position: ",," is skipped and ';' ends "beta".
  std::string second = call(strStrtok, integer(0), delimiters);
  EXPECT_STREQ(pointerOf(second), "beta");
  // The new delimiters "[]" do not occur in the rest, so the whole remainder "gamma," is one
  // token.
  std::string third = call(strStrtok, integer(0), text(""));  // the delimiters may change; "[]" now
  EXPECT_STREQ(pointerOf(third), "gamma,");
  // Once the end is reached, each later call keeps giving "0".
  EXPECT_EQ(call(strStrtok, integer(0), delimiters), "0");
  EXPECT_EQ(call(strStrtok, integer(0), delimiters), "0");
  // The string is taken only as an address; a blob is refused.
  EXPECT_EQ(call(strStrtok, blob("a,b"), delimiters), "Z");  // the string is an address only
}

TEST(Strings, ReentrantTokenisersKeepTheirOwnSlots) {
  char a[] = "1 2";
  char b[] = "x-y";
  char* slotA = nullptr;
  char* slotB = nullptr;
  // Each call stores its position through the slot address it is given, so tokenising a and b in
  // turn leaves each slot pointing into its own string.
  EXPECT_STREQ(pointerOf(call(strStrtokR, address(a), blob(" "), address(&slotA))), "1");
  EXPECT_STREQ(pointerOf(call(strStrtokR, address(b), blob("-"), address(&slotB))), "x");
  EXPECT_STREQ(pointerOf(call(strStrtokR, integer(0), blob(" "), address(&slotA))), "2");
  EXPECT_STREQ(pointerOf(call(strStrtokR, integer(0), blob("-"), address(&slotB))), "y");
  // After "2" the string in a is used up, so its slot gives "0".
  EXPECT_EQ(call(strStrtokR, integer(0), blob(" "), address(&slotA)), "0");
}

TEST(Strings, ReentrantTokeniserRefusesAMissingPosition) {
  char* empty = nullptr;
  errno = 0;
  // A zero string with a slot that holds null has no position to continue from: "0" and EINVAL.
  EXPECT_EQ(call(strStrtokR, integer(0), blob(" "), address(&empty)), "0");
  EXPECT_EQ(errno, EINVAL);
  char line[] = "a b";
  errno = 0;
  // A zero slot address is refused the same way, before the line is touched.
  EXPECT_EQ(call(strStrtokR, address(line), blob(" "), integer(0)), "0");
  EXPECT_EQ(errno, EINVAL);
  EXPECT_STREQ(line, "a b");
  // A real slot is not an address at all and gives "Z".
  EXPECT_EQ(call(strStrtokR, address(line), blob(" "), cells::makeReal(0.0)), "Z");
}

// ---- Blocks ---------------------------------------------------------------------------------

TEST(Memory, ZeroingTakesACountThatIsNotNegative) {
  unsigned char buffer[4] = {1, 2, 3, 4};
  // A count of zero is done ("I") and changes nothing; a negative count or a text destination
  // gives "Z".
  EXPECT_EQ(call(strBzero, address(buffer), integer(0)), "I");
  EXPECT_EQ(call(strBzero, address(buffer), integer(-1)), "Z");
  EXPECT_EQ(call(strBzero, text("x"), integer(2)), "Z");
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[3], 4);
  // Three bytes are zeroed, so the fourth keeps its 4.
  EXPECT_EQ(call(strBzero, address(buffer), integer(3)), "I");
  EXPECT_EQ(buffer[2], 0);
  EXPECT_EQ(buffer[3], 4);
}

TEST(Memory, BlockFunctionsPassThroughTheLibrary) {
  char block[] = "0123456789";
  EXPECT_EQ(call(strMemchr, address(block), integer('7'), integer(10)), std::to_string(numeric(block + 7)));
  // A count of 7 covers bytes 0 to 6 only, so '7' at byte 7 is not found.
  EXPECT_EQ(call(strMemchr, address(block), integer('7'), integer(7)), "0");
  EXPECT_EQ(call(strMemcmp, address(block), address(block), integer(10)), "0");
  // Both blocks must be integer addresses; a blob is refused.
  EXPECT_EQ(call(strMemcmp, address(block), blob("0123"), integer(4)), "Z");
  // The ranges overlap: "01234" lands at byte 2, giving "0101234789".
  EXPECT_EQ(call(strMemmove, address(block + 2), address(block), integer(5)), std::to_string(numeric(block + 2)));
  EXPECT_STREQ(block, "0101234789");
  // Zero-filled, so after three bytes are copied the fourth is still a terminating NUL.
  char target[4] = {};
  EXPECT_EQ(call(strMemcpy, address(target), address(block + 7), integer(3)), std::to_string(numeric(target)));
  EXPECT_STREQ(target, "789");
  // memset stores the value converted to unsigned char, so 0x141 writes 0x41, the 'A' expected
  // below.
  EXPECT_EQ(call(strMemset, address(target), integer(0x141), integer(2)), std::to_string(numeric(target)));
  EXPECT_STREQ(target, "AA9");
}

TEST(Memory, HeapBlocksComeAndGoThroughIntegers) {
  std::string block = call(strMalloc, integer(8));
  ASSERT_NE(block, "0");
  // Seven letters and their NUL fill the 8 bytes.
  std::memcpy(const_cast<char*>(pointerOf(block)), "abcdefg", 8);
  std::string grown = call(strRealloc, CellRef(block), integer(4096));
  ASSERT_NE(grown, "0");
  // Growing to 4096 bytes keeps the first 8, wherever the block now lies.
  EXPECT_STREQ(pointerOf(grown), "abcdefg");
  EXPECT_EQ(call(strFree, CellRef(grown)), "I");

  std::string zeroed = call(strCalloc, integer(4), integer(8));
  ASSERT_NE(zeroed, "0");
  // calloc of 4 times 8 gives 32 bytes, each checked for zero.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(pointerOf(zeroed)[i], 0);
  EXPECT_EQ(call(strFree, CellRef(zeroed)), "I");

  // Freeing address zero is done and does nothing.
  EXPECT_EQ(call(strFree, integer(0)), "I");
  EXPECT_EQ(call(strMalloc, text("8")), "Z");
  EXPECT_EQ(call(strCalloc, integer(1), cells::makeReal(1.0)), "Z");
  EXPECT_EQ(call(strRealloc, blob(""), integer(1)), "Z");
}

}  // namespace
}  // namespace vorn::builtins
