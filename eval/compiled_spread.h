// A function value applied to argument values, taken apart into one head and its arguments in
// order, the way the machine would see the application once the lazy combinators in front had
// rewritten: a partial application's own arguments come first, and a lazy head whose definition's
// body is a flat application of its parameters and values is replaced by that body. Nothing is
// built: the parts are borrowed from the function value, the arguments and the definitions.
#pragma once

#include <array>

#include "cells/cell.h"

namespace vorn::eval::compiled {

inline constexpr int kMaxSpread = 12;

struct Spread {
  cells::Cell* head = nullptr;
  std::array<cells::Cell*, kMaxSpread> items{};
  int count = 0;
  bool rewritten = false;  // a lazy head was rewritten: the application is no longer the one given
  // The head is lazy and its definition is no flat application: the values were not put in its
  // body (its compiled code may take them, as its binders would).
  bool unrewritten = false;
};

// Spreads `function` applied to `args`. False when it cannot: a spine longer than kMaxSpread, a lazy
// definition of another shape with fewer arguments than it takes, too many rewrites in a row. The
// head of the result is lazy only when its arguments are fewer than it takes (a partial
// application), when none are left, or when `unrewritten` says its definition has another shape.
bool spreadApplication(cells::Cell* function, cells::Cell* const* args, int count, Spread& out);

}  // namespace vorn::eval::compiled
