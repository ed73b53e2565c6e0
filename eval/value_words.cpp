// Describing values in words. Lists and pairs are the Prelude's: a pair is V applied to two values
// (or J, a list cell not yet taken apart), a list is K (empty) or a pair whose second part is a list.
#include "eval/value_words.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "cells/integer.h"
#include "cells/real.h"
#include "cells/text.h"
#include "cells/value_kind.h"
#include "eval/analysis.h"
#include "program/tables.h"

namespace vorn::eval {

namespace {

using cells::Cell;
using cells::CellRef;

constexpr std::size_t kLongestList = 100000;  // elements counted before a list is called long
constexpr std::size_t kZSearch = 100000;      // nodes looked at for a Z inside a value
constexpr std::size_t kShownText = 40;        // bytes of a text shown before "..."

std::string plural(std::size_t n, std::string_view word) {
  return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

// The head of an application's left spine and how many arguments it is applied to.
std::pair<Cell*, int> spineOf(Cell* value) {
  int count = 0;
  while (!cells::isAtomCell(value)) {
    value = cells::leftOf(value);
    ++count;
  }
  return {value, count};
}

bool isPairValue(Cell* value) {
  auto [head, count] = spineOf(value);
  return count == 2 && (cells::isOneByteAtom(head, 'V') || cells::isOneByteAtom(head, 'J'));
}

// The number of elements when the value is a list (K, or pairs whose second parts end in K).
std::optional<std::size_t> listLength(Cell* value) {
  std::size_t n = 0;
  while (isPairValue(value) && n < kLongestList) {
    value = cells::rightOf(value);
    ++n;
  }
  if (cells::isOneByteAtom(value, 'K')) return n;
  return std::nullopt;
}

std::string functionWords(Cell* value) {
  auto [head, count] = spineOf(value);
  int waiting = arity(value);
  std::string words = "a function waiting for " + plural(static_cast<std::size_t>(waiting), "argument");
  if (cells::isOneByteAtom(head, '\\')) return words + " (a lambda)";
  // A head that is a name: the definition, builtin or combinator applied to too few arguments.
  if (cells::valueKind(head) != cells::ValueKind::kOther || !cells::isAtomCell(head)) return words;
  std::string name(cells::atomBytesOf(head));
  if (name.empty()) return words;
  words += " ([" + name + "]";
  if (count > 0) words += " given " + plural(static_cast<std::size_t>(count), "argument");
  return words + ")";
}

// A name Atom standing for a function: its definition's or builtin's parameters; 0 otherwise.
int parametersOfName(std::string_view name) {
  const program::BuiltinTable& builtins = program::tables().builtins();
  if (auto found = builtins.find(name); found != builtins.end()) return found->second.arity;
  if (Cell* definition = program::findGlobal(name)) return arity(definition);
  return 0;
}

std::string nameWords(std::string_view name) {
  if (name.empty()) return "the empty name";
  int parameters = parametersOfName(name);
  if (parameters == 0) return "the name [" + std::string(name) + "]";
  return "a function waiting for " + plural(static_cast<std::size_t>(parameters), "argument") + " ([" +
         std::string(name) + "])";
}

std::string oneByteWords(unsigned char byte) {
  switch (byte) {
    case 'K':
      return "K (true, or the empty list)";
    case 'H':
      return "H (false)";
    case 'I':
      return "I (what a builtin gives when it has nothing to give)";
    case 'Z':
      return "Z (what a builtin gives for arguments of the wrong kind)";
    default: {
      std::string name = "the name [";
      name += static_cast<char>(byte);
      name += ']';
      return name;
    }
  }
}

std::string textPreview(Cell* value) {
  std::string bytes = cells::textBytes(CellRef::borrow(value));
  if (bytes.size() > kShownText) return "[" + bytes.substr(0, kShownText - 3) + "...]";
  return "[" + bytes + "]";
}

std::string realDigits(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

}  // namespace

std::string definitionName(const Cell* definition) {
  for (const auto& [name, body] : program::globals().all()) {
    if (body.get() == definition && !name.empty()) return name;
  }
  return {};
}

std::string kindWords(Cell* value) {
  switch (cells::valueKind(value)) {
    case cells::ValueKind::kInteger:
    case cells::ValueKind::kBinary:
      return "an integer";
    case cells::ValueKind::kReal:
      return "a real";
    case cells::ValueKind::kText:
      return "a text";
    case cells::ValueKind::kBlob:
      return "a blob";
    default:
      break;
  }
  if (cells::isAtomCell(value)) {
    std::string_view bytes = cells::atomBytesOf(value);
    if (bytes.size() == 1) return std::string(1, bytes[0]);
    return nameWords(bytes);
  }
  if (std::optional<std::size_t> n = listLength(value)) return "a list of " + plural(*n, "element");
  if (isPairValue(value)) return "a pair";
  if (arity(value) > 0) return functionWords(value);
  return "an application";
}

std::string valueWords(Cell* value) {
  std::string it = "This value is ";
  switch (cells::valueKind(value)) {
    case cells::ValueKind::kReal:
      return it + "a real, " + realDigits(cells::realValue(value)) + " in full precision.";
    case cells::ValueKind::kText: {
      std::string content = cells::textBytes(CellRef::borrow(value));
      return it + "a text of " + plural(cells::textElements(content).size(), "element") + ", " +
             textPreview(value) + ".";
    }
    case cells::ValueKind::kBlob:
      return it + "a blob of " + plural(cells::blobPayloadLength(value), "byte") + ".";
    case cells::ValueKind::kInteger:
    case cells::ValueKind::kBinary:
      return it + "an integer.";
    default:
      break;
  }
  if (cells::isAtomCell(value)) {
    std::string_view bytes = cells::atomBytesOf(value);
    if (bytes.size() == 1) return it + oneByteWords(static_cast<unsigned char>(bytes[0])) + ".";
    return it + nameWords(bytes) + ".";
  }
  if (std::optional<std::size_t> n = listLength(value)) return it + "a list of " + plural(*n, "element") + ".";
  if (isPairValue(value)) {
    return it + "a pair of " + kindWords(cells::rightOf(cells::leftOf(value))) + " and " +
           kindWords(cells::rightOf(value)) + ".";
  }
  if (arity(value) > 0) return it + functionWords(value) + ".";
  return it + "an application that cannot be worked out further.";
}

bool holdsZ(Cell* value) {
  std::vector<Cell*> pending{value};
  for (std::size_t seen = 0; !pending.empty() && seen < kZSearch; ++seen) {
    Cell* c = pending.back();
    pending.pop_back();
    if (cells::isOneByteAtom(c, 'Z')) return true;
    if (cells::isAtomCell(c)) continue;
    pending.push_back(cells::rightOf(c));
    pending.push_back(cells::leftOf(c));
  }
  return false;
}

}  // namespace vorn::eval
