// The output floor: reads a script once and writes a given output with one
// write(2) per line, which is all that velto must do at the least.
//
// usage: velto_floor SCRIPT OUTPUT
// SCRIPT is read the way velto must read it, then dropped: 8000 bytes a read
// (velto's reader's buffer), spread over the run, a read each time the output
// written has come as far through OUTPUT as the next read takes the script
// through SCRIPT (velto reads on only once the lines before are out). Read
// first, 64 KiB at a time, the script cost the floor about 1.3% less on the
// render workload (0.987x and 0.986x, 61 pairs each). OUTPUT holds the bytes
// velto prints for SCRIPT, written line by line, read in chunks so that the
// floor's memory stays small.
//
// Two builds of this file: velto_floor calls the C library's write(), and
// velto_floor_strict (VELTO_FLOOR_STRICT) makes the system call in place
// inside its line loop, so that no return follows the system call of a line.
// On kernels with return-stack mitigations a return right after a system call
// is costly; the strict floor is the one velto is judged against.
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(VELTO_FLOOR_STRICT)
#if !defined(__linux__) || !defined(__x86_64__) || !defined(__LP64__)
#error "the strict floor makes the write system call in place: Linux x86-64 only"
#endif
#include <sys/syscall.h>
#endif

namespace velto {
namespace {

constexpr std::size_t chunkSize = 1 << 16;
// The size of velto's read buffer.
constexpr std::size_t scriptReadSize = 8000;

int openOrDie(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(path);
    _exit(2);
  }
  return fd;
}

// Like read(2), retried on interruption; a failure ends the floor.
std::size_t readSome(int fd, char* into, std::size_t size) {
  for (;;) {
    const ssize_t got = read(fd, into, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) {
      std::perror("read");
      _exit(2);
    }
  }
}

// One write(2): what the kernel took, or minus the error number.
[[gnu::always_inline]] inline long writeOnce(const char* bytes, std::size_t size) {
#if defined(VELTO_FLOOR_STRICT)
  long result = SYS_write;
  asm volatile("syscall" : "+a"(result) : "D"(1L), "S"(bytes), "d"(size) : "rcx", "r11", "memory");
  return result;
#else
  const ssize_t put = write(1, bytes, size);
  return put < 0 ? -errno : put;
#endif
}

// One write(2) per call unless the kernel takes less (never on a regular file
// or /dev/null; a pipe takes lines of up to its capacity whole). Inlined into
// the line loop, so that the strict build returns from nothing per line.
[[gnu::always_inline]] inline void writeLine(const char* bytes, std::size_t size) {
  while (size > 0) {
    const long put = writeOnce(bytes, size);
    if (put < 0) {
      if (put == -EINTR) continue;
      return;
    }
    if (put == 0) return;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
}

std::size_t sizeOfFile(const char* path) {
  struct stat status {};
  if (stat(path, &status) != 0) {
    std::perror(path);
    _exit(2);
  }
  return static_cast<std::size_t>(status.st_size);
}

// The script, read along with the output in velto's reads.
class ScriptReads {
 public:
  ScriptReads(const char* script, const char* output)
      : fd_(openOrDie(script)), scriptSize_(sizeOfFile(script)), outputSize_(sizeOfFile(output)) {}
  ~ScriptReads() {
    while (readSome(fd_, chunk_.data(), chunk_.size()) > 0) {
    }
    close(fd_);
  }
  ScriptReads(const ScriptReads&) = delete;
  ScriptReads& operator=(const ScriptReads&) = delete;

  // `bytes` more of the output are out: read the script as far through.
  void wrote(std::size_t bytes) {
    // In units of 1 / (script size x output size), kept whole.
    owed_ += bytes * scriptSize_;
    while (owed_ >= chunk_.size() * outputSize_ && outputSize_ > 0) {
      owed_ -= chunk_.size() * outputSize_;
      if (readSome(fd_, chunk_.data(), chunk_.size()) == 0) outputSize_ = 0;
    }
  }

 private:
  int fd_;
  std::size_t scriptSize_;
  std::size_t outputSize_;
  std::size_t owed_{0};
  std::array<char, scriptReadSize> chunk_{};
};

void writeByLines(const char* path, ScriptReads& script) {
  const int fd = openOrDie(path);
  std::vector<char> pending(chunkSize);
  std::size_t held = 0;
  for (;;) {
    if (held == pending.size()) pending.resize(2 * pending.size());  // a line longer than the chunk
    const std::size_t got = readSome(fd, pending.data() + held, pending.size() - held);
    if (got == 0) break;
    held += got;
    std::size_t start = 0;
    while (const void* lineFeed = std::memchr(pending.data() + start, '\n', held - start)) {
      const auto end = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - pending.data()) + 1;
      writeLine(pending.data() + start, end - start);
      script.wrote(end - start);
      start = end;
    }
    std::memmove(pending.data(), pending.data() + start, held - start);
    held -= start;
  }
  if (held > 0) writeLine(pending.data(), held);
  close(fd);
}

}  // namespace
}  // namespace velto

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: velto_floor SCRIPT OUTPUT\n", stderr);
    return 2;
  }
  velto::ScriptReads script(argv[1], argv[2]);
  velto::writeByLines(argv[2], script);
  return 0;
}
