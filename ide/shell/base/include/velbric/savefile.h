#pragma once
// Whole-file writes. An existing file is written only when the system lets this process open
// it for writing: a read-only file is refused with the system's reason ("Permission denied"),
// also where its folder would take a new file; root may write any.
//
// As a rule the bytes go to a temporary file beside the target, given the old file's owner,
// group and mode, and renamed over it only when everything was written: a failed write leaves
// the old file. The temporary file is named after the target with a random ending, its name
// cut where the folder would take no longer one, so every name the file system takes can be
// written. Where such a copy could not keep what the file is (its folder takes no new
// file, the copy cannot be given the file's owner or group, or the file has more than one hard
// link), the file is written in place: room for the whole new content is taken first, so that
// a full disk fails before any old byte changes and leaves the old content whole; then the
// bytes are written and the file is cut to their length. Only a fault of the disk while those
// bytes are written can leave such a file part-written.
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

// `durable`: the bytes reach the disk (fsync) before the rename, or before an in-place write
// returns. Outputs that can simply be made again (a compiler's image) may skip that wait; a
// write beside the file stays atomic either way.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                     bool durable = true);
// Reads a whole regular file; false when it cannot be opened or read, is no regular file, or
// holds more than `maxBytes` bytes (then nothing more than the limit is read).
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* error = nullptr,
                   std::size_t maxBytes = kNoReadLimit);
// True when `path` names a regular file (after following links).
bool IsRegularFile(const std::string& path);
// True when both names lead to one existing file after following links (the same device and
// inode): the same name, a symbolic link, another hard link or a path through "." and "..".
bool IsSameExistingFile(const std::string& a, const std::string& b);

}  // namespace velbric
