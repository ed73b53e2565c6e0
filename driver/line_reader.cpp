// Line reading. libedit runs in the user's character set (LC_CTYPE from the environment), set for
// this thread only while it reads, so that a program evaluated in the session still sees the C
// locale that every run has. Without VORN_LINE_EDITING the build has no libedit and reads plainly.
#include "driver/line_reader.h"

#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/termination.h"
#include "session/interactive.h"
#include "support/interrupt.h"

#ifdef VORN_LINE_EDITING
#include <histedit.h>
#endif

namespace vorn::driver {

namespace {

constexpr const char* kPrompt = "vorn> ";
constexpr const char* kContinuationPrompt = "....> ";

bool interrupted() { return support::interruptRequested.load(); }

}  // namespace

#ifdef VORN_LINE_EDITING

namespace {

constexpr int kHistorySize = 1000;
// A longer line (a paste, a generated expression) is not kept: the history file is written whole
// after every line, and the Up arrow would bring back a screenful.
constexpr std::size_t kMostHistoryLineBytes = 4096;

// The prompt libedit shows next; switched for continuation lines.
const char* gPrompt = kPrompt;

const char* promptOf(EditLine*) { return gPrompt; }

bool isWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':';
}

// The longest prefix all the words share.
std::string sharedPrefix(const std::vector<std::string>& words) {
  std::string prefix = words.front();
  for (const std::string& word : words) {
    std::size_t n = 0;
    while (n < prefix.size() && n < word.size() && prefix[n] == word[n]) ++n;
    prefix.resize(n);
  }
  return prefix;
}

// Tab: completes the word before the cursor as far as the candidates agree; when they agree no
// further, lists them under the line.
unsigned char complete(EditLine* line, int) {
  const LineInfo* info = el_line(line);
  const char* begin = info->cursor;
  while (begin > info->buffer && isWordByte(begin[-1])) --begin;
  std::string prefix(begin, info->cursor);
  // A colon only starts a command at the start of the line.
  if (prefix.find(':') != std::string::npos && (prefix[0] != ':' || begin != info->buffer)) return CC_ERROR;
  if (prefix.empty()) return CC_ERROR;
  std::vector<std::string> words = session::completionsOf(prefix);
  if (words.empty()) return CC_ERROR;
  std::string shared = sharedPrefix(words);
  if (words.size() == 1) shared += ' ';
  if (shared.size() > prefix.size()) {
    el_insertstr(line, shared.substr(prefix.size()).c_str());
    return CC_REFRESH;
  }
  std::string listing = "\n";
  for (const std::string& word : words) listing += word + "  ";
  listing += "\n";
  std::fputs(listing.c_str(), stdout);
  std::fflush(stdout);
  return CC_REDISPLAY;
}

// The history file: ~/.vorn_history, or none without a home.
std::string historyPath() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return std::string(home) + "/.vorn_history";
}

// Switches this thread to the user's LC_CTYPE for as long as it lives.
class UserCharacterSet {
 public:
  explicit UserCharacterSet(locale_t locale) : previous_(locale ? uselocale(locale) : nullptr) {}
  ~UserCharacterSet() {
    if (previous_ != nullptr) uselocale(previous_);
  }
  UserCharacterSet(const UserCharacterSet&) = delete;
  UserCharacterSet& operator=(const UserCharacterSet&) = delete;

 private:
  locale_t previous_;
};

}  // namespace

struct LineReader::Editor {
  locale_t locale = nullptr;
  EditLine* line = nullptr;
  History* past = nullptr;
  std::string path;

  Editor() : locale(newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))), path(historyPath()) {
    UserCharacterSet set(locale);
    line = el_init("vorn", stdin, stdout, stderr);
    past = history_init();
    HistEvent event;
    ::history(past, &event, H_SETSIZE, kHistorySize);
    ::history(past, &event, H_SETUNIQUE, 1);
    if (!path.empty()) ::history(past, &event, H_LOAD, path.c_str());
    el_set(line, EL_PROMPT, promptOf);
    el_set(line, EL_EDITOR, "emacs");
    el_set(line, EL_HIST, ::history, past);
    // libedit puts the terminal back in order when a signal arrives, then passes the signal on.
    el_set(line, EL_SIGNAL, 1);
    el_set(line, EL_ADDFN, "vorn-complete", "Complete a name or a command", complete);
    el_set(line, EL_BIND, "^I", "vorn-complete", nullptr);
    el_source(line, nullptr);  // the user's ~/.editrc, if any
  }
  ~Editor() {
    el_end(line);
    history_end(past);
    if (locale != nullptr) freelocale(locale);
  }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Got read(std::string& text, bool continuing) {
    UserCharacterSet set(locale);
    TerminationDeferred deferred;  // libedit's own handling of SIGTERM could wait for ever
    gPrompt = continuing ? kContinuationPrompt : kPrompt;
    int count = 0;
    const char* got = el_gets(line, &count);
    if (got == nullptr || count <= 0) {
      // Ctrl-C ends a read however libedit was reading: editing a line or searching the history.
      if (interrupted()) {
        el_reset(line);
        // The abandoned line stays on the screen; the next prompt goes below it.
        std::fputs("\n", stdout);
        std::fflush(stdout);
        return Got::kInterrupted;
      }
      return Got::kEnd;
    }
    text.assign(got, static_cast<std::size_t>(count));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return Got::kLine;
  }

  void remember(const std::string& text) {
    if (text.size() > kMostHistoryLineBytes) return;
    HistEvent event;
    ::history(past, &event, H_ENTER, text.c_str());
    if (!path.empty()) ::history(past, &event, H_SAVE, path.c_str());
  }
};

#else

struct LineReader::Editor {
  Got read(std::string&, bool) { return Got::kEnd; }
  void remember(const std::string&) {}
};

#endif

LineReader::LineReader() : onTerminal_(isatty(STDIN_FILENO) == 1) {
#ifdef VORN_LINE_EDITING
  if (onTerminal_ && isatty(STDOUT_FILENO) == 1) editor_ = std::make_unique<Editor>();
#endif
}

LineReader::~LineReader() = default;

LineReader::Got LineReader::read(std::string& line, bool continuing) {
  if (editor_) return editor_->read(line, continuing);
  if (onTerminal_) {
    std::fputs(continuing ? kContinuationPrompt : kPrompt, stderr);
    std::fflush(stderr);
  }
  line.clear();
  for (;;) {
    int c = std::getc(stdin);
    if (c == EOF) {
      if (std::ferror(stdin) != 0 && errno == EINTR && interrupted()) {
        std::clearerr(stdin);
        if (onTerminal_) std::fputs("\n", stderr);
        return Got::kInterrupted;
      }
      return line.empty() ? Got::kEnd : Got::kLine;
    }
    if (c == '\n') return Got::kLine;
    line += static_cast<char>(c);
  }
}

void LineReader::remember(const std::string& line) {
  if (editor_) editor_->remember(line);
}

}  // namespace vorn::driver
