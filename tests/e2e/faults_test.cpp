// Fault paths of the real program in a real terminal: signals, hang-up, a terminal that takes no
// more output, resizing, floods of garbage input, and bad music files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/e2e_support.h"
#include "support/run_ending.h"
#include "support/screen_dump.h"
#include "support/temp_folder.h"
#include "testing/proc_stats.h"
#include "testing/pty_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::expect_screen;
using e2e::TmuxTerminal;
using testing_support::cells_text;

void start_art_page(TmuxTerminal& terminal) {
  terminal.send_keys({"8"});
  ASSERT_TRUE(terminal.wait_for_text("Select Subsection", 5s));
  terminal.send_keys({"2"});
  ASSERT_TRUE(terminal.wait_for_text("8.2 Kewl Ascii Art", 5s));
}

bool alive(int pid) { return pid > 0 && ::kill(pid, 0) == 0; }

TEST(Faults, TerminateAndHangUpAtAMenuAndDuringAPause) {
  for (int sig : {SIGTERM, SIGHUP}) {
    for (bool during_pause : {false, true}) {
      TmuxTerminal terminal(e2e::reader_options(""));
      e2e::to_main_menu(terminal);
      if (during_pause) start_art_page(terminal);  // 50 ms pauses between its lines
      const int pid = terminal.program_pid();
      ASSERT_GT(pid, 0);
      const auto sent = std::chrono::steady_clock::now();
      ::kill(pid, sig);
      const auto ending = terminal.wait_exit(5s);
      const auto took = std::chrono::steady_clock::now() - sent;
      ASSERT_TRUE(ending.has_value()) << sig << (during_pause ? " in a pause" : " at a menu");
      EXPECT_EQ(ending->signal, sig);
      EXPECT_LT(took, 1s);
      e2e::expect_terminal_restored(terminal);
    }
  }
}

TEST(Faults, LeavesWhenItsTerminalGoesAwayWithoutASignal) {
  // The shell around the program leads the terminal's session, so closing the terminal sends
  // SIGHUP to the shell only; the program must notice the hang-up itself.
  int pid = 0;
  {
    TmuxTerminal terminal(e2e::reader_options(""));
    e2e::to_main_menu(terminal);
    pid = terminal.program_pid();
    ASSERT_GT(pid, 0);
  }
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (alive(pid) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(alive(pid)) << "still running with no terminal";
  if (alive(pid)) ::kill(pid, SIGKILL);
}

// The program thread is blocked writing to its terminal: a write(2) to standard output.
bool blocked_writing(int pid) {
  const std::string call = testing_support::read_text_file(
      "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/syscall");
  return call.rfind("1 0x1 ", 0) == 0;
}

// The soft limit of core files is 0 for its lifetime (and for the programs started meanwhile).
class NoCoreFiles {
 public:
  NoCoreFiles() {
    ::getrlimit(RLIMIT_CORE, &saved_);
    rlimit none = saved_;
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &none);
  }
  ~NoCoreFiles() { ::setrlimit(RLIMIT_CORE, &saved_); }
  NoCoreFiles(const NoCoreFiles&) = delete;
  NoCoreFiles& operator=(const NoCoreFiles&) = delete;

 private:
  rlimit saved_{};
};

// A terminal whose output nobody reads fills, and then every write to it waits. The ending
// signals, Ctrl-C typed and SIGINT still end the run within about a second: by the signal itself,
// those that dump core too, or, for Ctrl-C, with the break's status 255.
TEST(Faults, EndingSignalsEndTheRunWhileTheTerminalTakesNoOutput) {
  struct Case {
    int sig;  // 0: Ctrl-C typed
    int status, signal;
  };
  const NoCoreFiles no_core_files;
  for (const Case& c :
       {Case{SIGTERM, 128 + SIGTERM, SIGTERM}, Case{SIGHUP, 128 + SIGHUP, SIGHUP},
        Case{SIGQUIT, 128 + SIGQUIT, SIGQUIT}, Case{SIGXCPU, 128 + SIGXCPU, SIGXCPU},
        Case{SIGXFSZ, 128 + SIGXFSZ, SIGXFSZ}, Case{SIGINT, 255, 0}, Case{0, 255, 0}}) {
    SCOPED_TRACE(c.sig != 0 ? strsignal(c.sig) : "Ctrl-C typed");
    testing_support::PtySession session(TALVIK_BINARY, {"SDL_AUDIODRIVER=dummy"},
                                        e2e::program_folder());
    ASSERT_TRUE(session.wait_for("Updated:", 10s)) << session.output();
    // From here on nothing is read. Every new size draws the whole screen again.
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    for (int n = 0; !blocked_writing(session.pid()); ++n) {
      ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the terminal never filled";
      session.resize(80 + n % 2, 25);
      std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(blocked_writing(session.pid()));
    const auto sent = std::chrono::steady_clock::now();
    if (c.sig != 0) {
      session.signal(c.sig);
    } else {
      session.type("\x03");
    }
    // Ended, and not yet collected: nothing is read before it has.
    while (testing_support::thread_state(session.pid(), session.pid()).value_or('Z') != 'Z' &&
           std::chrono::steady_clock::now() < sent + 5s)
      std::this_thread::sleep_for(10ms);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 1500ms);
    const int status = session.wait_exit(5s);
    if (c.signal != 0) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.signal);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), c.status);
    }
    // The modes come back even so; the screen's bytes wait behind the unread ones.
    EXPECT_TRUE(testing_support::same_terminal_modes(session.modes(), session.modes_at_start()));
  }
}

