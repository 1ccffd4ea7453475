// Pauses and their calibration, key reads, the break check on reads, and environment lookup.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/offscreen/offscreen_platform.h"
#include "console/program_exit.h"
#include "support/screen_dump.h"

namespace {

using console::Console;
using console::offscreen::OffscreenPlatform;

TEST(CountedDelay, EachMillisecondRunsTheCountReadAfresh) {
  OffscreenPlatform platform;
  Console console(platform);
  console.set_loops_per_ms(1000);
  console.counted_delay_ms(7);
  EXPECT_EQ(console.delay_passes(), 7000u);
  console.set_loops_per_ms(-5);
  console.counted_delay_ms(100);
  EXPECT_EQ(console.delay_passes(), 7000u);
  EXPECT_EQ(platform.clock_reads, 0u);  // the calibration's pause knows nothing of the clock
}

// Time on the scripted clock is charged as work: every clock read and every inner pass of a
// pause cost a fixed number of nanoseconds.
struct PauseModel {
  static constexpr std::uint64_t kReadNs = 700, kPassNs = 5;
  // The most the clock moves between two reads in a pause: one read and the passes between.
  static constexpr std::uint64_t kStepNs = kReadNs + Console::kPassesPerClockRead * kPassNs;

  OffscreenPlatform platform;
  Console console{platform};

  PauseModel() {
    platform.clock_function = [this] {
      return platform.clock_reads * kReadNs + std::uint64_t{console.delay_passes()} * kPassNs;
    };
  }
  std::uint64_t now() const {
    return platform.clock_reads * kReadNs + std::uint64_t{console.delay_passes()} * kPassNs;
  }
};

TEST(Delay, LastsItsTimeOnTheClockWhateverTheCount) {
  const std::int32_t counts[] = {1, 1'000'000'000, 0, -40, 1'000'000 / PauseModel::kPassNs};
  for (const std::int32_t count : counts) {
    for (const std::uint16_t ms : {7, 50, 100}) {
      SCOPED_TRACE(testing::Message() << "count " << count << ", delay_ms(" << ms << ")");
      PauseModel model;
      model.console.set_loops_per_ms(count);
      const std::uint64_t before = model.now();
      model.console.delay_ms(ms);
      const std::uint64_t lasted = model.now() - before;
      EXPECT_GE(lasted, ms * 1'000'000u);
      EXPECT_LE(lasted, ms * 1'000'000u + PauseModel::kStepNs);
    }
  }
}

TEST(Delay, ZeroReadsNeitherTheCountNorTheClock) {
  PauseModel model;
  model.console.set_loops_per_ms(1000);
  model.console.delay_ms(0);
  EXPECT_EQ(model.console.delay_passes(), 0u);
  EXPECT_EQ(model.platform.clock_reads, 0u);
  EXPECT_EQ(model.platform.presents, 0);  // not even the screen is looked at
}

TEST(Delay, ShorteningStepTakesOneFiftiethAndOneMore) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {{1000, 979}, {50, 48}, {10, 9},
                                                         {1, 0},      {0, -1},  {49, 48}};
  for (auto [count, shortened] : cases) EXPECT_EQ(console::shortened_count(count), shortened);
}

// Time is modelled as work: every tick read and every inner delay pass costs some units, and a
// tick lasts kTick units. The model may start `into_tick` units after a tick edge.
struct CalibrationModel {
  OffscreenPlatform platform;
  Console console{platform};
  std::uint64_t reads = 0;
  static constexpr std::uint64_t kTick = 5500;

