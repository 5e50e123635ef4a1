// The Windows console reader against handles that are not a console: how it
// tells them apart, and how a failed console read is reported.
#if defined(_WIN32)
#include "platform/windows/console_input.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "front/failure.hpp"

namespace velto {
namespace {

// A handle closed when the test ends.
struct OwnedHandle {
  HANDLE handle{INVALID_HANDLE_VALUE};
  ~OwnedHandle() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

struct Pipe {
  OwnedHandle read;
  OwnedHandle write;
  Pipe() { EXPECT_TRUE(CreatePipe(&read.handle, &write.handle, nullptr, 0)); }
};

TEST(ConsoleInput, OnlyAConsoleIsInteractive) {
  // NUL is a character device like a console, but has no console mode.
  OwnedHandle nul{CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr)};
  ASSERT_NE(nul.handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileType(nul.handle), static_cast<DWORD>(FILE_TYPE_CHAR));
  EXPECT_FALSE(isInteractiveConsole(nul.handle));

  Pipe pipe;
  EXPECT_FALSE(isInteractiveConsole(pipe.read.handle));

  wchar_t folder[MAX_PATH];
  ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
  wchar_t path[MAX_PATH];
  ASSERT_NE(GetTempFileNameW(folder, L"vlt", 0, path), 0u);
  {
    OwnedHandle file{CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)};
    ASSERT_NE(file.handle, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(isInteractiveConsole(file.handle));
  }
  DeleteFileW(path);
}

TEST(ConsoleInput, AFailedReadIsAnIOErrorWithTheSystemsNumberAndText) {
  // A pipe is no console: ReadConsoleW refuses it.
  Pipe pipe;
  ConsoleInput input(pipe.read.handle);
  try {
    input.nextLine();
    FAIL() << "a read from a pipe through ReadConsoleW succeeded";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind, "IOError");
    EXPECT_EQ(failure.raiseSite.routine, "raiseEIO");
    // The number in decimal, then the text in backquotes on the same line.
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(failure.message, parts, std::regex("error: ([1-9][0-9]*) `([^`\r\n]+)`")))
        << failure.message;
    EXPECT_NE(parts[2].str().back(), ' ');
  }
}

}  // namespace
}  // namespace velto
#endif
