#include "eval/compiled_value_stack.h"

#include <gtest/gtest.h>

#include "cells/cell.h"
#include "cells/integer.h"

namespace vorn::eval::compiled {
namespace {

// The numbers the stack holds, words and Atoms alike, bottom first; -1 for an empty slot.
std::vector<std::int64_t> numbers(ValueStack& stack) {
  std::vector<std::int64_t> out;
  for (std::size_t i = 0; i < stack.size(); ++i) {
    std::int64_t n = -1;
    if (!stack[i].empty()) {
      EXPECT_TRUE(stack[i].smallInteger(n));
    }
    out.push_back(n);
  }
  return out;
}

// Every way the stack grows moves what it holds: a resize past the room it has, a push of one of
// its own values at the moment it is full, an insert that needs room.
TEST(ValueStackTest, GrowingKeepsEveryValue) {
  ValueStack stack;
  stack.push_back(Value::word(8));
  stack.resize(1000);  // past the first allocation: the new slots are empty
  EXPECT_TRUE(stack[999].empty());
  stack.resize(1);
  stack.push_back(cells::makeInteger(7));
  // The top value moves up one slot a push, through several growths.
  for (int i = 0; i < 5000; ++i) stack.push_back(std::move(stack.back()));
  std::vector<std::int64_t> expected(5002, -1);
  expected.front() = 8;
  expected.back() = 7;
  EXPECT_EQ(numbers(stack), expected);
}

TEST(ValueStackTest, EraseAndInsertShiftTheValuesAbove) {
  ValueStack stack;
  for (std::int64_t i = 0; i < 5; ++i) stack.push_back(i % 2 == 0 ? Value::word(i) : Value(cells::makeInteger(i)));
  stack.erase(1);
  EXPECT_EQ(numbers(stack), (std::vector<std::int64_t>{0, 2, 3, 4}));
  std::vector<Value> more;
  for (std::int64_t i = 10; i < 80; ++i) more.push_back(Value::word(i));  // needs room: grows
  stack.insert(1, more.data(), 3);
  EXPECT_EQ(numbers(stack), (std::vector<std::int64_t>{0, 10, 11, 12, 2, 3, 4}));
  stack.insert(stack.size(), more.data() + 3, 2);
  stack.insert(0, more.data() + 5, 1);
  stack.insert(2, more.data() + 6, 0);  // nothing to insert: nothing moves
  EXPECT_EQ(numbers(stack), (std::vector<std::int64_t>{15, 0, 10, 11, 12, 2, 3, 4, 13, 14}));
  stack.clear();
  EXPECT_TRUE(stack.empty());
}

}  // namespace
}  // namespace vorn::eval::compiled