TEST(Faults, ResizedSmallerAtAMenuShowsANoticeThenTheSameScreen) {
  TmuxTerminal terminal(e2e::reader_options());
  e2e::to_main_menu(terminal);
  expect_screen(terminal, "menu_main", "Main Menu");
  terminal.resize(60, 20);
  // Wrapped to the terminal's width: what is needed, what it is, and what to do.
  EXPECT_TRUE(terminal.wait_for_text("TALVIK needs a terminal of at least 80x25; this one is", 5s))
      << terminal.capture_text();
  EXPECT_TRUE(
      terminal.wait_for_text("60x20. Make the terminal larger, or press Ctrl-C to leave.", 1s))
      << terminal.capture_text();
  terminal.resize(80, 25);
  expect_screen(terminal, "menu_main", "Main Menu");
  terminal.send_keys({"3"});  // and it still answers
  expect_screen(terminal, "menu_section_3", "Select Subsection");
}

TEST(Faults, ResizedDuringTheArtPageComesBackToTheSamePrompt) {
  TmuxTerminal terminal(e2e::reader_options());
  e2e::to_main_menu(terminal);
  start_art_page(terminal);
  terminal.resize(70, 20);
  EXPECT_TRUE(terminal.wait_for_text("this one is 70x20.", 5s));
  std::this_thread::sleep_for(500ms);
  terminal.resize(80, 25);
  ASSERT_TRUE(terminal.wait_for(e2e::prompt_shown, 30s));
  expect_screen(terminal, "e2e_art_prompt", "Enter", true);
}

// Input that means nothing to the reader: broken UTF-8, unknown and private sequences, mouse
// reports of what no menu or prompt takes (releases, motion), terminal strings, Alt chords, and
// a long paste of keys that no menu knows.
// As pieces that each stand whole: a sequence is never cut between two sends, which a loaded
// machine may deliver further apart than the escape delay (its rest would then be keys).
std::vector<std::string> garbage_pieces() {
  std::vector<std::string> pieces;
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
  for (int i = 0; i < 400; ++i) {
    std::string bytes;
    switch (next() % 8) {
      case 0: bytes += static_cast<char>(0x80 + next() % 0x40); break;  // stray continuation
      case 1: bytes += next() % 2 ? "\xe2\x95" : "\xc3"; break;         // a cut character
      case 2: bytes += "\x1b[" + std::to_string(next() % 99 + 30) + "~"; break;
      case 3: {
        const std::string column = std::to_string(next() % 80);
        // A release, or motion with no button held.
        bytes += next() % 2 ? "\x1b[<0;" + column + ";5m" : "\x1b[<35;" + column + ";5M";
        break;
      }
      case 4:
        bytes += "\x1b[M";
        bytes += static_cast<char>(next() % 2 ? 32 + 3 : 32 + 32 + next() % 3);  // release, motion
        bytes += "!!";
        break;
      case 5: bytes += "\x1b]2;flood\x07"; break;
      case 6: bytes += "\x1b[?" + std::to_string(next() % 2000) + "h"; break;
      default: bytes += "\xff\xfe"; break;
    }
    pieces.push_back(bytes);
  }
  return pieces;
}

// The pieces gathered into sends of at most `most` bytes.
std::vector<std::string> garbage_sends(std::size_t most) {
  std::vector<std::string> sends(1);
  for (const std::string& piece : garbage_pieces()) {
    if (sends.back().size() + piece.size() > most) sends.emplace_back();
    sends.back() += piece;
  }
  return sends;
}

std::vector<std::string> as_hex(const std::string& bytes) {
  std::vector<std::string> out = {"-H"};
  char hex[3];
  for (unsigned char ch : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", ch);
    out.push_back(hex);
  }
  return out;
}

TEST(Faults, AFloodOfGarbageAtAMenuLeavesItIntactAndAnswering) {
  TmuxTerminal terminal(e2e::reader_options());
  e2e::to_main_menu(terminal);
  for (const std::string& send : garbage_sends(500)) terminal.send_keys(as_hex(send));
  terminal.send_literal(std::string(5000, 'x') + std::string(2000, 'q') + "z90 ");
  expect_screen(terminal, "menu_main", "Main Menu");
  terminal.send_keys({"3"});
  expect_screen(terminal, "menu_section_3", "Select Subsection");
  terminal.send_keys({"Escape"});
  ASSERT_TRUE(terminal.wait_for(
      [](const console::TextScreen& s) { return s.at(5, 10).character != 0xD5; }, 5s));
  terminal.send_keys({"E"});
  ASSERT_TRUE(testing_support::ends_with_status(terminal, 0, 10s));
}

