// The stand-in for the language server in a build without the JSON library it speaks through.
#include <cstdio>

#include "lsp/server.h"

namespace vorn::lsp {

bool languageServerBuiltIn() { return false; }

int serveLanguage(ReadBytes, WriteBytes, WriteBytes) { return 1; }

int runLanguageServer() {
  std::fputs(
      "vorn: this vorn was built without the language server, which needs the JSON library\n"
      "nlohmann-json (Debian and Ubuntu: apt-get install nlohmann-json3-dev); install it and build\n"
      "vorn again (make run), and vorn --lsp is there.\n",
      stderr);
  return 1;
}

}  // namespace vorn::lsp
