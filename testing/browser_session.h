// The browser page in headless chromium or firefox, driven by testing/driver.mjs: keys in; the
// frame on the canvas, its pixels and the sound the page played out.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/platform.h"
#include "console/text_screen.h"

namespace testing_support {

// Where everything is, and which browser drives the page: "chromium" or "firefox", and its
// program. `missing` says why the page cannot be driven here (no emscripten, no such browser),
// empty when it can.
struct BrowserSetup {
  std::string node, driver, page, node_modules;
  std::string browser, executable;
  std::string missing;
};

#ifdef TALVIK_BROWSER_NODE
// The set-up the build found (testing/CMakeLists.txt: what links talvik_browser), for chromium
// or for firefox.
inline BrowserSetup configured_browser(const std::string& browser = "chromium") {
  BrowserSetup setup{TALVIK_BROWSER_NODE,
                     TALVIK_BROWSER_DRIVER,
                     TALVIK_BROWSER_PAGE,
                     TALVIK_BROWSER_NODE_MODULES,
                     browser,
                     TALVIK_BROWSER_CHROMIUM,
                     TALVIK_BROWSER_MISSING};
  if (browser == "firefox") {
    setup.executable = TALVIK_BROWSER_FIREFOX;
    if (setup.missing.empty()) setup.missing = TALVIK_BROWSER_FIREFOX_MISSING;
  }
  return setup;
}
#endif

// A frame as the page shows it: the cells, the cursor, the blink phases it was drawn in, and the
// page's clock when the program published it and when the page drew it.
struct ShownFrame {
  std::uint32_t sequence = 0;
  console::TextScreen cells{};
  int cursor_column = 1, cursor_row = 1;
  console::CursorShape cursor_shape{};
  bool blink_phase = true, cursor_phase = true;
  double published_ms = 0, drawn_ms = 0;

  console::Frame frame() const {
    return console::Frame{cells, cursor_column, cursor_row, cursor_shape};
  }
};

// The driver runs in a process group of its own; it ends the browser it starts when told to quit,
// when it is terminated, and when this process ends.
class BrowserSession {
 public:
  explicit BrowserSession(const BrowserSetup& setup);
  ~BrowserSession();
  BrowserSession(const BrowserSession&) = delete;
  BrowserSession& operator=(const BrowserSession&) = delete;

  // One driver command (see driver.mjs) and what follows "ok" in its answer; throws
  // std::runtime_error for an "error" answer or none in time.
  std::string command(const std::string& line,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30));

  // Loads the page (`query`: "WINDIR=x") and waits for its first frame.
  void open(const std::string& query = "") { command("open " + query); }
  void press(const std::vector<std::string>& keys);
  // The frame on the canvas, none before the first; with `pixels`, the canvas's pixels of that
  // same frame too: R, G, B, A a pixel, 720 x 400.
  std::optional<ShownFrame> frame(std::vector<std::uint8_t>* pixels = nullptr);
  // Frames until one satisfies `wanted`, for at most `timeout`; the last one seen otherwise.
  std::optional<ShownFrame> wait_frame(const std::function<bool(const ShownFrame&)>& wanted,
                                       std::chrono::milliseconds timeout);
  // What the page played so far, 16-bit stereo, left first; needs `record` before `open`.
  std::vector<std::int16_t> samples();
  // The program's exit status, once it has ended.
  std::optional<int> status();
  std::optional<int> wait_status(std::chrono::milliseconds timeout);
  // The JSON of a JavaScript expression evaluated in the page.
  std::string eval(const std::string& expression) { return command("eval " + expression); }
  double eval_number(const std::string& expression);
  // The driver's process id: the browser's processes descend from it.
  pid_t pid() const { return pid_; }

 private:
  std::optional<std::string> read_line(std::chrono::milliseconds timeout);

  std::filesystem::path folder_;  // for the files the driver writes; removed at the end
  pid_t pid_ = -1;
  int to_driver_ = -1, from_driver_ = -1;
  std::string pending_;
};

}  // namespace testing_support
