// The block that follows a report when stderr is a terminal or --explain is given: for each place
// the report points at, "FILE:LINE:COLUMN: what is there", that source line and a caret under the
// column; after an "Alive" report, the defined names closest in spelling; then what the run knows
// about the report, the report type's plain words and the hints of the rules that apply. Lines
// and columns count from 1, columns in bytes; the block is plain bytes, shown through the display
// form like the report itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/report.h"

namespace vorn::driver {

// A text a report may point into.
// No report points into a blanked "#!" line, so the program's own lines are the ones to show.
struct ExcerptSource {
  std::string_view name;     // shown before the line number
  std::string_view program;  // the text the report was made from
  int firstLine = 1;         // the number of its first line
};

// The excerpt for `report`, from the first of `sources` that it points into, and the names spelt
// like a missing one; empty when it points into none and has no names to suggest.
std::string sourceExcerpt(const support::ErrorReport& report, const std::vector<ExcerptSource>& sources);

// The whole explain block: the excerpt, the report type's plain words, `more` (what the run knows
// about the report: what a value is, where a Z came from), then the hints of the rules that apply.
std::string explainBlock(const support::ErrorReport& report, const std::vector<ExcerptSource>& sources,
                         const std::string& more = {});

// Where the Z of the run came from, as the recording left it: the builtin, the kinds it was given
// and the definition, then its place in `source` when it is written there.
std::string zOriginBlock(const ExcerptSource& source);

// After a run that ended without a report: a warning that an output builtin was given Z and wrote
// nothing, with where the Z came from; empty when no output builtin was.
std::string silentZWarning(const ExcerptSource& source);

}  // namespace vorn::driver
