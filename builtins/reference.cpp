// Looking entries up in the compiled-in reference page. An entry starts at a line
// "### `name" followed by a space or the closing backtick, and runs to the next line that starts
// with "#".
#include "builtins/reference.h"

namespace vorn::builtins {

extern const std::string_view kReferenceText;  // generated from docs/builtins.md

namespace {

bool isHeadingOf(std::string_view line, std::string_view name) {
  constexpr std::string_view kOpen = "### `";
  if (line.substr(0, kOpen.size()) != kOpen) return false;
  std::string_view rest = line.substr(kOpen.size());
  if (rest.substr(0, name.size()) != name || rest.size() == name.size()) return false;
  char after = rest[name.size()];
  return after == ' ' || after == '`';
}

}  // namespace

std::string_view referenceText() { return kReferenceText; }

std::string_view referenceEntry(std::string_view name) {
  std::string_view text = kReferenceText;
  if (name.empty()) return {};
  std::size_t begin = std::string_view::npos;
  std::size_t end = text.size();
  for (std::size_t at = 0; at < text.size();) {
    std::size_t newline = text.find('\n', at);
    std::size_t lineEnd = newline == std::string_view::npos ? text.size() : newline;
    std::string_view line = text.substr(at, lineEnd - at);
    if (begin == std::string_view::npos) {
      if (isHeadingOf(line, name)) begin = at;
    } else if (!line.empty() && line[0] == '#') {
      end = at;
      break;
    }
    at = lineEnd + 1;
  }
  if (begin == std::string_view::npos) return {};
  std::string_view entry = text.substr(begin, end - begin);
  while (!entry.empty() && (entry.back() == '\n' || entry.back() == ' ')) entry.remove_suffix(1);
  return entry;
}

}  // namespace vorn::builtins
