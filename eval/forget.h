// Forgetting what evaluation derived from definitions that the interactive session has replaced.
// Compiled code and head resolutions are keyed on the tables' generation, and memoised values are
// the session's to put back; but the arity of a name is cached in the header of every Cell that
// holds it, and a replacement with another number of parameters makes those caches wrong.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "cells/cell.h"

namespace vorn::eval {

// After the definitions of some names were replaced: drops every compiled code and every cached
// head resolution (by moving the tables' generation on), and clears the analysis cached in each
// Cell that holds an Atom spelling one of `reshaped` (names whose new definition takes another
// number of parameters), so that it is analysed afresh against the new definitions. The Cells
// looked at are those reachable from the global table, the interning set and `alsoFrom`. Call it
// only between evaluations, when no compiled frame is running.
void forgetDerivedDefinitions(const std::set<std::string, std::less<>>& reshaped,
                              const std::vector<cells::CellRef>& alsoFrom);

}  // namespace vorn::eval