TEST(Faults, AFloodOfGarbageAtAPromptIsDrainedAndEnterStillCloses) {
  TmuxTerminal terminal(e2e::reader_options());
  e2e::to_main_menu(terminal);
  terminal.send_keys({"1", "1"});
  expect_screen(terminal, "e2e_page_1_1", "1.1 What is an emulator?", true);
  terminal.send_keys(as_hex(garbage_sends(800).front()));
  terminal.send_literal(std::string(3000, 'x'));
  expect_screen(terminal, "e2e_page_1_1", "1.1 What is an emulator?", true);
  // At most 15 keys found room, read one per 100 ms frame; the rest were refused at once. So
  // the buffer is empty again well within two seconds, and an Enter then is taken.
  std::this_thread::sleep_for(2s);
  terminal.send_keys({"Enter"});
  EXPECT_TRUE(terminal.wait_for(e2e::prompt_gone, 8s)) << terminal.capture_text();
}

TEST(Faults, ALocaleWithoutUtf8DrawsLinesAndShadesNotGarbage) {
  e2e::Options options = e2e::reader_options();
  options.locale = "C";
  TmuxTerminal terminal(options);
  e2e::to_main_menu(terminal);
  terminal.send_keys({"3"});
  ASSERT_TRUE(terminal.wait_for_text("Select Subsection", 5s));
  // Lines and shades go out as the terminal's own line drawing (tmux keeps them as its
  // alternate-character-set letters); nothing may come out as '?' or as stray bytes.
  const std::string text = terminal.capture_text();
  EXPECT_EQ(text.find('?'), std::string::npos) << text;
  for (unsigned char ch : text) ASSERT_LT(ch, 0x80) << text;
  EXPECT_EQ(text.substr(0, 3), "lqq") << text;  // the header bar's top-left corner and line
}

// A folder holding the program's tune in some bad state.
class BadModuleFolder {
 public:
  explicit BadModuleFolder(const std::string& kind) : folder_("talvik-bad-" + kind) {
    const auto file = folder_ / "TALVIK.DAT";
    const auto good = std::filesystem::path(e2e::program_folder()) / "TALVIK.DAT";
    if (kind == "empty") {
      std::ofstream(file).flush();
    } else if (kind == "garbage") {
      std::ofstream(file) << std::string(5000, '\x5a');
    } else if (kind == "truncated") {
      std::ifstream in(good, std::ios::binary);
      std::string head(1500, '\0');
      in.read(head.data(), static_cast<std::streamsize>(head.size()));
      std::ofstream(file, std::ios::binary) << head;
    } else if (kind == "folder") {
      std::filesystem::create_directory(file);
    } else if (kind == "dangling") {
      std::filesystem::create_symlink("/nowhere/TALVIK.MOD", file);
    }  // "missing": no file at all
  }
  std::string path() const { return folder_.path().string(); }

 private:
  testing_support::TempFolder folder_;
};

struct BadMusic {
  const char* kind;
  const char* said;  // what the one line after the exit says of the tune; null: nothing is said
};

// The run is silent; once the terminal is given back, one line says what was wrong.
TEST(Faults, BadMusicFilesPlayNothingAndAreToldOfAfterTheExit) {
  const BadMusic cases[] = {
      {"missing", nullptr},  // the program's own folder has one
      {"empty", "is empty"},
      {"garbage", "is not a 4-channel MOD module"},
      {"truncated", "is cut short: 1500 of the "},
      {"folder", "is a folder"},
      // The current folder's name decides, not the tune beside the program.
      {"dangling", "is a link to /nowhere/TALVIK.MOD, which is not there"},
  };
  for (const BadMusic& c : cases) {
    SCOPED_TRACE(c.kind);
    BadModuleFolder folder(c.kind);
    e2e::Options options = e2e::reader_options();
    options.folder = folder.path();
    TmuxTerminal terminal(options);
    expect_screen(terminal, "e2e_title", "Updated:03/20/97", true);
    terminal.send_keys({"Enter"});
    ASSERT_TRUE(terminal.wait_for_text("Main Menu", 10s));
    terminal.send_keys({"Escape"});
    ASSERT_TRUE(testing_support::ends_with_status(terminal, 0, 10s));
    std::string text = terminal.capture_text();
    std::erase(text, '\n');
    text.erase(text.find_last_not_of(' ') + 1);
    if (c.said == nullptr) {
      EXPECT_EQ(text, "");
      continue;
    }
    const std::string line =
        "talvik: no music: the tune at " + folder.path() + "/TALVIK.DAT " + c.said;
    EXPECT_EQ(text.substr(0, line.size()), line) << text;
    EXPECT_EQ(text.find("talvik:", 1), std::string::npos) << text;
  }
}

}  // namespace
