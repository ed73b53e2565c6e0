// The value stack of compiled code: every frame's environment and temporaries, one Value each.
// Pushing and popping are the executor's commonest work, so they are inline and check for room
// with one comparison; growing, which a deep recursion needs now and then, is out of line. A
// Value is one tagged word that owns what it holds, so moving one is copying the word and
// emptying the source.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

#include "eval/compiled_value.h"

namespace vorn::eval::compiled {

class ValueStack {
 public:
  ValueStack() = default;
  ValueStack(const ValueStack&) = delete;
  ValueStack& operator=(const ValueStack&) = delete;
  ~ValueStack() {
    clear();
    ::operator delete(data_);
  }

  std::size_t size() const { return static_cast<std::size_t>(top_ - data_); }
  bool empty() const { return top_ == data_; }
  Value& operator[](std::size_t i) { return data_[i]; }
  Value& back() { return top_[-1]; }

  // By value: the argument may be a value of this stack, moved out before any growing.
  void push_back(Value v) {
    if (top_ == end_) [[unlikely]] grow(1);
    new (top_++) Value(std::move(v));
  }
  void pop_back() { (--top_)->~Value(); }

  // Shrinking drops the values above n; growing adds empty slots.
  void resize(std::size_t n) {
    std::size_t used = size();
    if (n <= used) {
      for (Value* to = top_ - (used - n); top_ != to;) pop_back();
      return;
    }
    if (n > static_cast<std::size_t>(end_ - data_)) grow(n - used);
    for (Value* to = data_ + n; top_ != to;) new (top_++) Value();
  }
  void clear() { resize(0); }

  // Takes out the value at `at`; the ones above move down.
  void erase(std::size_t at) {
    for (Value* p = data_ + at; p + 1 != top_; ++p) *p = std::move(p[1]);
    pop_back();
  }
  // Moves `count` values from `from` in at `at`; the ones above move up.
  void insert(std::size_t at, Value* from, std::size_t count) {
    open(at, count);
    for (std::size_t i = 0; i < count; ++i) data_[at + i] = std::move(from[i]);
  }
  // Puts a new holder of each of the `count` Cells in at `at`; the values above move up.
  void insertBorrowed(std::size_t at, cells::Cell* const* from, std::size_t count) {
    open(at, count);
    for (std::size_t i = 0; i < count; ++i) data_[at + i] = Value(cells::CellRef::borrow(from[i]));
  }

 private:
  Value* data_ = nullptr;
  Value* top_ = nullptr;
  Value* end_ = nullptr;

  // Empty slots from `at` to at + count, the values there moved up above them.
  void open(std::size_t at, std::size_t count) {
    if (count == 0) return;
    if (static_cast<std::size_t>(end_ - top_) < count) grow(count);
    Value* old = top_;
    for (std::size_t i = 0; i < count; ++i) new (top_++) Value();
    for (Value* p = old; p != data_ + at; --p) p[count - 1] = std::move(p[-1]);
  }

  // Makes room for at least `more` values above the top.
  void grow(std::size_t more) {
    std::size_t used = size();
    std::size_t capacity = static_cast<std::size_t>(end_ - data_);
    std::size_t wanted = std::max(used + more, capacity * 2 < 64 ? 64 : capacity * 2);
    auto* fresh = static_cast<Value*>(::operator new(wanted * sizeof(Value)));
    for (std::size_t i = 0; i < used; ++i) {
      new (fresh + i) Value(std::move(data_[i]));
      data_[i].~Value();
    }
    ::operator delete(data_);
    data_ = fresh;
    top_ = fresh + used;
    end_ = fresh + wanted;
  }
};

}  // namespace vorn::eval::compiled
