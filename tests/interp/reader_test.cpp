// Trimming, line classification and splitting a file into lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#endif

#include "base/failure.hpp"
#include "interp/look_ahead.hpp"
#include "interp/parse_file.hpp"
#include "interp/script_file.hpp"
#include "interp/whitespace.hpp"
#include "support/expect_raises.hpp"
#include "values/rin.hpp"
#include "values/var_table.hpp"

namespace velto {
namespace {

using namespace std::string_literals;

TEST(Trim, RemovesTheSixWhitespaceBytesAtBothEndsOnly) {
  struct Case {
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {" \t let a \v\f\r\n", "let a"},
      {"a \t b", "a \t b"},
      {"\0a\0"s, "\0a\0"s},          // NUL is not whitespace
      {"\xa0x\x85", "\xa0x\x85"},    // nor are high bytes
      {"\x1c\x1dx", "\x1c\x1dx"},    // nor other control bytes
      {"x", "x"},
      {"!", "!"},                    // the byte just above a space
      {" ", ""},
      {"x \r", "x"},                 // whitespace at one end only
      {"\tx!", "x!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(trim(c.in), c.want);
  }
}

TEST(ClassifyLine, TestsTheKindsInOrderWithExactBytes) {
  struct Case {
    std::string_view line;
    LineKind want;
  };
  const Case cases[] = {
      {"", LineKind::blank},
      {"#", LineKind::comment},
      {"#let a = rin(0, 0, 0)", LineKind::comment},
      {"let a", LineKind::let},
      {"let ", LineKind::let},  // never reached trimmed, but the test is the prefix
      {"let text(a)", LineKind::let},
      {"let", LineKind::unknown},
      {"let\ta", LineKind::unknown},
      {"LET a", LineKind::unknown},
      {"text()", LineKind::text},
      {"text(a, \"x\") # c)", LineKind::text},
      {"text(a, \"x\") # c", LineKind::unknown},
      {"text (a, \"x\")", LineKind::unknown},
      {"Text(a, \"x\")", LineKind::unknown},
      {"text(", LineKind::unknown},
      // One byte off the keyword, at each of its places.
      {"lex a", LineKind::unknown},
      {"let_a", LineKind::unknown},
      {"tExt(a)", LineKind::unknown},
      {"texT(a)", LineKind::unknown},
      {"text)", LineKind::unknown},
      {"text[a)", LineKind::unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(classifyLine(c.line), c.want);
  }
}

#if defined(_WIN32)
int processId() { return _getpid(); }
#else
int processId() { return static_cast<int>(getpid()); }
#endif

class ScriptFileTest : public ::testing::Test {
 protected:
  // One file per test and process: ctest may run the tests of this fixture
  // side by side, and other builds' runs of them share the temporary folder.
  std::string path_ = ::testing::TempDir() + "velto_reader_test_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                      std::to_string(processId()) + ".vlq";

  void TearDown() override { std::remove(path_.c_str()); }

  // Reads the script at path_ as a loop does with its look-ahead and checks
  // every head handed on against the statement's own phases.
  void expectOwnHeads(const VarTable& vars, std::size_t readSize);

  std::vector<std::string> linesOf(const std::string& bytes, std::size_t readSize = ScriptFile::bufferSize) {
    std::ofstream(path_, std::ios::binary) << bytes;
    ScriptFile file(path_, readSize);
    std::vector<std::string> lines;
    while (const auto line = file.nextLine()) lines.emplace_back(*line);
    return lines;
  }
};

TEST_F(ScriptFileTest, SplitsAtLineFeedsAndDropsACarriageReturnBeforeThem) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(linesOf(""), Lines{});
  EXPECT_EQ(linesOf("\n"), Lines{""});
  EXPECT_EQ(linesOf("a\nb\n"), (Lines{"a", "b"}));
  EXPECT_EQ(linesOf("a\r\nb\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(linesOf("a\nlast"), (Lines{"a", "last"}));
  EXPECT_EQ(linesOf("a\rb\r"), Lines{"a\rb\r"});
  EXPECT_EQ(linesOf("a\r\r\nb"), (Lines{"a\r", "b"}));
  EXPECT_EQ(linesOf("\0\x1a\n\0"s), (Lines{"\0\x1a"s, "\0"s}));
}

// velto's reads and the checker's larger ones.
constexpr std::size_t readSizes[] = {ScriptFile::bufferSize, ScriptFile::largeBufferSize};

TEST_F(ScriptFileTest, ReadsLinesLongerThanTheBufferWhole) {
  for (const std::size_t size : readSizes) {
    SCOPED_TRACE(size);
    const std::string longLine(3 * size + 17, 'x');
    const std::string boundary(size - 1, 'y');  // its CR is the buffer's last byte
    EXPECT_EQ(linesOf(longLine + "\n" + longLine, size), (std::vector<std::string>{longLine, longLine}));
    EXPECT_EQ(linesOf(boundary + "\r\nz", size), (std::vector<std::string>{boundary, "z"}));
    EXPECT_EQ(linesOf(std::string(size, 'w') + "\n", size), std::vector<std::string>{std::string(size, 'w')});
    // A line that fits the larger buffer but not velto's, after a short one.
    const std::string between(ScriptFile::bufferSize + 100, 'v');
    EXPECT_EQ(linesOf("a\n" + between + "\nb", size), (std::vector<std::string>{"a", between, "b"}));
  }
}

TEST_F(ScriptFileTest, AfterNextLineShowsTheBytesPastTheNextLineAndLeavesItWhole) {
  const std::string longLine(2 * ScriptFile::bufferSize, 'x');
  std::ofstream(path_, std::ios::binary) << "a\nlet b = rin(0, 0, 0)\r\nc\n\nd\n" << longLine << "\ne\nend";
  ScriptFile file(path_);
  EXPECT_EQ(file.afterNextLine(), "");  // nothing is read before the first line
  ASSERT_EQ(file.nextLine(), "a");
  const std::string afterB = "c\n\nd\n" + std::string(ScriptFile::bufferSize - 29, 'x');
  EXPECT_EQ(file.afterNextLine(), afterB);
  EXPECT_EQ(file.afterNextLine(), afterB);  // asking again changes nothing
  ASSERT_EQ(file.nextLine(), "let b = rin(0, 0, 0)");
  ASSERT_EQ(file.nextLine(), "c");  // handed out with no look past it first
  EXPECT_TRUE(file.afterNextLine().starts_with("d\nxxx"));  // past an empty line
  ASSERT_EQ(file.nextLine(), "");
  EXPECT_EQ(file.afterNextLine(), std::string(ScriptFile::bufferSize - 29, 'x'));
  ASSERT_EQ(file.nextLine(), "d");
  EXPECT_EQ(file.afterNextLine(), "");  // the long line runs past the buffer
  ASSERT_EQ(file.nextLine(), longLine);
  EXPECT_EQ(file.afterNextLine(), "end");
  ASSERT_EQ(file.nextLine(), "e");
  EXPECT_EQ(file.afterNextLine(), "");  // the last line has no line feed
  ASSERT_EQ(file.nextLine(), "end");
  EXPECT_EQ(file.afterNextLine(), "");
  EXPECT_EQ(file.nextLine(), std::nullopt);
}

TEST_F(ScriptFileTest, TheLookAheadStoresNothingAndLeavesEveryLineWhole) {
  // Enough names for the table to outgrow the caches, where the look ahead
  // starts working.
  VarTable vars;
  constexpr int names = 40000;
  for (int i = 0; i < names; ++i) vars.store("n" + std::to_string(i), rin(i, 0, i));
  vars.store("n0", rin(0, 0, 0));  // a redefinition: let lines' entries are asked for too
  ASSERT_TRUE(vars.outgrewCaches());
  ASSERT_TRUE(vars.redefining());
  std::ofstream(path_, std::ios::binary)
      << "a\nlet n1 = rin(9, 9, 9)\nlet new = rin(9, 9, 9)\r\ntext(n3, \"x\")\ntext(absent, \"y\")\nlet n2 = rin(9, 9, 9)\n";
  ScriptFile file(path_);
  std::vector<std::string> lines;
  LookAhead prefetchUpcomingName;
  while (const auto line = file.nextLine()) {
    lines.emplace_back(*line);
    prefetchUpcomingName(vars, file);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "let n1 = rin(9, 9, 9)", "let new = rin(9, 9, 9)", "text(n3, \"x\")",
                                             "text(absent, \"y\")", "let n2 = rin(9, 9, 9)"}));
  EXPECT_EQ(vars.size(), static_cast<std::size_t>(names));
  EXPECT_EQ(vars.lookup("n1").depth, 1);
  EXPECT_FALSE(vars.contains("new"));
  EXPECT_FALSE(vars.contains("absent"));
}

// The statement of a let line takes the head the look-ahead read for it
// only when it is that line's own: never one whose "=" was on a later line,
// and never across the refills and the gathered long lines here, with
// velto's reads and with the checker's.
TEST_F(ScriptFileTest, TheLookAheadHandsEachLetLineOnlyItsOwnHead) {
  VarTable vars;
  for (int i = 0; i < 40000; ++i) vars.store("n" + std::to_string(i), rin(i, 0, i));
  ASSERT_TRUE(vars.outgrewCaches());
  std::string script;
  for (int i = 0; i < 6000; ++i) {
    script += "let n" + std::to_string(i) + " = rin(1, 2, 3)\n";
    if (i % 7 == 0) script += "let no equals " + std::to_string(i) + "\n";  // the next line's "=" is read
    if (i % 11 == 0) script += "  \t let  spaced " + std::to_string(i) + " \t= rin(0, 0, 0)\r\n";
    if (i % 13 == 0) script += "\n\n# a comment\ntext(n1, \"x\")\n";
    if (i % 17 == 0) script += "let " + std::string(100, 'x') + " = rin(0, 0, 0)\n";  // "=" beyond the look
    if (i == 1500) script += "let long = rin(" + std::string(9000, '1') + ", 0, 0)\n";  // longer than velto's buffer
    if (i == 4500) script += "let longer = rin(" + std::string(70000, '1') + ", 0, 0)\n";  // than both
  }
  std::ofstream(path_, std::ios::binary) << script;
  for (const std::size_t size : readSizes) {
    SCOPED_TRACE(size);
    expectOwnHeads(vars, size);
  }
}

void ScriptFileTest::expectOwnHeads(const VarTable& vars, std::size_t readSize) {
  ScriptFile file(path_, readSize);
  LookAhead lookAhead;
  std::size_t letLines = 0;
  std::size_t handed = 0;
  while (const auto line = file.nextLine()) {
    lookAhead(vars, file);
    const std::string_view trimmed = trim(*line);
    const auto head = lookAhead.letHead(trimmed, file);
    if (classifyLine(trimmed) != LineKind::let || trimmed.find('=') == std::string_view::npos) {
      EXPECT_FALSE(head) << trimmed;
      continue;
    }
    ++letLines;
    if (!head) continue;
    ++handed;
    const std::size_t equals = letEquals(trimmed);
    const std::string_view name = letName(trimmed, equals);
    EXPECT_EQ(head->equals, equals) << trimmed;
    EXPECT_EQ(head->name.name, name) << trimmed;
    EXPECT_EQ(head->name.hash, vars.key(name).hash) << trimmed;
  }
  // All but the lines near a refill and those whose "=" lies beyond the look.
  EXPECT_GT(handed, letLines * 9 / 10);
}

#if !defined(_WIN32)

std::atomic<int> interruptions{0};
void countInterruption(int) { interruptions.fetch_add(1); }

// The scheduler state of one of this process's threads ('S': asleep, as in
// a read that waits for bytes), or 0 when it cannot be told.
char threadState(long thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string text;
  std::getline(stat, text);
  const auto end = text.rfind(')');  // the thread's name, in parentheses, may hold anything
  return end == std::string::npos || end + 2 >= text.size() ? '\0' : text[end + 2];
}

// A signal that arrives while the read waits for bytes cuts it short with
// EINTR (no SA_RESTART here): the reader reads again instead of raising.
TEST_F(ScriptFileTest, RetriesAReadThatASignalInterrupts) {
  interruptions = 0;
  struct sigaction action {};
  struct sigaction saved {};
  action.sa_handler = countInterruption;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &saved), 0);
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  // Held open for writing first, so that the reader's open does not wait.
  const int writeEnd = open(path_.c_str(), O_RDWR);
  ASSERT_GE(writeEnd, 0);

