// :doc's answer for a builtin: its entry of the builtin reference compiled into the binary
// (builtins/reference.h), with the heading's Markdown marks taken off.
#include "session/builtin_reference.h"

#include "builtins/reference.h"

namespace vorn::session {

std::optional<std::string> builtinReferenceEntry(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::string_view entry = builtins::referenceEntry(name);
  if (entry.empty()) return std::nullopt;
  std::size_t end = entry.find('\n');
  std::string_view heading = entry.substr(0, end);
  constexpr std::string_view kMark = "### `";
  if (heading.rfind(kMark, 0) == 0 && heading.size() > kMark.size() && heading.back() == '`') {
    heading = heading.substr(kMark.size(), heading.size() - kMark.size() - 1);
  }
  std::string shown(heading);
  shown += '\n';
  if (end != std::string_view::npos) shown.append(entry.substr(end + 1));
  while (!shown.empty() && shown.back() == '\n') shown.pop_back();
  shown += '\n';
  return shown;
}

}  // namespace vorn::session
