// Raw writes to a stream: a write that a signal cuts short is retried or
// continued, so that every byte arrives, in order.
#include "platform/stream_write.hpp"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <string>
#include <thread>

namespace velto {
namespace {

void ignoreSignal(int) {}

TEST(WriteAll, GoesOnThroughInterruptedWrites) {
  // Without SA_RESTART, a write blocked on a full pipe returns early when the
  // signal arrives: with nothing written (EINTR) or with part of the bytes.
  struct sigaction action {};
  struct sigaction saved {};
  action.sa_handler = ignoreSignal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &saved), 0);
  int ends[2] = {-1, -1};
  ASSERT_EQ(pipe(ends), 0);
#if defined(F_SETPIPE_SZ)
  fcntl(ends[1], F_SETPIPE_SZ, 4096);  // a small pipe: the writer waits often
#endif

  std::string bytes(std::size_t{4} << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  bool written = false;
  std::thread writer([&] {
    written = writeAll(ends[1], bytes);
    close(ends[1]);  // so that the reader sees the end, also after a failure
  });

  // Every read leaves room in the pipe; every signal interrupts the writer.
  std::string got;
  std::array<char, 1024> chunk{};
  for (;;) {
    pthread_kill(writer.native_handle(), SIGUSR1);
    const ssize_t size = read(ends[0], chunk.data(), chunk.size());
    if (size <= 0) break;
    got.append(chunk.data(), static_cast<std::size_t>(size));
  }
  writer.join();
  close(ends[0]);
  sigaction(SIGUSR1, &saved, nullptr);

  EXPECT_TRUE(written);
  EXPECT_EQ(got.size(), bytes.size());
  EXPECT_TRUE(got == bytes);
}

}  // namespace
}  // namespace velto

#endif
