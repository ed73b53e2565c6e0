// Filling the builtin table from the one list of rows.
#include "builtins/table.h"

namespace vorn::builtins {

// Every entry and every set of shortcuts named in the list, declared once here; each family file
// defines its own (a name misspelt in the list is then an error of the build).
#define VORN_BUILTIN(name, arity, entry, family, shortcuts) \
  CellRef entry(CellRef node);                             \
  extern const program::Shortcuts shortcuts;
#include "builtins/builtin_list.h"
#undef VORN_BUILTIN

extern const program::Shortcuts noShortcuts{};

void fillBuiltinTable(BuiltinTable& table) {
#define VORN_BUILTIN(name, arity, entry, family, shortcuts) \
  table.emplace(#name, Builtin{arity, &entry, program::Family::family, shortcuts.quick, shortcuts.truth, shortcuts.word});
#include "builtins/builtin_list.h"
#undef VORN_BUILTIN
}

BuiltinTable& builtinTable() {
  BuiltinTable& table = program::tables().builtins();
  if (table.empty()) fillBuiltinTable(table);
  return table;
}

}  // namespace vorn::builtins
