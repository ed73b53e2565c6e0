// A value on compiled code's stack: a Cell it holds one reference to, or a machine word standing
// for a small integer that no Cell holds yet. Words come only from the arithmetic shortcuts (a
// result the machine would make a fresh decimal Atom for) and stay words while only arithmetic
// reads them. The first time anything that can see Cells takes one, it becomes that fresh Atom,
// in place, so every later reader sees the same Cell, as every reader of the machine's result
// would. A word is copied only for a reader that computes with it (a Load marked so), never for
// one that could tell two Cells apart.
#pragma once

#include <cstdint>
#include <utility>

#include "cells/cell.h"
#include "cells/integer.h"

namespace vorn::eval::compiled {

class Value {
 public:
  // Words keep to this range, well inside what a tagged 64-bit word holds.
  static constexpr std::int64_t kWordLimit = std::int64_t{1} << 60;

  Value() = default;
  Value(cells::CellRef cell) : bits_(reinterpret_cast<std::uintptr_t>(cell.detach())) {}  // NOLINT: a Cell is a value
  static bool fitsWord(std::int64_t n) { return n > -kWordLimit && n < kWordLimit; }
  static Value word(std::int64_t n) {
    Value v;
    v.bits_ = (static_cast<std::uintptr_t>(n) << 1) | 1;
    return v;
  }

  Value(Value&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      drop();
      bits_ = std::exchange(other.bits_, 0);
    }
    return *this;
  }
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  ~Value() { drop(); }

  bool empty() const { return bits_ == 0; }
  bool isWord() const { return (bits_ & 1) != 0; }
  std::int64_t wordValue() const { return static_cast<std::int64_t>(bits_) >> 1; }

  // The Cell, a word first made its Atom in place.
  cells::Cell* cell() {
    if (isWord()) bits_ = reinterpret_cast<std::uintptr_t>(cells::makeInteger(wordValue()).detach());
    return reinterpret_cast<cells::Cell*>(bits_);
  }
  // A second holder of the same value: the Cell shared, or (for readers that only compute with
  // it) the word copied.
  Value share() {
    if (isWord()) return word(wordValue());
    return Value(cells::CellRef::borrow(cell()));
  }
  Value shareCell() { return Value(cells::CellRef::borrow(cell())); }
  // The Cell, taken out of this value.
  cells::CellRef take() {
    cell();
    return cells::CellRef::adopt(reinterpret_cast<cells::Cell*>(std::exchange(bits_, 0)));
  }
  // The small integer this value is, as a word or as a short decimal Atom.
  bool smallInteger(std::int64_t& out) {
    if (isWord()) {
      out = wordValue();
      return true;
    }
    return bits_ != 0 && cells::smallDecimal(reinterpret_cast<cells::Cell*>(bits_), out);
  }

 private:
  std::uintptr_t bits_ = 0;

  void drop() {
    if (bits_ != 0 && !isWord()) cells::release(reinterpret_cast<cells::Cell*>(bits_));
  }
};

}  // namespace vorn::eval::compiled
