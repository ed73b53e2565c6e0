// A compiled code as text, one instruction a line with its operands spelt out (constants and
// terms in source form, builtins and callees by name, fallbacks with the reason the code could
// not go on by itself). For `vorn --dump-code` and for tests that show what was compiled.
#pragma once

#include <string>

#include "eval/compiled_code.h"

namespace vorn::eval::compiled {

std::string listing(const Code& code);

}  // namespace vorn::eval::compiled