  explicit CalibrationModel(std::uint64_t pass_cost, std::uint64_t into_tick = 0)
      : reads(into_tick) {
    platform.tick_function = [this, pass_cost] {
      ++reads;
      return static_cast<std::uint16_t>((reads + pass_cost * console.delay_passes()) / kTick);
    };
  }
};

TEST(Calibration, CountsOneTickAndDividesBy70WhenThePauseFits) {
  CalibrationModel model(1);
  model.console.calibrate_delay();
  // One tick holds about 5500 counting passes; 5500 div 70 = 78, and 55 * 78 passes fit.
  EXPECT_NEAR(model.console.loops_per_ms(), 5500 / 70, 1);
}

TEST(Calibration, CountsAWholeTickWhenStartedPartwayIntoOne) {
  for (const std::uint64_t into_tick : {1u, 1000u, 2750u, 5400u, 5498u}) {
    CalibrationModel model(1, into_tick);
    model.console.calibrate_delay();
    EXPECT_NEAR(model.console.loops_per_ms(), 5500 / 70, 1) << into_tick << " units into a tick";
  }
}

TEST(Calibration, ShortensUntilA55MsPauseFitsInOneTick) {
  CalibrationModel model(3);  // a delay pass costs three times a counting pass
  model.console.calibrate_delay();
  const std::int32_t count = model.console.loops_per_ms();
  // The result is the first count of the descending series whose 55 ms pause fits.
  std::int32_t previous = 5500 / 70;
  while (console::shortened_count(previous) > count) previous = console::shortened_count(previous);
  EXPECT_EQ(console::shortened_count(previous), count);
  EXPECT_LT(55 * 3 * count, 5500);
  EXPECT_GT(55 * 3 * previous, 5500 - 200);
}

TEST(Keys, ExtendedKeyArrivesInTwoReads) {
  OffscreenPlatform platform;
  Console console(platform);
  platform.press_extended(72);
  EXPECT_EQ(console.read_key(), 0);
  EXPECT_TRUE(platform.keys.empty());
  EXPECT_TRUE(console.key_pressed());
  EXPECT_EQ(console.read_key(), 72);  // would throw if it waited for the empty buffer
  EXPECT_FALSE(console.key_pressed());
}

TEST(Keys, PlainKeysAndTheBothZeroEntry) {
  OffscreenPlatform platform;
  Console console(platform);
  platform.press('e', 0x12);
  platform.press(0, 0);
  EXPECT_EQ(console.read_key(), 'e');
  EXPECT_EQ(console.read_key(), 3);
  EXPECT_FALSE(console.key_pressed());
}

TEST(Keys, BreakWhilePollingActsOnlyAtTheNextRead) {
  OffscreenPlatform platform;
  Console console(platform);
  console.goto_xy(1, 10);
  platform.press_break();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(console.key_pressed());
  EXPECT_EQ(testing_support::cells_text(console.screen(), 10, 1, 2), "  ");
  try {
    console.read_key();
    FAIL() << "read_key returned after a Ctrl-Break";
  } catch (const console::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 255);
  }
  EXPECT_EQ(testing_support::cells_text(console.screen(), 10, 1, 2), "^C");
  EXPECT_EQ(console.where_y(), 11);
}

TEST(Environment, LookupRules) {
  OffscreenPlatform platform;
  Console console(platform);
  const std::string long_name(40, 'N');
  const std::string key31 = std::string(31, 'N') + "=";
  platform.set_environment({"windir=lower", "WINDIRX=x", "WINDIR=C:\\WIN", "WINDIR=second",
                            "EMPTY=", key31 + "thirty-one", "LONG=" + std::string(300, 'v')});
  const std::pair<std::string, std::string> cases[] = {
      {"WINDIR", "C:\\WIN"},  // the first match, not "windir=" nor "WINDIRX="
      {"windir", "C:\\WIN"},  // the name is upper-cased, the entries are not
      {"WinDir", "C:\\WIN"},           {"EMPTY", ""}, {"UNSET", ""},
      {long_name, "thirty-one"},  // only the first 31 characters of the name count
      {"LONG", std::string(255, 'v')}, {"", ""},
  };
  for (const auto& [name, value] : cases) EXPECT_EQ(console.get_env(name), value) << name;
}

TEST(Environment, OnlyLettersAreUpperCased) {
  OffscreenPlatform platform;
  Console console(platform);
  platform.set_environment({"A_1=yes", "\xe9T\xc9=no"});
  EXPECT_EQ(console.get_env("a_1"), "yes");
  EXPECT_EQ(console.get_env("\xe9t\xe9"), "");
}

}  // namespace

