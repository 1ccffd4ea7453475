// The music's calls to the player on every path of a run, the Windows test and its warning.
#include "music/music.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/offscreen/offscreen_platform.h"
#include "console/program_exit.h"
#include "reader/program.h"
#include "support/recording_player.h"
#include "support/screen_dump.h"

namespace {

using console::offscreen::OffscreenPlatform;
using testing_support::RecordingPlayer;

using console::keys::kEnter, console::keys::kEnterScan, console::keys::kEsc,
    console::keys::kEscScan;
// The text is 76 characters, so the tests add four spaces to fill an 80-column row.
const std::string kWarning =
    "Sound will not be played while in Windows. Please exit to DOS to hear music.";

// Answers each check with `al` and counts the calls, so a test can tell a negative answer from a
// check that was never made.
struct FakeMultiplex final : music::MultiplexInterrupt {
  std::uint8_t al = 0x00;
  int asked = 0;
  std::uint8_t enhanced_mode_check() override {
    ++asked;
    return al;
  }
};

// A whole run of the program over a recording player. At the title prompt the run keeps a copy
// of the screen, then presses Enter, and Esc for the main menu.
struct ReaderRun {
  // Members are built in this order, and each one takes references to those above it, so the order
  // must stay.
  OffscreenPlatform platform;
  console::Console console{platform};
  RecordingPlayer player{&console};
  FakeMultiplex multiplex;
  music::Music music{console, player, multiplex};
  reader::Program program{console, music};
  console::TextScreen title_screen{};

  explicit ReaderRun(std::vector<std::string> environment = {}) {
    platform.set_environment(std::move(environment));
    // Only the first idle call acts: it copies the screen before pressing any key, since Enter
    // would leave the title. Both keys are queued at once, and later calls return early. A test
    // that assigns its own `on_idle` replaces this script.
    platform.on_idle = [this, waited = false](OffscreenPlatform& p) mutable {
      if (waited) return;
      waited = true;
      title_screen = console.screen();
      p.press(kEnter, kEnterScan);
      p.press(kEsc, kEscScan);
    };
  }
};

// The volumes and pause pairs run from 255 down to 0, both included: 256 pairs and the stop make
// 513 lines, with 256 * 7 = 1792 ms of pauses.
std::vector<std::string> fade_and_stop() {
  std::vector<std::string> lines;
  for (int v = 255; v >= 0; --v) {
    const std::string n = std::to_string(v);
    lines.push_back("volumes " + n + " " + n + " " + n + " " + n);
    lines.push_back("pause 7");
  }
  lines.push_back("stop");
  return lines;
}

// The order matters: loading a module gives its channels the general level, so the volumes must be
// set before the play call.
const std::vector<std::string> kStart = {"detect", "volumes 255 255 255 255",
                                         "play 3 10000 0 4 TALVIK.DAT"};

TEST(MusicRun, StartsTheTuneAndFadesIt256StepsOf7MsAtTheExitWhateverThePlayerReports) {
  // A missing or bad TALVIK.DAT only changes the outcome the player reports.
  for (std::uint16_t outcome : {music::kPlaying, music::kFileUnusable, music::kNoMemory}) {
    SCOPED_TRACE(outcome);
    ReaderRun run;
    run.player.play_result = outcome;
    run.program.run();
    ASSERT_GT(run.console.loops_per_ms(), 0);

    std::vector<std::string> log = run.player.log();
    // Whatever pauses the title screen took lie between the start and the fade.
    ASSERT_GE(log.size(), kStart.size());
    // The fade opens with a volumes line, so skipping pauses stops exactly at its first step.
    auto fade = log.begin() + static_cast<std::ptrdiff_t>(kStart.size());
    while (fade != log.end() && fade->starts_with("pause ")) ++fade;
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3), kStart);
    EXPECT_EQ(std::vector<std::string>(fade, log.end()), fade_and_stop());
    // Still true after the stop and for the failed outcomes: it tells that the music was started,
    // not that a tune sounded.
    EXPECT_TRUE(run.music.music_playing());
    EXPECT_EQ(run.multiplex.asked, 1);
  }
}

