// The reader in a browser tab: the page built by emscripten, served with its isolation headers,
// in headless chromium. The run itself: screens read back from the page as cells and compared with
// the goldens of the terminal and the window, the canvas with the rasteriser's picture of the same
// cells, the keys and the wait, and the sound the page played with libxmp's native render of the
// tune.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e_support.h"
#include "support/screen_dump.h"
#include "support/screen_golden.h"
#include "testing/browser_session.h"
#include "testing/xvfb_server.h"
#include "web/page_goldens.h"

namespace web_test {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = 44100;

// libxmp's native render of the tune, as the page's player asks for it: 44.1 kHz, the PC's
// player's personality, every channel at 255 of 256.
std::vector<std::int16_t> native_render(std::size_t frames) {
  std::ifstream in(TALVIK_TUNE, std::ios::binary);
  std::vector<char> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  xmp_context context = xmp_create_context();
  std::vector<std::int16_t> out;
  if (xmp_load_module_from_memory(context, image.data(), static_cast<long>(image.size())) == 0) {
    xmp_start_player(context, kRate, 0);
    xmp_set_player(context, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
    for (int channel = 0; channel < 4; ++channel)
      xmp_channel_vol(context, channel, 255 * 100 / 256);
    out.resize(frames * 2);
    xmp_play_buffer(context, out.data(), static_cast<int>(out.size() * 2), 0);
    xmp_end_player(context);
    xmp_release_module(context);
  }
  xmp_free_context(context);
  return out;
}

// The desktop's header bar is up: the title screen is gone.
bool on_desktop(const ShownFrame& shown) {
  return testing_support::row_text(shown.cells, 2).find("TALVIK v2.05") != std::string::npos;
}

std::size_t first_sound(const std::vector<std::int16_t>& samples) {
  return static_cast<std::size_t>(
      std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }) -
      samples.begin());
}

double rms(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from; i < from + count && i < samples.size(); ++i) {
    sum += static_cast<double>(samples[i]) * samples[i];
  }
  return std::sqrt(sum / static_cast<double>(count));
}

// Title, Enter, 3, 2, Enter, Esc, E: the same run and the same goldens as in the terminal and
// the window; the canvas is the window's picture of each screen, pixel for pixel.
TEST_P(EveryBrowser, TypicalRun) {
  struct Step {
    const char* key;  // none for the first screen
    const char* golden;
    bool mask_prompt;
  };
  const Step steps[] = {
      {nullptr, "e2e_title", true},
      {"Enter", "menu_main", false},
      {"Digit3", "menu_section_3", false},
      {"Digit2", "e2e_entry_3_2", true},
      {"Enter", "e2e_section_3_item_2", false},
      {"Escape", "e2e_main_item_3", false},
  };
  page().command(std::string("clock ") + kGoldenClock);
  page().open();
  for (const Step& step : steps) {
    if (step.key != nullptr) page().press({step.key});
    expect_screen(page(), step.golden, step.mask_prompt);
  }
  page().press({"KeyE"});
  EXPECT_EQ(page().wait_status(10s), 0);
  // The final screen stays: white on black, cleared, the cursor shown at the top left; the page
  // offers to start again.
  const auto last = page().frame();
  ASSERT_TRUE(last);
  EXPECT_TRUE(std::all_of(last->cells.cells.begin(), last->cells.cells.end(), [](console::Cell c) {
    return c == console::Cell{' ', 0x0F};
  }));
  EXPECT_TRUE(last->cursor_shape.visible);
  EXPECT_TRUE(last->cursor_phase) << "the cursor stays in its off phase";
  EXPECT_EQ(last->cursor_column, 1);
  EXPECT_EQ(last->cursor_row, 1);
  EXPECT_EQ(page().eval("document.getElementById('ended').hidden"), "false");
}

