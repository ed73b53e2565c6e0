// Writing a report on stderr as the process entry always has (the reset sequence, then the report
// in its display form) and, when excerpts are wanted, the block that shows where it points.
#pragma once

#include <string>
#include <vector>

#include "driver/source_excerpt.h"
#include "support/report.h"

namespace vorn::driver {

// True when stderr is a terminal: reports are then followed by their source excerpts.
bool stderrIsTerminal();

// Writes what the program printed so far, then the report, then (when `explain`) the excerpt,
// with `more` (what the run knows about the report) in it.
void writeReport(const support::ErrorReport& report, const std::vector<ExcerptSource>& sources,
                 bool explain, const std::string& more = {});

// Writes what the program printed so far, then an explain block that follows no report.
void writeExplanation(const std::string& block);

}  // namespace vorn::driver
