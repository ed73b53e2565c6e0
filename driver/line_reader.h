// Reading the interactive session's lines: with libedit's line editing, Tab completion and a
// history kept in ~/.vorn_history when standard input and output are a terminal; plainly, one
// line at a time, otherwise (a pipe, a file, a build without libedit), which is how tests and
// scripts drive a session.
#pragma once

#include <memory>
#include <string>

namespace vorn::driver {

class LineReader {
 public:
  enum class Got { kLine, kEnd, kInterrupted };

  LineReader();
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // True when lines are edited on a terminal (standard input and output both are one).
  bool editing() const { return editor_ != nullptr; }
  // True when standard input is a terminal: a person types, and prompts are shown.
  bool onTerminal() const { return onTerminal_; }

  // The next line, without its newline; kInterrupted when Ctrl-C abandoned the line being typed.
  // `continuing`: the line goes on an entry begun on earlier lines (another prompt says so).
  Got read(std::string& line, bool continuing);
  // Adds a line to the history, and the history to its file; a line longer than 4096 bytes is
  // not kept.
  void remember(const std::string& line);

 private:
  struct Editor;
  std::unique_ptr<Editor> editor_;
  bool onTerminal_ = false;  // standard input is a terminal: a person types, a prompt is shown
};

}  // namespace vorn::driver
