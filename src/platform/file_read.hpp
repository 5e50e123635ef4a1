// Opening, reading and closing a file as raw bytes: what the script reader
// needs of the platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velto {

// Opens `path` (UTF-8, no NUL inside) for reading raw bytes, with no newline
// translation: a descriptor, or -1 when it cannot be opened. On Windows the
// path goes through the wide call, which reads it as UTF-16.
int openFileForReading(std::string_view path);

// Reads up to `size` bytes into `bytes`: how many were read (0 at the end of
// the file), or minus the error number. An interrupted read gives -EINTR. A
// descriptor in non-blocking mode with nothing to read yet is waited on
// (POSIX), so that its reader sees no EAGAIN.
std::int64_t readFile(int fd, char* bytes, std::size_t size);

void closeFile(int fd);

}  // namespace velto