// As a browser treats a page a user opens (in a window on an X server of the test's own): no
// sound before the first key, and a line under the screen that says so; the first key starts the
// tune at its very first sample, as libxmp renders it natively; E fades it out to silence.
TEST_F(Browser, TheFirstKeyStartsTheTuneAndTheExitFadesItOut) {
  testing_support::XvfbServer display;
  if (!display.failure().empty()) GTEST_SKIP() << display.failure();
  page().command("display " + display.display());
  page().command("record");
  page().open();
  ASSERT_TRUE(
      page().wait_frame([](const ShownFrame& f) { return e2e::prompt_shown(f.cells); }, 10s));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(page().eval("document.getElementById('notice').hidden"), "false");
  EXPECT_EQ(page().eval("talvik.audio.context.state"), "\"suspended\"");

  page().press({"Enter"});
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(page().eval("document.getElementById('notice').hidden"), "true");
  const std::vector<std::int16_t> heard = page().samples();
  const std::size_t start = first_sound(heard);
  ASSERT_LT(start, heard.size()) << "silence after the first key";
  const std::size_t compared = std::min<std::size_t>(heard.size() - start, kRate * 2);
  ASSERT_GT(compared, kRate * 2 / 2) << "less than half a second of the tune";
  const std::vector<std::int16_t> native = native_render(kRate * 2);
  const std::size_t native_start = first_sound(native);
  ASSERT_EQ(start % 2, native_start % 2) << "the tune starts on the other channel";
  const auto from = heard.begin() + static_cast<std::ptrdiff_t>(start);
  const auto differs = std::mismatch(from, from + static_cast<std::ptrdiff_t>(compared),
                                     native.begin() + static_cast<std::ptrdiff_t>(native_start));
  EXPECT_EQ(differs.first - from, static_cast<std::ptrdiff_t>(compared))
      << "the page's sound leaves the native render after " << differs.first - from << " of "
      << compared << " samples";

  page().press({"KeyE"});
  ASSERT_EQ(page().wait_status(10s), 0);
  std::this_thread::sleep_for(300ms);
  const std::vector<std::int16_t> faded = page().samples();
  // Before the fade, loud; its last tenth of a second, quiet; then nothing at all.
  const std::size_t tenth = kRate / 10 * 2;
  const std::size_t silent_from =
      faded.size() - static_cast<std::size_t>(std::find_if(faded.rbegin(), faded.rend(),
                                                           [](std::int16_t s) { return s != 0; }) -
                                              faded.rbegin());
  ASSERT_GT(silent_from, heard.size());
  EXPECT_GT(faded.size() - silent_from, tenth) << "no silence at the end";
  const double loud = rms(faded, start, kRate * 2);
  const double last = rms(faded, silent_from - tenth, tenth);
  EXPECT_LT(last, loud / 5) << "the tune stopped without fading";
}

// Ctrl-C is the break: "^C" at the cursor, status 255, at once, without the fade.
TEST_F(Browser, CtrlCEndsWithTheBreak) {
  page().open();
  page().press({"Enter"});
  ASSERT_TRUE(page().wait_frame(on_desktop, 10s));
  const auto before = page().frame();
  ASSERT_TRUE(before);
  const auto pressed = std::chrono::steady_clock::now();
  page().press({"Control+KeyC"});
  EXPECT_EQ(page().wait_status(5s), 255);
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, 1500ms) << "the break waited for a fade";
  std::vector<std::uint8_t> pixels;
  const auto after = page().frame(&pixels);
  ASSERT_TRUE(after);
  EXPECT_EQ(canvas_difference(*after, pixels), "");
  EXPECT_EQ(testing_support::dump_glyphs(before->cells).find("^C"), std::string::npos);
  EXPECT_NE(testing_support::dump_glyphs(after->cells).find("^C"), std::string::npos)
      << testing_support::dump_glyphs(after->cells);
}

// Without TALVIK.DAT the reader runs silently and still takes its fade's time at the exit; with
// WINDIR in the query string it says why there is no music and takes none.
TEST_F(Browser, NoTuneRunsSilentlyAndWindirSaysSo) {
  page().command("no-tune");
  page().command("record");
  page().open();
  page().press({"Enter"});
  ASSERT_TRUE(page().wait_frame(on_desktop, 10s));
  std::this_thread::sleep_for(500ms);
  const auto pressed = std::chrono::steady_clock::now();
  page().press({"KeyE"});
  EXPECT_EQ(page().wait_status(10s), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - pressed, 1790ms) << "no fade's worth of pauses";
  const std::vector<std::int16_t> heard = page().samples();
  EXPECT_EQ(first_sound(heard), heard.size()) << "sound without a tune";
  EXPECT_EQ(page().eval("document.getElementById('notice').hidden"), "true");

  BrowserSession windows(configured_browser());
  windows.open("WINDIR=C%3A%5CWINDOWS");
  const auto warned =
      windows.wait_frame([](const ShownFrame& f) { return e2e::prompt_shown(f.cells); }, 10s);
  ASSERT_TRUE(warned);
  EXPECT_EQ(testing_support::row_text(warned->cells, 1).substr(0, 42),
            "Sound will not be played while in Windows.");
  EXPECT_EQ(testing_support::attributes_text(warned->cells, 1, 1, 2), "0c 0c");
  EXPECT_EQ(
      windows.eval("Module.HEAPU32[(talvik.layout.ring.address + talvik.layout.ring.state) >> 2]"),
      "0");
}

