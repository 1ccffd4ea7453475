// Pauses and their calibration, key reads, the break check on reads, and environment lookup.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/program_exit.h"
#include "support/scripted_platform.h"
#include "support/screen_dump.h"

namespace {

using console::Console;
using testing_support::ScriptedPlatform;

TEST(Delay, ZeroReturnsAtOnceAndEachMillisecondRunsTheCount) {
  ScriptedPlatform platform;
  Console console(platform);
  console.set_loops_per_ms(1000);
  console.delay_ms(0);
  EXPECT_EQ(console.delay_passes(), 0u);
  EXPECT_EQ(platform.presents, 0);  // not even the screen is looked at
  console.delay_ms(7);
  EXPECT_EQ(console.delay_passes(), 7000u);
  console.set_loops_per_ms(-5);
  console.delay_ms(100);
  EXPECT_EQ(console.delay_passes(), 7000u);
}

TEST(Delay, ShorteningStepTakesOneFiftiethAndOneMore) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {1000, 979}, {50, 48}, {10, 9}, {1, 0}, {0, -1}, {49, 48}};
  for (auto [count, shortened] : cases) EXPECT_EQ(console::shortened_count(count), shortened);
}

// Time is modelled as work: every tick read and every inner delay pass costs some units, and a
// tick lasts kTick units.
struct CalibrationModel {
  ScriptedPlatform platform;
  Console console{platform};
  std::uint64_t reads = 0;
  static constexpr std::uint64_t kTick = 5500;

  explicit CalibrationModel(std::uint64_t pass_cost) {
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
  ScriptedPlatform platform;
  Console console(platform);
  platform.press_extended(72);
  EXPECT_EQ(console.read_key(), 0);
  EXPECT_TRUE(platform.keys.empty());
  EXPECT_TRUE(console.key_pressed());
  EXPECT_EQ(console.read_key(), 72);  // would throw if it waited for the empty buffer
  EXPECT_FALSE(console.key_pressed());
}

TEST(Keys, PlainKeysAndTheBothZeroEntry) {
  ScriptedPlatform platform;
  Console console(platform);
  platform.press('e', 0x12);
  platform.press(0, 0);
  EXPECT_EQ(console.read_key(), 'e');
  EXPECT_EQ(console.read_key(), 3);
  EXPECT_FALSE(console.key_pressed());
}

TEST(Keys, BreakWhilePollingActsOnlyAtTheNextRead) {
  ScriptedPlatform platform;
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
  ScriptedPlatform platform;
  Console console(platform);
  const std::string long_name(40, 'N');
  const std::string key31 = std::string(31, 'N') + "=";
  platform.set_environment({"windir=lower", "WINDIRX=x", "WINDIR=C:\\WIN", "WINDIR=second",
                            "EMPTY=", key31 + "thirty-one", "LONG=" + std::string(300, 'v')});
  const std::pair<std::string, std::string> cases[] = {
      {"WINDIR", "C:\\WIN"},       // the first match, not "windir=" nor "WINDIRX="
      {"windir", "C:\\WIN"},       // the name is upper-cased, the entries are not
      {"WinDir", "C:\\WIN"},
      {"EMPTY", ""},
      {"UNSET", ""},
      {long_name, "thirty-one"},   // only the first 31 characters of the name count
      {"LONG", std::string(255, 'v')},
      {"", ""},
  };
  for (const auto& [name, value] : cases) EXPECT_EQ(console.get_env(name), value) << name;
}

TEST(Environment, OnlyLettersAreUpperCased) {
  ScriptedPlatform platform;
  Console console(platform);
  platform.set_environment({"A_1=yes", "\xe9T\xc9=no"});
  EXPECT_EQ(console.get_env("a_1"), "yes");
  EXPECT_EQ(console.get_env("\xe9t\xe9"), "");
}

}  // namespace
