// What a Cell holds, named: the kind of an Atom by its first byte, and the kind of a value that
// every builtin switches on. Both are told here and nowhere else, so a newcomer reads the meaning
// of a first byte and the list of value kinds in one place.
#pragma once

namespace vorn::cells {

struct Cell;
class CellRef;

// ---- Atom kinds ---------------------------------------------------------------------------------

// The first byte of an Atom says what it holds and how its size is known.
enum class AtomKind {
  kReal,     // a space, then the 8 bytes of a double: always 9 bytes
  kInteger,  // '0'..'9': decimal digits, the length in the extent field
  kText,     // '[': a bracketed text, the length in the extent field
  kBlob,     // '(': a base-64 length, ')', then that many payload bytes
  kName,     // anything else: bytes up to the first zero
};

constexpr bool isDigitByte(unsigned char first) { return first >= '0' && first <= '9'; }

constexpr AtomKind atomKindOf(unsigned char first) {
  if (first == ' ') return AtomKind::kReal;
  if (isDigitByte(first)) return AtomKind::kInteger;
  if (first == '[') return AtomKind::kText;
  if (first == '(') return AtomKind::kBlob;
  return AtomKind::kName;
}

// Integer and text Atoms keep their byte length in the extent field; in every other Atom the term
// analysis keeps its letter set there. Written out rather than through atomKindOf, since hot paths
// test it and it must stay two compares.
constexpr bool keepsLengthInExtent(unsigned char first) { return isDigitByte(first) || first == '['; }

// A first byte that starts data (number, text, blob, real), never a name.
constexpr bool startsDatum(unsigned char first) { return atomKindOf(first) != AtomKind::kName; }

// ---- Value kinds --------------------------------------------------------------------------------

// The kind of a value, as the builtins tell their arguments apart. Each kind is its letter, so
// that ordering values by kind (less, gteq) is ordering them by letter: a < e < i < o < u < w.
enum class ValueKind : char {
  kBlob = 'a',     // a blob Atom                                     "[post]"
  kReal = 'e',     // a real Atom                                     "[real]"
  kInteger = 'i',  // a digit Atom not starting "00"; a bit list J K  "[hint]"
  kBinary = 'o',   // a digit Atom starting "00"; a bit list J H      "[numb]"
  kText = 'u',     // a Cell of the text class                        "[zits]"
  kOther = 'w',    // anything else                                   "[void]"
};

// The kind letter of a value, in this order: a real Atom; a '(' Atom, a blob when its header is
// well formed and otherwise kOther; the text class; a digit Atom ("00..." binary, else integer,
// kOther when it holds a byte other than a digit); a bit list by its first bit (a list whose rest
// is no bit list is kOther); kOther. Deep bit lists are walked in a loop.
ValueKind valueKind(const Cell* value);
ValueKind valueKind(const CellRef& value);

constexpr char kindLetter(ValueKind kind) { return static_cast<char>(kind); }

// The numbers: reals and both integer kinds.
constexpr bool isNumberKind(ValueKind kind) {
  return kind == ValueKind::kReal || kind == ValueKind::kInteger || kind == ValueKind::kBinary;
}

}  // namespace vorn::cells
