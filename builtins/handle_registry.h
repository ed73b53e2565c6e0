// The heap blocks, streams and directory handles that the builtins handed out and that are still
// live. Programs hold them as plain integers and may pass any integer back; the builtins that
// release or use one look it up here first, so that a block freed twice, a stream used after
// fclose or a directory handle never opened ends the run with a "Fault" report naming the builtin,
// instead of corrupting the allocator or the C library's list of streams.
//
// Only the allocating and releasing builtins and the users of streams and directories touch the
// sets; the standard streams are always open and never looked up.
#pragma once

#include <cstdio>
#include <vector>

#include "builtins/fault_guard.h"

namespace vorn::builtins {

enum class HandleKind {
  kBlock,      // malloc, calloc, realloc, strdup; given back by free and realloc
  kStream,     // fopen, fdopen, tmpfile; closed by fclose
  kDirectory,  // opendir; closed by closedir
};

// Notes a handle as live (null is never noted).
void noteHandle(HandleKind kind, const void* handle);
// Forgets a handle; false when it was not live.
bool forgetHandle(HandleKind kind, const void* handle);
// Whether the handle is live.
bool isLiveHandle(HandleKind kind, const void* handle);
// How many handles of the kind are live, and which (for tests, and for giving back what a run
// left behind).
std::size_t liveHandleCount(HandleKind kind);
std::vector<const void*> liveHandles(HandleKind kind);

// Ends the builtin for a handle that is not live: MemoryFault with the message of the kind, or the
// message of an unreadable address when nothing can even be read there (the report a wild address
// has always given).
[[noreturn]] void notLiveFault(const char* builtin, HandleKind kind, const void* handle);

// Faults unless the handle is live.
inline void requireLive(const char* builtin, HandleKind kind, const void* handle) {
  if (!isLiveHandle(kind, handle)) notLiveFault(builtin, kind, handle);
}

// Faults unless the stream is a standard one or one the builtins opened and nobody closed. The
// standard streams are compared first: the byte loops on stdin and stdout never reach the set.
inline void requireOpenStream(const char* builtin, std::FILE* stream) {
  if (stream == stdout || stream == stdin || stream == stderr) return;
  requireLive(builtin, HandleKind::kStream, stream);
}

}  // namespace vorn::builtins
