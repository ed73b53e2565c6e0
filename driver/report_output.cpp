// Report output. Everything goes through the display form, the excerpt too, so that no byte of a
// program or a path reaches the terminal as a control sequence.
#include "driver/report_output.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "driver/terminal.h"
#include "support/output_flush.h"

namespace vorn::driver {

bool stderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void writeReport(const support::ErrorReport& report, const std::vector<ExcerptSource>& sources,
                 bool explain, const std::string& more) {
  // What the program wrote before it failed comes out before the report, not after it; a flush
  // that fails is named when the process ends.
  support::flushOutput(stdout);
  std::string text = "\033[m" + displayForm(support::formatReport(report));
  if (explain) text += displayForm(explainBlock(report, sources, more));
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void writeExplanation(const std::string& block) {
  if (block.empty()) return;
  support::flushOutput(stdout);
  std::string text = displayForm(block);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace vorn::driver
