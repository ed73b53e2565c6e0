// Finding an entry in the builtin reference: each builtin has a heading "### `name args...`".
#include "session/builtin_reference.h"

namespace vorn::session {

namespace {

// The line at `at` and the position after it.
std::string_view lineAt(std::string_view text, std::size_t at, std::size_t& next) {
  std::size_t end = text.find('\n', at);
  if (end == std::string_view::npos) end = text.size();
  next = end < text.size() ? end + 1 : end;
  return text.substr(at, end - at);
}

bool isHeading(std::string_view line) { return line.rfind("## ", 0) == 0 || line.rfind("### ", 0) == 0; }

// True for the heading of `name`'s entry: "### `" then the name, then a space or the closing quote.
bool headsEntryOf(std::string_view line, std::string_view name) {
  constexpr std::string_view kMark = "### `";
  if (line.rfind(kMark, 0) != 0 || line.substr(kMark.size(), name.size()) != name) return false;
  std::size_t after = kMark.size() + name.size();
  return after < line.size() && (line[after] == ' ' || line[after] == '`');
}

}  // namespace

std::optional<std::string> builtinReferenceEntry(std::string_view name) {
  std::string_view text = builtinReferenceText();
  if (name.empty()) return std::nullopt;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = 0;
    std::string_view line = lineAt(text, at, next);
    if (headsEntryOf(line, name)) {
      // The heading without its marks: `fgets buffer size stream`.
      std::string entry(line.substr(5, line.size() - 6));
      entry += "\n";
      for (at = next; at < text.size(); at = next) {
        std::string_view body = lineAt(text, at, next);
        if (isHeading(body)) break;
        entry += body;
        entry += '\n';
      }
      while (entry.size() >= 2 && entry[entry.size() - 1] == '\n' && entry[entry.size() - 2] == '\n') entry.pop_back();
      return entry;
    }
    at = next;
  }
  return std::nullopt;
}

}  // namespace vorn::session
