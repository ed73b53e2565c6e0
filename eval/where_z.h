// Where a Z came from: while an explain block can be shown, the first builtin call that gave Z
// because of its arguments (not because it was given a Z), the kinds of those arguments and the
// definition most recently entered; and the first output builtin that was given a Z, so wrote
// nothing. Off, every hook costs one test of `enabled`; on, a builtin call pays for a look at
// the kinds of its arguments until the first Z is recorded.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cells/cell.h"
#include "program/tables.h"

namespace vorn::eval::where_z {

inline bool enabled = false;
// The definition most recently entered (on the machine or in compiled code), not held.
inline const cells::Cell* current = nullptr;

inline void enter(const cells::Cell* definition) { current = definition; }

struct Origin {
  std::string builtin;             // its name
  std::vector<std::string> kinds;  // what each argument was, in words, first to last
  std::string definition;          // the definition most recently entered; empty when unknown
};

struct Record {
  std::optional<Origin> first;  // the first builtin call that made a Z
  std::string output;           // the first output builtin given a Z; empty when none was
};

// Starts recording afresh (and turns it on).
void start();
const Record& record();

// A builtin's entry called with its application, the result looked at for Z.
cells::CellRef tracedCall(const program::Builtin& builtin, cells::CellRef node);

}  // namespace vorn::eval::where_z
