// The plain words the explain block adds after a report, for a newcomer: what the report's type
// means (from the list of report types), then a hint from every rule that recognises a likely
// cause in the program text: a bracket never closed, a missing comma between two definitions, a
// file without an entry, a name with digits in it, carriage returns, a negative or real number
// written as a literal. Each rule is one row of a table; none changes the report itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/report.h"

namespace vorn::session {

// The lines to show after `report`, made from `text` (the program or line it was made from, whose
// first line is numbered `firstLine`): "note: " and the type's plain words, then "hint: " and
// each rule's words. Empty for a report of a type with nothing to say and no rule that applies.
std::vector<std::string> reportHints(const support::ErrorReport& report, std::string_view text, int firstLine = 1);

// The hint rules alone, for tests: each applicable rule's words, without the "hint: " prefix.
std::vector<std::string> hintWords(const support::ErrorReport& report, std::string_view text, int firstLine = 1);

// The line after the "Start" report: the system's reason, from the errno value the failed read
// left, in words ("no such file", "a directory", "permission denied", or the system's message).
std::string startReason(int error);

}  // namespace vorn::session
