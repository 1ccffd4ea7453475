// The program's arguments: --help and --version answer without a terminal, any other is ignored.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

using namespace std::chrono_literals;

struct Outcome {
  int status = -1;
  std::string output;  // standard output and standard error
};

// Runs the program with `arguments` (already quoted for the shell), its input from /dev/null.
Outcome run_program(const std::string& arguments) {
  const std::string command =
      "'" + std::string(TALVIK_BINARY) + "' " + arguments + " </dev/null 2>&1";
  Outcome run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[256];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.output.append(buffer, n);
  run.status = ::pclose(pipe);
  return run;
}

TEST(Arguments, HelpAndVersionAnswerAndEndWithoutTakingATerminal) {
  struct Case {
    const char* arguments;
    const char* starts_with;
  };
  for (const Case& c : std::vector<Case>{
           {"--help", "Usage: talvik [--help | --version]\n"},
           {"--version", "talvik 2.05\n"},
           {"extra --version --help", "talvik 2.05\n"},  // the first of the two counts
       }) {
    SCOPED_TRACE(c.arguments);
    const Outcome run = run_program(c.arguments);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    EXPECT_EQ(run.output.rfind(c.starts_with, 0), 0u) << run.output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "terminal codes written";
  }
  EXPECT_EQ(run_program("--version").output,
            "talvik 2.05\n"
            "Licence GPL-3.0-or-later; the glyphs CC BY-SA 4.0 (see share/doc/talvik/NOTICE).\n");
}

// The help fits a terminal of 80 columns, and names the settings a user may want.
TEST(Arguments, HelpFitsEightyColumnsAndNamesTheSettings) {
  const Outcome run = run_program("--help");
  std::size_t start = 0;
  for (std::size_t end; (end = run.output.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 79u) << run.output.substr(start, end - start);
  }
  for (const char* name : {"TALVIK_PRESENTATION", "TALVIK_WAIT", "WINDIR"}) {
    EXPECT_NE(run.output.find(name), std::string::npos) << name;
  }
}

TEST(Arguments, AnyOtherArgumentIsIgnored) {
  e2e::Options options = e2e::reader_options();
  options.arguments = {"-h", "--helpme", "x"};
  e2e::TmuxTerminal terminal(options);
  e2e::expect_screen(terminal, "e2e_title", "Updated:03/20/97", true);
  terminal.send_keys({"Enter"});
  ASSERT_TRUE(terminal.wait_for_text("Main Menu", 10s));
  terminal.send_keys({"Escape"});
  const auto ending = terminal.wait_exit(10s);
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(ending->status, 0);
}

}  // namespace
