// The Prelude's rules, read once from its text: each definition is a name (a letter or an
// operator in square brackets), its one-letter parameters and a body, separated by backslashes.
#include "lsp/prelude_help.h"

#include <map>

#include "front/names.h"
#include "front/prelude.h"
#include "front/source_text.h"

namespace vorn::lsp {

namespace {

constexpr front::CharSet kComma{","};

// The uses that docs/language.md gives the letters.
constexpr std::pair<std::string_view, std::string_view> kUses[] = {
    {"I", "identity"},
    {"K", "true; the empty list; selects the first of two arguments"},
    {"H", "false; selects the second of two arguments"},
    {"V", "a pair of a and b: applied to K gives a, to H gives b"},
    {"J", "a list cell of a head and a tail"},
    {"B", "composition"},
    {"C", "swap arguments"},
    {"T", "apply backwards"},
    {"S", "share an argument"},
    {"W", "use an argument twice"},
    {"Y", "recursion without a name"},
    {"Z", "absorbs everything; builtins return it for arguments of the wrong kind"},
};

struct Rules {
  std::vector<std::string> names;
  std::map<std::string, std::string, std::less<>> rules;
};

const Rules& rules() {
  static const Rules* read = [] {
    auto* result = new Rules;
    std::string_view text = front::preludeText();
    std::vector<std::int64_t> commas = front::topLevelPositions(text, kComma);
    for (std::size_t k = 0; k < commas.size(); ++k) {
      auto begin = static_cast<std::size_t>(commas[k]) + 1;
      std::size_t end = k + 1 < commas.size() ? static_cast<std::size_t>(commas[k + 1]) : text.size();
      std::string_view piece = text.substr(begin, end - begin);
      std::size_t nameLength = piece[0] == '[' ? 3 : 1;
      std::string name = front::canonicalName(piece.substr(0, nameLength));
      std::string rule = name;
      std::string_view rest = piece.substr(nameLength + 1);  // past the name's backslash
      // One-letter parameters, each followed by a backslash; the rest is the body.
      while (rest.size() > 2 && rest[1] == '\\' && rest[0] >= 'a' && rest[0] <= 'z') {
        rule += ' ';
        rule += rest[0];
        rest.remove_prefix(2);
      }
      rule += " = ";
      rule.append(rest);
      result->names.push_back(name);
      result->rules[name] = rule;
    }
    return result;
  }();
  return *read;
}

}  // namespace

const std::vector<std::string>& preludeNames() { return rules().names; }

bool isPreludeName(std::string_view name) { return rules().rules.count(name) != 0; }

std::string preludeRule(std::string_view name) {
  auto found = rules().rules.find(name);
  return found == rules().rules.end() ? std::string() : found->second;
}

std::string preludeHelp(std::string_view name) {
  std::string rule = preludeRule(name);
  if (rule.empty()) return {};
  bool letter = name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z';
  std::string help = "```vorn\n" + rule + "\n```\n" + (letter ? "Prelude combinator" : "Prelude operator");
  for (const auto& [which, use] : kUses) {
    if (which == name) help += ": " + std::string(use);
  }
  return help + ".";
}

}  // namespace vorn::lsp
