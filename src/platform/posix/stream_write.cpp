// Writes to the standard streams with writev(2) and write(2).
#include "platform/stream_write.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>

#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

namespace velto {

void putStandardStreamsInBinaryMode() {
  // POSIX streams are bytes already.
}

namespace {

// echo writes at most a handful of pieces; longer lists go in batches.
constexpr std::size_t maxGather = 16;

// A parent may hand over a stream in non-blocking mode. A write it refuses
// because the stream is full (EAGAIN) can still go through once the reader
// catches up, so the bytes wait for room instead of being lost; poll sleeps
// until then, without spinning. poll is async-signal-safe, which the signal
// handler's message needs. False when the stream can take nothing any more.
bool waitUntilWritable(int fd) {
  pollfd stream{fd, POLLOUT, 0};
  for (;;) {
    const int ready = poll(&stream, 1, -1);
    if (ready > 0) return (stream.revents & POLLOUT) != 0;
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool wouldBlock(long error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

bool writePieces(int fd, std::span<const std::string_view> pieces) {
  while (!pieces.empty()) {
    std::array<iovec, maxGather> vectors{};
    const std::size_t batch = std::min(pieces.size(), maxGather);
    for (std::size_t i = 0; i < batch; ++i) {
      vectors[i].iov_base = const_cast<char*>(pieces[i].data());
      vectors[i].iov_len = pieces[i].size();
    }
    std::size_t first = 0;
    while (first < batch) {
      const ssize_t written = writev(fd, vectors.data() + first, static_cast<int>(batch - first));
      if (written < 0) {
        if (errno == EINTR) continue;
        if (wouldBlock(errno) && waitUntilWritable(fd)) continue;
        return false;
      }
      // A short write: skip what the kernel took and go on with the rest.
      auto left = static_cast<std::size_t>(written);
      while (first < batch && left >= vectors[first].iov_len) {
        left -= vectors[first].iov_len;
        ++first;
      }
      if (first < batch) {
        // Bytes left and none taken: the stream will take no more.
        if (written == 0) return false;
        vectors[first].iov_base = static_cast<char*>(vectors[first].iov_base) + left;
        vectors[first].iov_len -= left;
      }
    }
    pieces = pieces.subspan(batch);
  }
  return true;
}

#if defined(VELTO_WRITE_SYSCALL)

[[gnu::cold]] bool finishWrite(int fd, std::string_view bytes, long written) {
  for (;;) {
    if (written < 0) {
      if (written != -EINTR && !(wouldBlock(-written) && waitUntilWritable(fd))) return false;
    } else {
      if (written == 0) return false;  // the stream will take no more
      bytes.remove_prefix(static_cast<std::size_t>(written));
      if (bytes.empty()) return true;
    }
    written = writeOnce(fd, bytes.data(), bytes.size());
  }
}

#else

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (wouldBlock(errno) && waitUntilWritable(fd)) continue;
      return false;
    }
    if (written == 0) return false;  // the stream will take no more
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

#endif

}  // namespace velto
