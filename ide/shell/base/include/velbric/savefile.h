#pragma once
// Whole-file writes: the bytes go to a temporary file beside the target, which is renamed
// over the old one only when everything was written. A failed write leaves the old file.
//
// A symbolic link is followed to the file it names, so the link stays a link. A target that
// exists but is no regular file (a device such as /dev/null, a FIFO) is never replaced: it is
// written directly, and a FIFO nobody reads from is refused at once. A path that names an open
// descriptor (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is written through that descriptor,
// whatever it leads to: a pipe, a terminal, or a file a shell opened with > or >>, which
// keeps what was written to it before and after.
//
// Reads take regular files only: a FIFO, a device or a folder is refused before anything is
// read, so no read can wait for a writer for ever or run without end (/dev/zero).
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace velbric {

inline constexpr std::size_t kNoReadLimit = std::numeric_limits<std::size_t>::max();

// `durable`: the bytes reach the disk (fsync) before the rename. Outputs that can simply be
// made again (a compiler's image) may skip that wait; the write stays atomic either way.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                     bool durable = true);
// Reads a whole regular file; false when it cannot be opened or read, is no regular file, or
// holds more than `maxBytes` bytes (then nothing more than the limit is read).
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* error = nullptr,
                   std::size_t maxBytes = kNoReadLimit);
// True when `path` names a regular file (after following links).
bool IsRegularFile(const std::string& path);

}  // namespace velbric