namespace {

constexpr std::uint64_t kMs = 1'000'000;

// The off-screen presentation's wait moves its clock as the time of a real one would go by: to
// the key that ends it, or to the deadline.
TEST(OffscreenWait, EndsAtAKeyOrAtTheDeadline) {
  struct Case {
    const char* what;
    bool key_waiting;
    std::uint64_t key_at;  // 0: none to come
    std::uint64_t deadline;
    bool for_key;
    bool result;
    std::uint64_t clock_after;
  };
  const Case cases[] = {
      {"a key before the deadline", false, 5 * kMs, 10 * kMs, true, true, 5 * kMs},
      {"the deadline first", false, 20 * kMs, 10 * kMs, true, false, 10 * kMs},
      {"a deadline in the past", false, 0, kMs / 2, true, false, kMs},
      {"a key already waiting", true, 0, 10 * kMs, true, true, kMs},
      {"a pause goes on past a key", false, 5 * kMs, 10 * kMs, false, true, 10 * kMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OffscreenPlatform platform;
    platform.clock_ns = kMs;
    if (c.key_waiting) platform.press('x');
    if (c.key_at != 0) platform.press_at(c.key_at, {'y', 0});
    EXPECT_EQ(platform.wait(c.deadline, c.for_key), c.result);
    EXPECT_EQ(platform.clock_ns, c.clock_after);
  }
}

// The time of day follows the off-screen clock from 13:05:00.25.
struct SleepingConsole {
  OffscreenPlatform platform;
  Console console{platform};

  SleepingConsole() {
    console.set_wait_mode(console::WaitMode::kSleep);
    platform.time_function = [this] {
      const std::uint64_t hundredths = 25 + platform.clock_ns / (10 * kMs);
      return console::Time{13, static_cast<std::uint16_t>(5 + hundredths / 6000),
                           static_cast<std::uint16_t>(hundredths / 100 % 60),
                           static_cast<std::uint16_t>(hundredths % 100)};
    };
  }
};

TEST(SleepingMode, AMenuPollingSleepsUntilTheClocksNextSecond) {
  SleepingConsole model;
  EXPECT_FALSE(model.console.key_pressed());  // the first test looks only
  EXPECT_EQ(model.platform.waits, 0);
  EXPECT_FALSE(model.console.key_pressed());  // the second, right after, waits
  EXPECT_EQ(model.platform.waits, 1);         // in one sleep: no looks before the second
  EXPECT_EQ(model.console.get_time().second, 1);
  // The second began at 750 ms on the clock; it is seen within two milliseconds of that.
  EXPECT_GE(model.platform.clock_ns, 750 * kMs);
  EXPECT_LE(model.platform.clock_ns, 752 * kMs);
}

TEST(SleepingMode, AKeyEndsTheSleepAtOnce) {
  SleepingConsole model;
  model.platform.press_at(300 * kMs, {'3', 0});
  model.console.key_pressed();
  EXPECT_TRUE(model.console.key_pressed());
  EXPECT_EQ(model.platform.clock_ns, 300 * kMs);
  EXPECT_EQ(model.console.read_key(), '3');
}

TEST(SleepingMode, APauseSleepsAndSpinsOnlyItsLastPart) {
  SleepingConsole model;
  model.console.set_loops_per_ms(1000);
  const std::uint64_t start = model.platform.clock_ns;
  model.console.delay_ms(50);
  EXPECT_EQ(model.console.delay_passes(), 0u);  // no counted passes
  EXPECT_GT(model.platform.waits, 0);
  EXPECT_GE(model.platform.clock_ns - start, 50 * kMs);
  EXPECT_LE(model.platform.clock_ns - start, 50 * kMs + model.platform.ns_per_clock_read);
  // The spin: the clock was read for the last part only, a read a microsecond.
  EXPECT_LE(model.platform.clock_reads, Console::kSpinNs / model.platform.ns_per_clock_read + 10);
}

TEST(SleepingMode, APromptsFramesDoNotSleepPastTheirPause) {
  SleepingConsole model;
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_FALSE(model.console.key_pressed());
    model.console.delay_ms(100);
  }
  EXPECT_GE(model.platform.clock_ns, 500 * kMs);
  EXPECT_LE(model.platform.clock_ns, 501 * kMs);
}

// The wait the presentation says the user wants now (the page's switch) takes over at the next
// key test or pause, either way, without anything else starting again.
TEST(SleepingMode, TheWaitTheUserWantsNowTakesOverAtTheNextTest) {
  SleepingConsole model;
  model.console.set_wait_mode(console::WaitMode::kBusy);
  model.console.set_loops_per_ms(10);
  EXPECT_FALSE(model.console.key_pressed());
  EXPECT_FALSE(model.console.key_pressed());
  EXPECT_EQ(model.platform.waits, 0) << "busy: no sleep";

  model.platform.wait_wanted = console::WaitMode::kSleep;
  EXPECT_FALSE(model.console.key_pressed());
  EXPECT_GT(model.platform.waits, 0) << "asleep at the next test";
  EXPECT_EQ(model.console.wait_mode(), console::WaitMode::kSleep);

  model.platform.wait_wanted = console::WaitMode::kBusy;
  const int waits = model.platform.waits;
  model.console.delay_ms(20);
  EXPECT_EQ(model.platform.waits, waits) << "a busy pause again";
  EXPECT_EQ(model.console.delay_passes(), 200u);
}

}  // namespace
