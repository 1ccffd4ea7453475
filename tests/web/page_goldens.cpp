/*
 * Polls the page until a frame's glyph and attribute dumps equal the stored golden texts, then
 * checks the cells and the canvas of one newly taken frame. The canvas is held against a fresh
 * rasterisation of that frame, not a stored image, so a rendering change shared by both sides
 * passes here. The prompt can be masked in the cell comparison only. The rest instantiates the
 * per-browser suite and helps with evaluating scripts.
 */
#include "web/page_goldens.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "console/raster/rasteriser.h"
#include "support/e2e_support.h"
#include "support/screen_dump.h"
#include "support/screen_golden.h"

namespace web_test {

using namespace std::chrono_literals;

console::TextScreen masked(const console::TextScreen& screen, bool mask_prompt) {
  return mask_prompt ? e2e::without_prompt(screen) : screen;
}

bool shows_golden(const testing_support::ShownFrame& shown, const std::string& name,
                  bool mask_prompt) {
  const console::TextScreen screen = masked(shown.cells, mask_prompt);
  return testing_support::dump_glyphs(screen) == testing_support::golden_text(name + ".txt") &&
         testing_support::dump_attributes(screen) ==
             testing_support::golden_text(name + ".attr.txt");
}

std::string canvas_difference(const testing_support::ShownFrame& shown,
                              const std::vector<std::uint8_t>& rgba) {
  using console::raster::kScreenHeight;
  using console::raster::kScreenWidth;
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  // The blink and cursor phases come from the frame itself, so a blinking cell is drawn in the
  // state it was shown in.
  console::raster::rasterise(shown.frame(), {shown.blink_phase, shown.cursor_phase}, expected);
  if (rgba.size() != expected.size() * 4) return "the canvas has " + std::to_string(rgba.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::uint32_t want = expected[i];
    // Canvas bytes 12 34 56 pack to 0xFF123456, the rasteriser's layout; the alpha byte is
    // compared separately below.
    const std::uint32_t got =
        0xFF000000u | rgba[4 * i] << 16 | rgba[4 * i + 1] << 8 | rgba[4 * i + 2];
    if (want != got || rgba[4 * i + 3] != 0xFF) {
      char text[96];
      std::snprintf(text, sizeof text, "pixel (%zu, %zu): %08X on the canvas, %08X rasterised",
                    i % kScreenWidth, i / kScreenWidth, got, want);
      return text;
    }
  }
  return "";
}

void expect_screen(testing_support::BrowserSession& page, const std::string& name,
                   bool mask_prompt) {
  const auto seen = page.wait_frame(
      [&](const testing_support::ShownFrame& shown) {
        return shows_golden(shown, name, mask_prompt);
      },
      10s);
  ASSERT_TRUE(seen) << "no frame";
  std::vector<std::uint8_t> pixels;
  // Cells and pixels are taken together here, since the page may have moved on from the frame
  // waited for.
  const std::optional<testing_support::ShownFrame> shown = page.frame(&pixels);
  ASSERT_TRUE(shown);
  SCOPED_TRACE(name);
  testing_support::expect_screen_golden(name, masked(shown->cells, mask_prompt));
  EXPECT_EQ(canvas_difference(*shown, pixels), "");
}

// EveryBrowser's tests, in every file, once for each browser.
INSTANTIATE_TEST_SUITE_P(, EveryBrowser, ::testing::ValuesIn(kEveryBrowser), browser_name);

// Evaluates at least once, even with a zero timeout; on expiry the last value is returned for the
// caller to compare.
std::string eval_once(testing_support::BrowserSession& page, const std::string& expression,
                      const std::string& wanted, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string value = page.eval(expression);
  while (value != wanted && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    value = page.eval(expression);
  }
  return value;
}

// A // comment in the script would swallow everything after it once joined.
std::string one_line(std::string script) {
  for (char& ch : script) {
    if (ch == '\n') ch = ' ';
  }
  return script;
}

}  // namespace web_test