// The cursor keys arrive as the PC's scan codes: Down twice and Enter open section 3; End and
// Enter choose Exit.
TEST_P(EveryBrowser, CursorKeysMoveTheMenus) {
  page().command(std::string("clock ") + kGoldenClock);
  page().open();
  page().press({"Enter"});
  expect_screen(page(), "menu_main", false);
  page().press({"ArrowDown", "ArrowDown", "Enter"});
  expect_screen(page(), "menu_section_3", false);
  page().press({"Escape"});
  expect_screen(page(), "e2e_main_item_3", false);
  page().press({"End", "Enter"});
  EXPECT_EQ(page().wait_status(10s), 0);
}

// Keys typed ahead at speed are all taken: the whole typical run in one burst, with the busy
// waits and with the sleeping wait the page offers.
TEST_F(Browser, KeysTypedAheadAreAllTaken) {
  for (const std::string query : {"", "TALVIK_WAIT=sleep"}) {
    SCOPED_TRACE(query);
    BrowserSession session(configured_browser());
    session.command(std::string("clock ") + kGoldenClock);
    session.open(query);
    session.press({"Enter", "Digit3", "Digit2", "Enter", "Escape"});
    expect_screen(session, "e2e_main_item_3", false);
    session.press({"KeyE"});
    EXPECT_EQ(session.wait_status(10s), 0);
  }
}

// The switch changes the wait at once, without a reload, the reader where it was; it is
// remembered for the next visit. A hidden tab sleeps whatever the switch says.
TEST_F(Browser, TheWaitSwitchKeepsThePlaceAndIsRemembered) {
  const std::string wanted =
      "Atomics.load(Module.HEAPU32, (talvik.layout.bridge.address + "
      "talvik.layout.bridge.wantedWait) >> 2)";
  page().command("clock " + std::string(kGoldenClock));
  page().open();
  EXPECT_EQ(page().eval("document.getElementById('sleep').checked"), "false");
  const std::string busy_word = page().eval("talvik.layout.bridge.waitBusy");
  const std::string sleep_word = page().eval("talvik.layout.bridge.waitSleep");
  EXPECT_EQ(page().eval(wanted), busy_word);
  page().press({"Enter", "Digit3"});
  expect_screen(page(), "menu_section_3", false);
  page().eval("window.stillHere = true");
  page().eval("document.getElementById('sleep').click()");
  EXPECT_EQ(page().eval(wanted), sleep_word);
  page().press({"Digit2"});
  expect_screen(page(), "e2e_entry_3_2", true);
  EXPECT_EQ(page().eval("window.stillHere"), "true") << "the page was loaded again";
  EXPECT_EQ(page().eval("localStorage.getItem('talvik.wait')"), "\"sleep\"");

  page().eval("document.getElementById('sleep').click()");
  EXPECT_EQ(page().eval(wanted), busy_word);
  page().command("hide");
  EXPECT_EQ(page().eval(wanted), sleep_word) << "a hidden tab spins";
  page().command("show");
  EXPECT_EQ(page().eval(wanted), busy_word);
  page().press({"Enter"});
  expect_screen(page(), "e2e_section_3_item_2", false);

  // The next visit starts as the switch was left.
  page().eval("document.getElementById('sleep').click()");
  page().eval("location.reload()");
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(
      page().wait_frame([](const ShownFrame& f) { return e2e::prompt_shown(f.cells); }, 10s));
  EXPECT_EQ(page().eval("document.getElementById('sleep').checked"), "true");
  EXPECT_EQ(page().eval(wanted), sleep_word);
}

}  // namespace
}  // namespace web_test
