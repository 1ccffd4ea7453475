// The program's arguments: --help, --version and --text answer without a terminal, any other is
// ignored.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "reader/document_text.h"
#include "support/e2e_support.h"
#include "support/run_ending.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

struct Outcome {
  int status = -1;
  std::string output;  // standard output and standard error
};

// Runs a shell command, appending what it writes to `output`; its wait status, -1 when it could
// not be started.
int read_command(const std::string& command, std::string& output) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  return ::pclose(pipe);
}

// Runs the program with `arguments` (already quoted for the shell), its input from /dev/null.
Outcome run_program(const std::string& arguments) {
  Outcome run;
  run.status = read_command(
      "'" + std::string(TALVIK_BINARY) + "' " + arguments + " </dev/null 2>&1", run.output);
  return run;
}

TEST(Arguments, HelpAndVersionAnswerAndEndWithoutTakingATerminal) {
  struct Case {
    const char* arguments;
    const char* starts_with;
  };
  for (const Case& c : std::vector<Case>{
           {"--help", "Usage: talvik [--help | --version | --text [NUMBER]]\n"},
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
  for (const char* name :
       {"--text", "TALVIK_PRESENTATION", "TALVIK_WAIT", "TALVIK_MOUSE", "WINDIR"}) {
    EXPECT_NE(run.output.find(name), std::string::npos) << name;
  }
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Streams {
  int status = -1;
  std::string out, err;
};

// Runs the program under `env -i` with `environment` (no terminal type, no display), `arguments`
// (quoted for the shell), input from /dev/null, its standard output a pipe read here.
Streams run_without_terminal(const std::string& environment, const std::string& arguments) {
  const testing_support::TempFolder folder("talvik-text");
  const std::string command = "env -i " + environment + " '" + std::string(TALVIK_BINARY) + "' " +
                              arguments + " </dev/null 2>'" + (folder / "err").string() + "'";
  Streams run;
  run.status = read_command(command, run.out);
  if (run.status == -1) return run;
  run.err = read_file(folder / "err");
  return run;
}

// Through a pipe, with no terminal and no display: the whole document, a section or one entry,
// exactly as the reader lays them out; nothing on standard error.
TEST(Arguments, TextPrintsTheDocumentToAPipe) {
  const reader::DocumentText document = reader::lay_out_document();
  struct Case {
    const char* arguments;
    std::string expected;
  };
  for (const Case& c :
       {Case{"--text", reader::plain_text(document)},
        Case{"--text 3.2", reader::plain_text(*reader::find_text_entry(document, "3.2"))},
        Case{"-x --text 8", reader::plain_text(*reader::find_section(document, "8"))},
        Case{"--text 8.2 --help", reader::plain_text(*reader::find_text_entry(document, "8.2"))}}) {
    SCOPED_TRACE(c.arguments);
    const Streams run = run_without_terminal("LANG=C", c.arguments);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    EXPECT_EQ(run.out, c.expected);
    EXPECT_EQ(run.err, "");
  }
  // The whole document holds every entry's heading; one entry holds only its own.
  const std::string whole = run_without_terminal("", "--text").out;
  const std::string one = run_without_terminal("", "--text 3.2").out;
  for (const reader::TextSection& section : document.sections) {
    for (const reader::TextEntry& entry : section.entries) {
      const std::string heading = reader::utf8_text(entry.pages.front().rows.front().glyphs);
      EXPECT_NE(whole.find("\n" + heading + "\n"), std::string::npos) << heading;
      EXPECT_EQ(one.find(heading) != std::string::npos, entry.number == "3.2") << heading;
    }
  }
  EXPECT_EQ(whole.find('\x1b'), std::string::npos) << "terminal codes written";
}

TEST(Arguments, TextWritesToAFile) {
  const testing_support::TempFolder folder("talvik-text");
  const std::string command = "'" + std::string(TALVIK_BINARY) + "' --text 7.1 </dev/null >'" +
                              (folder / "faq.txt").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(folder / "faq.txt"),
            reader::plain_text(*reader::find_text_entry(reader::lay_out_document(), "7.1")));
}

// Output that is lost is no success: into a standard output closed from the start, or a full
// device, each answer says so on standard error and ends with status 1.
TEST(Arguments, OutputThatCannotBeWrittenEndsWithStatusOne) {
  struct Case {
    const char* arguments;
    const char* output;  // the shell's redirection of standard output
    const char* error;
  };
  const Case cases[] = {
      {"--help", ">&-", "talvik: cannot write the help: standard output is closed\n"},
      {"--version", ">&-", "talvik: cannot write the version: standard output is closed\n"},
      {"--text", ">&-", "talvik: cannot write the document: standard output is closed\n"},
      {"--text 3.2", ">&-", "talvik: cannot write the document: standard output is closed\n"},
      {"--help", ">/dev/full", "talvik: cannot write the help: No space left on device\n"},
      {"--version", ">/dev/full", "talvik: cannot write the version: No space left on device\n"},
      {"--text", ">/dev/full", "talvik: cannot write the document: No space left on device\n"},
      {"--text 8", ">/dev/full", "talvik: cannot write the document: No space left on device\n"},
  };
  const testing_support::TempFolder folder("talvik-lost");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arguments) + " " + c.output);
    const std::string command = "LANG=C '" + std::string(TALVIK_BINARY) + "' " + c.arguments +
                                " </dev/null " + c.output + " 2>'" + (folder / "err").string() +
                                "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_file(folder / "err"), c.error);
  }
  // A number the document does not hold is the mistake said first, wherever the output goes.
  const std::string command = "'" + std::string(TALVIK_BINARY) + "' --text 9 </dev/null >&- 2>&-";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

// A number the document does not hold: said on standard error with the numbers it does hold,
// nothing on standard output, status 2.
TEST(Arguments, TextRefusesANumberTheDocumentDoesNotHold) {
  for (const char* number : {"3.6", "9", "3.2.1", "foo"}) {
    SCOPED_TRACE(number);
    const Streams run = run_without_terminal("", std::string("--text ") + number);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(
        run.err.rfind("talvik: the FAQ has no section or entry '" + std::string(number) + "'\n", 0),
        0u)
        << run.err;
    EXPECT_NE(run.err.find("1.1-1.7"), std::string::npos) << run.err;
  }
}

// Started with no terminal and no display, the program says it needs a terminal, and how to read
// the document without one.
TEST(Arguments, WithoutATerminalTheRefusalPointsToText) {
  const Streams run = run_without_terminal("TERM=xterm", "");
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "talvik: standard input and output must be a terminal\n"
            "talvik: to read the FAQ as plain text instead: talvik --text | less\n");
}

TEST(Arguments, AnyOtherArgumentIsIgnored) {
  e2e::Options options = e2e::reader_options();
  options.arguments = {"-h", "--helpme", "x"};
  e2e::TmuxTerminal terminal(options);
  e2e::expect_screen(terminal, "e2e_title", "Updated:03/20/97", true);
  terminal.send_keys({"Enter"});
  ASSERT_TRUE(terminal.wait_for_text("Main Menu", 10s));
  terminal.send_keys({"Escape"});
  ASSERT_TRUE(testing_support::ends_with_status(terminal, 0, 10s));
}

}  // namespace
