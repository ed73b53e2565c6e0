// ErrorReport: how the front end, the checker and the run hand a user-facing failure to whoever
// started them, and its printed form. The terminal form (colours, escaped paths) is the process
// entry's business.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::support {

// Every report type, from the list in support/report_types.h.
enum class ReportType : std::uint8_t {
#define VORN_REPORT_TYPE(word, plain) word,
#include "support/report_types.h"
#undef VORN_REPORT_TYPE
};

// The type's word, as printed after " Type: ".
std::string_view reportTypeWord(ReportType type);
// What the explain block says about every report of the type; empty when nothing.
std::string_view reportTypePlainWords(ReportType type);
// The type whose word is `word`; nothing for a word that names no type.
std::optional<ReportType> reportTypeOf(std::string_view word);

struct ErrorReport {
  std::string name;         // what the report is about; may be empty
  std::int64_t position = 0;  // byte offset in the program text; carried, never printed
  std::string type = "Empty";  // one word; "Empty" means no error
  std::string message;

  bool ok() const { return is(ReportType::Empty); }
  bool is(ReportType t) const { return type == reportTypeWord(t); }
};

// A report of the given type and message, with an optional name and position.
ErrorReport makeReport(ReportType type, std::string message, std::string name = {},
                       std::int64_t position = 0);
// The same for a type word taken from a message the front end wrote ("Match", "Comma").
ErrorReport makeReport(std::string type, std::string message, std::string name = {},
                       std::int64_t position = 0);

// Names travel into reports with NUL and newline exchanged, so that a newline in a name cannot
// break the report's lines (and the exchange undoes itself).
std::string exchangeNulNewline(std::string_view bytes);

// "No errors.\n" for an empty report, otherwise the "Error." block ending in "\\/\n".
std::string formatReport(const ErrorReport& report);

}  // namespace vorn::support