  std::atomic<long> readerThread{0};
  std::atomic<bool> done{false};
  std::vector<std::string> lines;
  std::string raised;
  std::thread reader([&] {
    readerThread = syscall(SYS_gettid);
    try {
      ScriptFile file(path_);
      while (const auto line = file.nextLine()) lines.emplace_back(*line);
    } catch (const Failure& failure) {
      raised = failure.message;
    }
    done = true;
  });
  // Waits until the reader sleeps in its read, or has given up.
  const auto waitForTheRead = [&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && (readerThread == 0 || threadState(readerThread) != 'S') &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  const auto interrupt = [&] {
    waitForTheRead();
    if (done) return;
    const int before = interruptions;
    pthread_kill(reader.native_handle(), SIGUSR1);
    while (interruptions == before) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    waitForTheRead();  // asleep again only if the read was retried
  };
  interrupt();
  ASSERT_EQ(write(writeEnd, "let a = rin(0, 0, 0)\nla", 23), 23);
  interrupt();  // in the middle of a line
  ASSERT_EQ(write(writeEnd, "st", 2), 2);
  interrupt();
  close(writeEnd);
  reader.join();
  sigaction(SIGUSR1, &saved, nullptr);

  EXPECT_EQ(raised, "");
  EXPECT_EQ(lines, (std::vector<std::string>{"let a = rin(0, 0, 0)", "last"}));
  EXPECT_EQ(interruptions, 3);
}

#endif

TEST(ScriptFile, RaisesCannotOpenWithThePath) {
  EXPECT_RAISES(ScriptFile("/nonexistent/dir/x.vlq"), "IOError", "cannot open: /nonexistent/dir/x.vlq", "open");
}

}  // namespace
}  // namespace velto
