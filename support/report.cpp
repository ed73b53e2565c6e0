// Making a report and its printed form.
#include "support/report.h"

#include <iterator>

namespace vorn::support {

namespace {

struct TypeRow {
  std::string_view word;
  std::string_view plain;
};

// Rows come from support/report_types.h in the same order as the ReportType enumerators, so row i
// belongs to enumerator i; #word turns the first argument into its text, e.g. Empty becomes
// "Empty" at row 0.
constexpr TypeRow kTypes[] = {
#define VORN_REPORT_TYPE(word, plain) {#word, plain},
#include "support/report_types.h"
#undef VORN_REPORT_TYPE
};

}  // namespace

std::string_view reportTypeWord(ReportType type) { return kTypes[static_cast<std::size_t>(type)].word; }

std::string_view reportTypePlainWords(ReportType type) {
  return kTypes[static_cast<std::size_t>(type)].plain;
}

// Linear, exact byte comparison: "match" finds nothing, only "Match" does.
std::optional<ReportType> reportTypeOf(std::string_view word) {
  for (std::size_t i = 0; i < std::size(kTypes); ++i) {
    if (kTypes[i].word == word) return static_cast<ReportType>(i);
  }
  return std::nullopt;
}

// The report stores the word, not the enumerator, so is() and ok() compare strings.
ErrorReport makeReport(ReportType type, std::string message, std::string name, std::int64_t position) {
  return makeReport(std::string(reportTypeWord(type)), std::move(message), std::move(name), position);
}

ErrorReport makeReport(std::string type, std::string message, std::string name,
                       std::int64_t position) {
  ErrorReport report;
  report.type = std::move(type);
  report.message = std::move(message);
  report.name = std::move(name);
  report.position = position;
  return report;
}

// The position is carried but never printed; the message always gets its own line.
std::string formatReport(const ErrorReport& report) {
  if (report.ok()) return "No errors.\n";
  std::string out = "Error.\n Type: " + report.type + "\n";
  if (!report.name.empty()) out += " Name: " + report.name + "\n";
  out += report.message + "\n";
  out += "\\/\n";
  return out;
}

// Each byte is swapped in one pass, so "a\nb" becomes "a\0b" and a second call restores it.
std::string exchangeNulNewline(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) {
    if (c == '\0') {
      c = '\n';
    } else if (c == '\n') {
      c = '\0';
    }
  }
  return out;
}

}  // namespace vorn::support
