// Every report the checker's rules give on a loaded program, not only the first: a malformed
// binder in one definition does not hide a misspelt name in another. Each report is one a run
// would give once the reports before it were mended. For editors; a run still stops at the first.
#pragma once

#include <cstddef>
#include <vector>

#include "program/tables.h"
#include "support/report.h"

namespace vorn::check {

// The reports of every rule over a copy of `definitions` (a loaded table with its entry ""; start-up
// must have run, for the layout text), rule by rule in the checker's order, at most `most` of them.
// A definition refused by one rule is not judged by the rules after it that its fault would
// confuse. Renaming long local names logs as the checker does.
std::vector<support::ErrorReport> everyReport(program::Definitions definitions, std::size_t most);

}  // namespace vorn::check
