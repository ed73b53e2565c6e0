// The log file: opened for every append and closed again, never truncated. Once it has grown past
// kLogLimit it is renamed to the path with ".1" added, replacing the previous one, and a new file
// is started; so the log never takes more than about twice the limit.
#include "support/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vorn::support {

namespace {
std::string& currentPath() {
  static auto* path = new std::string(kLogPath);
  return *path;
}
bool loggingOn = true;
}  // namespace

void setLogging(bool on) { loggingOn = on; }

const std::string& logPath() { return currentPath(); }
void setLogPath(std::string path) { currentPath() = std::move(path); }

namespace {

// Whether the open file is one the log may go into: a regular file of the running user's own
// (the owner files are created with), with no second name that a hard link could have given it.
bool isOwnLogFile(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
         status.st_uid == ::geteuid() && status.st_nlink == 1;
}

// Opens the log for appending, or gives -1. O_NOFOLLOW: a symbolic link at the path fails the
// open rather than leading elsewhere. O_NONBLOCK: a FIFO planted there fails or opens at once
// instead of waiting for a reader (and is then refused as not regular); it changes nothing for a
// regular file.
int openLog() {
  return ::open(logPath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                S_IRUSR | S_IWUSR);
}

// Whether the open log has grown past the limit.
bool isFull(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && status.st_size >= kLogLimit;
}

// Renames the open log, an own regular file, to the rotated name, if the path still names that
// very file: a name that another process has rotated or replaced meanwhile is left alone. rename
// acts on the names themselves and follows no link, and in a sticky folder such as /tmp it cannot
// replace a file of another user's at the rotated name.
bool rotate(int descriptor) {
  struct stat opened {};
  struct stat named {};
  if (::fstat(descriptor, &opened) != 0 || ::lstat(logPath().c_str(), &named) != 0) return false;
  if (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) return false;
  return ::rename(logPath().c_str(), (logPath() + ".1").c_str()) == 0;
}

void writeAll(int descriptor, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;  // a full disk or a broken file: the rest of the line is dropped
    done += static_cast<std::size_t>(wrote);
  }
}

}  // namespace

void appendLog(std::string_view bytes) {
  if (!loggingOn) return;
  int log = openLog();
  if (log < 0) return;
  if (isOwnLogFile(log) && isFull(log) && rotate(log)) {
    // The new file is made by the same safe open; should that fail, the line goes nowhere.
    ::close(log);
    log = openLog();
    if (log < 0) return;
  }
  if (isOwnLogFile(log)) writeAll(log, bytes);
  ::close(log);  // nothing useful can be done about a failed close of a log
}

}  // namespace vorn::support