TEST(MusicRun, UnderWindowsShowsTheWarningAboveTheTitleAndNeverCallsThePlayer) {
  ReaderRun run({"PATH=C:\\DOS", "WINDIR=C:\\WINDOWS"});
  run.program.run();
  EXPECT_EQ(run.player.call_count(), 0u);
  EXPECT_EQ(run.multiplex.asked, 0);
  EXPECT_FALSE(run.music.music_playing());

  const console::TextScreen& screen = run.title_screen;
  EXPECT_EQ(testing_support::cells_text(screen, 1, 1, 80), kWarning + "    ");
  const std::string attributes = testing_support::dump_attributes(screen);
  std::string warning_attributes;
  // The dump has two hex digits a cell, so row 1 is 160 characters: 76 cells of 0c under the
  // warning, then four of 07.
  for (int column = 1; column <= 80; ++column) warning_attributes += column <= 76 ? "0c" : "07";
  EXPECT_EQ(attributes.substr(0, 160), warning_attributes);
  // The title follows on row 2 in white on black.
  EXPECT_NE(screen.at(1, 2).character, ' ');
  EXPECT_EQ(screen.at(1, 2).attribute, 0x0F);
}

struct WindowsCase {
  std::vector<std::string> environment;
  std::uint8_t al;
  bool windows;
  int asked;
};

// A WINDIR of one space counts as set and the check is skipped, while an empty one counts as
// unset. Of the AL values tried, 0x00 and 0x80 mean no Windows; 0x01, 0x03 and 0xFF mean Windows.
TEST(MusicStart, WindowsIsTheVariableWhenSetElseTheEnhancedModeCheck) {
  const WindowsCase cases[] = {
      {{"WINDIR=C:\\WINDOWS"}, 0x00, true, 0},
      {{"WINDIR= "}, 0x00, true, 0},
      {{"WINDIR="}, 0x00, false, 1},
      {{"WINDIR="}, 0x80, false, 1},
      {{"WINDIR="}, 0x01, true, 1},
      {{"WINDIR="}, 0x03, true, 1},
      {{"WINDIR="}, 0xFF, true, 1},
      {{}, 0x00, false, 1},
      {{}, 0x03, true, 1},
  };
  for (const WindowsCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.environment.empty() ? "unset" : c.environment[0]) << " AL=" << int{c.al});
    ReaderRun run(c.environment);
    run.multiplex.al = c.al;
    // No program run calibrates the console here, so the rate is given by hand. Being above zero,
    // it would make a fade show up in `delay_passes`.
    run.console.set_loops_per_ms(10);
    run.music.start_music();
    EXPECT_EQ(run.multiplex.asked, c.asked);
    EXPECT_EQ(run.music.music_playing(), !c.windows);
    if (c.windows) {
      EXPECT_EQ(run.player.call_count(), 0u);
      EXPECT_EQ(testing_support::row_text(run.console.screen(), 1), kWarning + "    ");
      EXPECT_EQ(run.console.screen().at(76, 1).attribute, 0x0C);
      EXPECT_EQ(run.console.attribute(), 0x0F);
      // The warning ends its line, leaving the cursor where the title begins.
      EXPECT_EQ(run.console.cursor_column(), 1);
      EXPECT_EQ(run.console.cursor_row(), 2);
      run.music.stop_music();
      EXPECT_EQ(run.player.call_count(), 0u);
      EXPECT_EQ(run.console.delay_passes(), 0u);  // no fade
    } else {
      EXPECT_EQ(run.player.log(), kStart);
      EXPECT_EQ(testing_support::row_text(run.console.screen(), 1), std::string(80, ' '));
      EXPECT_EQ(run.console.attribute(), 0x07);
    }
  }
}

TEST(MusicStop, DoesNothingBeforeTheMusicStarted) {
  ReaderRun run;
  run.console.set_loops_per_ms(10);
  run.music.stop_music();
  EXPECT_EQ(run.player.call_count(), 0u);
  EXPECT_EQ(run.console.delay_passes(), 0u);
}

TEST(MusicRun, ABreakAtTheTitleLeavesWithoutTheFade) {
  // The fade belongs to the exit sequence; on this path the player's owner stops it.
  ReaderRun run;
  // Replaces the constructor's key script, so the break is the only input and comes once.
  run.platform.on_idle = [pressed = false](OffscreenPlatform& p) mutable {
    if (!pressed) p.press_break();
    pressed = true;
  };
  try {
    run.program.run();
    FAIL() << "the break did not end the run";
  } catch (const console::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 255);
  }
  // An exact match: neither a volume step nor a stop follows the start.
  EXPECT_EQ(run.player.log(), kStart);
}

}  // namespace
