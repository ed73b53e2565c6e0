// What the builtin tests share: a builtin called through the table on the application node the
// reducer would hand it (or that node alone, for a test that calls an entry function directly),
// and the makers and readers of the values the tests pass and get back. Every check made here
// names the builtin or shows the value it got, so a failing row of a table says what broke.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "builtins/table.h"
#include "cells/cell.h"
#include "cells/integer.h"
#include "cells/real.h"
#include "cells/text.h"

namespace vorn::builtins::fixture {

using cells::CellRef;

// ---- Calling a builtin ----------------------------------------------------------------------

// The node applying the builtin `name` to the arguments, first to last: the left spine of Pairs
// the reducer hands an entry. The arguments in braces are copies that live until the end of the
// statement, so while the builtin runs each of them is shared; nodeOf below hands over the only
// reference instead.
inline CellRef applied(std::string_view name, std::vector<CellRef> args) {
  CellRef node(name);
  for (CellRef& arg : args) node = cells::makePair(std::move(node), std::move(arg));
  return node;
}

// The same node from arguments passed one by one and moved in: a value the test gives up is held
// by the node alone, as the reducer hands a builtin a value nothing else holds. For the builtins
// that may reuse an unshared argument (a text grown in place), and for counts of what a call
// frees.
template <typename... Arguments>
CellRef nodeOf(std::string_view name, Arguments... args) {
  CellRef node(name);
  ((node = cells::makePair(std::move(node), std::move(args))), ...);
  return node;
}

// The builtin `name` called through the table on the node, whose number of arguments must be
// its arity. A name the table lacks fails the test and gives Z.
inline CellRef callOn(const std::string& name, CellRef node, std::size_t count) {
  auto found = builtinTable().find(name);
  if (found == builtinTable().end()) {
    ADD_FAILURE() << "no builtin named " << name;
    return CellRef("Z");
  }
  EXPECT_EQ(found->second.arity, count) << name;
  return found->second.entry(std::move(node));
}

// The builtin `name` applied to the arguments in braces and called through the table.
inline CellRef call(const std::string& name, std::vector<CellRef> args = {}) {
  std::size_t count = args.size();
  return callOn(name, applied(name, std::move(args)), count);
}

// The builtin `name` applied to the arguments, each moved in (see nodeOf), and called.
template <typename... Arguments>
CellRef callWith(const std::string& name, Arguments... args) {
  return callOn(name, nodeOf(name, std::move(args)...), sizeof...(Arguments));
}

// ---- Arguments ------------------------------------------------------------------------------

inline CellRef integer(std::int64_t value) { return cells::makeInteger(value); }
inline CellRef real(double value) { return cells::makeReal(value); }
// The text whose bytes between the brackets are `inside`.
inline CellRef text(std::string_view inside) { return cells::makeText(inside); }
inline CellRef blob(std::string_view payload) { return cells::makeBlob(payload); }
// A pointer as the integer a program holds for it.
inline CellRef address(const void* pointer) {
  return integer(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(pointer)));
}

// ---- Results --------------------------------------------------------------------------------

// An Atom's full byte string; empty for a Pair.
inline std::string bytesOf(const CellRef& result) { return std::string(cells::atomBytes(result)); }

// The value of an integer result; a result that is no integer fails the test, showing its bytes.
inline std::int64_t valueOf(const CellRef& result) {
  EXPECT_TRUE(cells::isInteger(result)) << bytesOf(result);
  return cells::isInteger(result) ? cells::integerToInt64(result) : 0;
}

// The pointer an address result stands for.
template <typename T = char>
T* pointerOf(const CellRef& result) {
  return reinterpret_cast<T*>(static_cast<std::intptr_t>(valueOf(result)));
}

inline bool isZ(const CellRef& result) { return cells::isOneByteAtom(result.get(), 'Z'); }
inline bool isI(const CellRef& result) { return cells::isOneByteAtom(result.get(), 'I'); }

}  // namespace vorn::builtins::fixture
