// Console reads against files that are not a console: how they are told
// apart, and what a failed console read gives. Only Windows has console reads.
#include "platform/console_input.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

namespace velto {
namespace {

// A descriptor closed when the test ends.
struct Descriptor {
  int fd{-1};
  ~Descriptor() {
    if (fd >= 0) _close(fd);
  }
};

TEST(ConsoleInput, OnlyAConsoleIsInteractive) {
  // NUL is a character device like a console, but has no console mode.
  Descriptor nul{_open("NUL", _O_RDONLY | _O_BINARY)};
  ASSERT_GE(nul.fd, 0);
  EXPECT_FALSE(isInteractiveConsole(nul.fd));

  int ends[2];
  ASSERT_EQ(_pipe(ends, 256, _O_BINARY), 0);
  Descriptor read{ends[0]};
  Descriptor write{ends[1]};
  EXPECT_FALSE(isInteractiveConsole(read.fd));

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(isInteractiveConsole(_fileno(file)));
  std::fclose(file);
}

TEST(ConsoleInput, AFailedReadGivesTheSystemsNumberAndText) {
  // A pipe is no console: ReadConsoleW refuses it.
  int ends[2];
  ASSERT_EQ(_pipe(ends, 256, _O_BINARY), 0);
  Descriptor read{ends[0]};
  Descriptor write{ends[1]};
  char16_t units[consoleReadSize];
  const auto got = readConsole(read.fd, units, consoleReadSize);
  ASSERT_LT(got, 0);
  // The text fits on one line inside backquotes: no line end, no trailing space.
  const std::string text = consoleErrorText(static_cast<std::uint32_t>(-got));
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find_first_of("\r\n`"), std::string::npos) << text;
  EXPECT_NE(text.back(), ' ');
}

}  // namespace
}  // namespace velto
#endif
