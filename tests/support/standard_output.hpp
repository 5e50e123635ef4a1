// Standard output redirected for a test: to a file, to see the bytes, or (on
// POSIX) to a packet socket, to see each write the code made.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#else
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace velto::test_support {

namespace descriptors {
#if defined(_WIN32)
inline int duplicate(int fd) { return _dup(fd); }
inline int duplicateTo(int fd, int to) { return _dup2(fd, to); }
inline int of(std::FILE* file) { return _fileno(file); }
inline void close(int fd) { _close(fd); }
#else
inline int duplicate(int fd) { return ::dup(fd); }
inline int duplicateTo(int fd, int to) { return ::dup2(fd, to); }
inline int of(std::FILE* file) { return ::fileno(file); }
inline void close(int fd) { ::close(fd); }
#endif
}  // namespace descriptors

// Puts a temporary file in place of descriptor 1 for as long as it lives, or
// until written() gives back the bytes that reached it.
class StandardOutputFile {
 public:
  StandardOutputFile() : file_(std::tmpfile()) {
    std::fflush(stdout);
    if (file_ == nullptr) return;
    const int saved = descriptors::duplicate(1);
    if (saved < 0) return;
    if (descriptors::duplicateTo(descriptors::of(file_), 1) < 0) {
      descriptors::close(saved);
      return;
    }
    saved_ = saved;
  }

  ~StandardOutputFile() {
    restore();
    if (file_ != nullptr) std::fclose(file_);
  }

  StandardOutputFile(const StandardOutputFile&) = delete;
  StandardOutputFile& operator=(const StandardOutputFile&) = delete;

  // False when the redirection failed: nothing would be captured.
  bool ready() const { return saved_ >= 0; }

  std::string written() {
    restore();
    std::string bytes;
    if (file_ == nullptr) return bytes;
    std::rewind(file_);
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file_)) > 0;) bytes.append(chunk, got);
    return bytes;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    descriptors::duplicateTo(saved_, 1);
    descriptors::close(saved_);
    saved_ = -1;
  }

  std::FILE* file_;
  int saved_ = -1;
};

#if !defined(_WIN32)

// Puts a packet socket in place of descriptor 1, so that every write the code
// makes arrives as one message of its own: a line split over several writes
// shows up as several messages. Queued messages wait in the socket until
// writes() collects them, so what one test writes must fit its send buffer.
class StandardOutputWrites {
 public:
  static constexpr std::size_t largestWrite = std::size_t{1} << 18;

  StandardOutputWrites() {
    std::fflush(stdout);
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends_) != 0) return;
    // Room for a few of the largest writes (the kernel doubles the figure).
    const int room = 4 * static_cast<int>(largestWrite);
    setsockopt(ends_[0], SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    const int saved = ::dup(1);
    if (saved < 0 || ::dup2(ends_[0], 1) < 0) {
      if (saved >= 0) ::close(saved);
      return;
    }
    saved_ = saved;
  }

  ~StandardOutputWrites() {
    restore();
    if (ends_[0] >= 0) ::close(ends_[0]);
    if (ends_[1] >= 0) ::close(ends_[1]);
  }

  StandardOutputWrites(const StandardOutputWrites&) = delete;
  StandardOutputWrites& operator=(const StandardOutputWrites&) = delete;

  bool ready() const { return saved_ >= 0; }

  // The writes made so far, each as the bytes it carried; a write larger
  // than largestWrite shows as "<truncated>".
  std::vector<std::string> writes() {
    restore();
    ::close(ends_[0]);
    ends_[0] = -1;
    std::vector<std::string> messages;
    std::string buffer(largestWrite, '\0');
    for (;;) {
      // The writing end is closed by now: queued messages, then 0 for the end.
      const ssize_t got = recv(ends_[1], buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
      if (got <= 0) break;
      const auto size = static_cast<std::size_t>(got);
      messages.push_back(size > buffer.size() ? std::string("<truncated>") : buffer.substr(0, size));
    }
    return messages;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, 1);
    ::close(saved_);
    saved_ = -1;
  }

  int ends_[2] = {-1, -1};
  int saved_ = -1;
};

#endif

}  // namespace velto::test_support
