// The console switch to UTF-8 and its restoration, against a stand-in
// console that logs every call, at each way a run can end.
#include "front/console_code_pages.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/exit_path.hpp"
#include "base/failure.hpp"
#include "base/output.hpp"
#include "front/report.hpp"
#include "front/signals.hpp"

namespace velto {
namespace {

// The stand-in console's pages. A failing query reads 0, as Windows' do.
std::uint32_t standInOutputCP = 0;
std::uint32_t standInInputCP = 0;

// Every call goes to standard error at once, where the death test collects it
// in order with what the ending itself writes there.
void log(const std::string& line) { showErrorMessage(line + "\n"); }

std::uint32_t standInOutputCodePage() {
  log("get output");
  return standInOutputCP;
}
std::uint32_t standInInputCodePage() {
  log("get input");
  return standInInputCP;
}
void standInSetOutputCodePage(std::uint32_t codePage) {
  log("set output " + std::to_string(codePage));
  standInOutputCP = codePage;
}
void standInSetInputCodePage(std::uint32_t codePage) {
  log("set input " + std::to_string(codePage));
  standInInputCP = codePage;
}

constexpr ConsoleCodePages standInConsole{standInOutputCodePage, standInInputCodePage, standInSetOutputCodePage,
                                          standInSetInputCodePage};

struct ConsoleCase {
  std::string_view name;
  std::uint32_t outputCP;
  std::uint32_t inputCP;
  std::string atStartUp;  // the console calls of switchConsoleToUtf8
  std::string atEnding;   // the exit procedures' calls
};

const ConsoleCase consoleCases[] = {
    {"both pages other", 850, 437,
     "get output\nget input\nset output 65001\nset input 65001\n",
     "set input 437\nset output 850\n"},
    {"only the input page other", 65001, 1252,
     "get output\nget input\nset input 65001\n",
     "set input 1252\n"},
    {"only the output page other", 437, 65001,
     "get output\nget input\nset output 65001\n",
     "set output 437\n"},
    {"both pages already UTF-8", 65001, 65001,
     "get output\nget input\n",
     ""},
    // No console: the queries fail, the settings are tried and the
    // restorations registered all the same.
    {"failing queries", 0, 0,
     "get output\nget input\nset output 65001\nset input 65001\n",
     "set input 0\nset output 0\n"},
};

struct Ending {
  std::string_view name;
  std::function<void()> end;
  int status;
  std::string written;  // what the ending writes to standard error before the exit procedures
};

const Failure openFailure{"IOError", "cannot open: x.vlq", RaiseSite{"open", "script_file.cpp", 0}};

const Ending endings[] = {
    {"normal end", [] { exitProcess(0); }, 0, ""},
    {"front-end failure",
     [] {
       echo({"Error: file not found: ", "x.vlq"});
       exitProcess(1);
     },
     1, ""},
    {"statement error", [] { quit("Unknown statement: x", 1); }, 1, "Unknown statement: x\n"},
    {"unhandled-failure report",
     [] {
       reportUnhandledError(openFailure);
       exitProcess(1);
     },
     1, "script_file.cpp          open\nError: unhandled exception: cannot open: x.vlq [IOError]\n"},
    {"memory exhaustion", [] { outOfMemory(); }, 1, "out of memory\n"},
    {"interrupt",
     [] {
       installSignalHandlers();
       std::raise(SIGINT);
     },
     1, "SIGINT: Interrupted by Ctrl-C.\n"},
};

TEST(ConsoleCodePagesDeathTest, SwitchesToUtf8AndRestoresNewestFirstAtEveryEnding) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const ConsoleCase& console : consoleCases) {
    for (const Ending& ending : endings) {
      SCOPED_TRACE(testing::Message() << console.name << ", " << ending.name);
      EXPECT_EXIT(
          {
            standInOutputCP = console.outputCP;
            standInInputCP = console.inputCP;
            switchConsoleToUtf8(standInConsole);
            ending.end();
          },
          testing::ExitedWithCode(ending.status),
          testing::Eq(console.atStartUp + ending.written + console.atEnding));
    }
  }
}

// An interrupt can come at any moment, also just after the console took a
// page and before anything else ran: its ending must give that page back.
// (Only as the page is switched: the restoration sets it too, and Windows
// has put back the default action by then.)
void interruptedSetOutputCodePage(std::uint32_t codePage) {
  standInSetOutputCodePage(codePage);
  if (codePage == utf8CodePage) std::raise(SIGINT);
}
void interruptedSetInputCodePage(std::uint32_t codePage) {
  standInSetInputCodePage(codePage);
  if (codePage == utf8CodePage) std::raise(SIGINT);
}

TEST(ConsoleCodePagesDeathTest, AnInterruptJustAfterAPageIsSetGivesItBack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr ConsoleCodePages afterOutput{standInOutputCodePage, standInInputCodePage, interruptedSetOutputCodePage,
                                         standInSetInputCodePage};
  constexpr ConsoleCodePages afterInput{standInOutputCodePage, standInInputCodePage, standInSetOutputCodePage,
                                        interruptedSetInputCodePage};
  const std::string switched = "get output\nget input\nset output 65001\n";
  const std::string interrupted = "SIGINT: Interrupted by Ctrl-C.\n";
  EXPECT_EXIT(
      {
        standInOutputCP = 850;
        standInInputCP = 437;
        installSignalHandlers();
        switchConsoleToUtf8(afterOutput);
      },
      testing::ExitedWithCode(1), testing::Eq(switched + interrupted + "set output 850\n"));
  EXPECT_EXIT(
      {
        standInOutputCP = 850;
        standInInputCP = 437;
        installSignalHandlers();
        switchConsoleToUtf8(afterInput);
      },
      testing::ExitedWithCode(1),
      testing::Eq(switched + "set input 65001\n" + interrupted + "set input 437\nset output 850\n"));
}

}  // namespace
}  // namespace velto
