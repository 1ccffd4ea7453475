// Measures the browser page in headless chromium: the time from navigation to the first frame and
// to the complete title screen, what the page's files take on the wire (every response, the
// page's threads' and its service worker's included) on a first and a second visit, the first
// frame and the title on a second visit and offline, on a server that sends the isolation headers
// and on a plain static server (Python's, where the page loads itself again once), frames drawn a
// second at an idle menu and the browser's processor time there, the pace of the prompt's sweep,
// the art page and the exit fade as the page sees them (the program's own clock at each frame it
// published), what the screen's text costs a frame, and the page's memory. With the busy waits,
// and again with the sleeping wait; and on a phone emulated (touch, DPR 3), where the page starts
// sleeping: a tap to the next screen drawn, and the browser's processor time at an idle menu; and
// the same with the page's tab hidden behind another. In firefox (--browser firefox, which
// puppeteer cannot make a phone of) a mouse click at the menu in the sleeping wait takes the
// phone's place. Prints one "name value unit" line a figure. Usage: web_bench [--runs N] [--strain
// plain,sleep,phone] [--browser chromium|firefox]
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "figures_table.h"
#include "testing/browser_session.h"
#include "testing/proc_stats.h"

namespace {

using namespace std::chrono_literals;
using testing_support::BrowserSession;
using testing_support::configured_browser;
using testing_support::ShownFrame;

constexpr int kSweepFrames = 8;
constexpr auto kTitleWatch = 3500ms;  // four sweeps and a little
constexpr auto kIdleWindow = 5s;
constexpr auto kMenuSettle = 1s;

// Set in the page before its own code: the time of the last key, and for every frame drawn the
// program's clock when it published it, and what it shows: the prompt, the art page's heading (on
// row 1: the section menu names the entry too), the cleared screen of the exit; and how long the
// program took to draw and publish it.
constexpr const char* kWatcher = R"js(
if (!sessionStorage.getItem('bench.origin')) {
  sessionStorage.setItem('bench.origin', performance.timeOrigin);
}
window.bench = { frames: [], keyMs: null, titleMs: null,
                 origin: Number(sessionStorage.getItem('bench.origin')) };
addEventListener('keydown', () => { bench.keyMs = performance.now(); }, true);
window.talvikFrameHook = (frame) => {
  const glyphs = frame.cells.filter((_, i) => i % 2 === 0);
  const text = String.fromCharCode(...glyphs);
  const prompt = text.substr(23 * 80 + 34, 9).includes('Enter');
  const art = text.startsWith('8.2 Kewl Ascii Art');
  const cleared = frame.cells.every((b, i) => (i % 2 === 0 ? b === 32 : b === 15));
  if (bench.titleMs === null && prompt) bench.titleMs = performance.now();
  bench.frames.push([frame.publishedMs, prompt ? 1 : 0, art ? 1 : 0, cleared ? 1 : 0,
                     frame.showMs]);
};
)js";

struct LoggedFrame {
  double published_ms;
  bool prompt, art, cleared;
  double show_ms;
};

// Set in the page before its own code: when a tap ended (the finger lifted, which is when the
// page hands the press to the program: a press that moves is a selection), and when the first
// frame after it was drawn whose text holds `bench.until.text` (or no longer holds it, when
// `bench.until.shown` is false).
constexpr const char* kTapWatcher = R"js(
window.bench = { pointerMs: null, drawnMs: null, until: null };
addEventListener('pointerup', () => { bench.pointerMs = performance.now(); bench.drawnMs = null; },
                 true);
window.talvikFrameHook = (frame) => {
  if (bench.pointerMs === null || bench.drawnMs !== null || !bench.until) return;
  const text = String.fromCharCode(...frame.cells.filter((_, i) => i % 2 === 0));
  if (text.includes(bench.until.text) === bench.until.shown) bench.drawnMs = performance.now();
};
)js";

std::vector<LoggedFrame> frame_log(BrowserSession& page) {
  std::istringstream in(page.eval("bench.frames.map(f => f.join(' ')).join(' ')"));
  char quote = 0;
  in >> quote;
  std::vector<LoggedFrame> log;
  for (LoggedFrame f{}; in >> f.published_ms >> f.prompt >> f.art >> f.cleared >> f.show_ms;) {
    log.push_back(f);
  }
  return log;
}

bool has_text(const ShownFrame& shown, std::string_view text) {
  std::string glyphs;
  for (const console::Cell& cell : shown.cells.cells) glyphs += static_cast<char>(cell.character);
  return glyphs.find(text) != std::string::npos;
}

bool starts_with(const ShownFrame& shown, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (shown.cells.cells[i].character != static_cast<std::uint8_t>(text[i])) return false;
  }
  return true;
}

// The browser's processes: the driver's descendants (the browser runs in a process group of its
// own).
std::vector<pid_t> browser_processes(pid_t driver) {
  std::vector<std::pair<pid_t, pid_t>> parents;  // pid, parent
  if (DIR* proc = ::opendir("/proc")) {
    while (const dirent* entry = ::readdir(proc)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0) continue;
      const std::string stat =
          testing_support::read_text_file("/proc/" + std::to_string(pid) + "/stat");
      const auto close = stat.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream fields(stat.substr(close + 2));
      std::string state;
      pid_t parent = 0;
      fields >> state >> parent;
      parents.emplace_back(pid, parent);
    }
    ::closedir(proc);
  }
  std::vector<pid_t> found{driver};
  for (std::size_t at = 0; at < found.size(); ++at) {
    for (const auto& [pid, parent] : parents) {
      if (parent == found[at]) found.push_back(pid);
    }
  }
  found.erase(found.begin());
  return found;
}

double browser_cpu_seconds(pid_t group) {
  double total = 0;
  for (const pid_t pid : browser_processes(group))
    total += testing_support::process_cpu_seconds(pid);
  return total;
}

// The proportional share of memory (Pss) a process holds, in KiB: pages shared between the
// browser's processes count once in all.
long proportional_kib(pid_t pid) {
  std::istringstream lines(
      testing_support::read_text_file("/proc/" + std::to_string(pid) + "/smaps_rollup"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Pss:", 0) == 0) return std::atol(line.c_str() + 4);
  }
  return 0;
}

// Whether a browser's process (by its command line) holds pages: chromium's renderers, and
// firefox's content processes.
bool is_renderer(const std::string& command) {
  return command.find("--type=renderer") != std::string::npos ||
         command.find("-contentproc") != std::string::npos;
}

struct Memory {
  long renderer_rss = 0, renderer_pss = 0, browser_pss = 0;  // KiB
};

// The memory of the page's renderer (the page, the program's memory and its threads) and of the
// whole browser.
Memory memory_of(pid_t driver) {
  Memory memory;
  for (const pid_t pid : browser_processes(driver)) {
    const long pss = proportional_kib(pid);
    memory.browser_pss += pss;
    const std::string command =
        testing_support::read_text_file("/proc/" + std::to_string(pid) + "/cmdline");
    if (is_renderer(command) && pss > memory.renderer_pss) {
      memory.renderer_pss = pss;
      memory.renderer_rss = testing_support::resident_kb(pid).value_or(0);
    }
  }
  return memory;
}

std::unique_ptr<BrowserSession> start(const testing_support::BrowserSetup& setup,
                                      const std::string& query, const char* watcher = kWatcher,
                                      const std::string& device = "") {
  auto page = std::make_unique<BrowserSession>(setup);
  if (!device.empty()) page->command(device);
  std::string script = watcher;
  std::replace(script.begin(), script.end(), '\n', ' ');  // one command a line
  page->command("script " + script);
  page->open(query);
  return page;
}

void measure_start(const testing_support::BrowserSetup& setup, const bench::Strain& strain,
                   const std::string& query, int runs, bench::Figures& figures,
                   std::unique_ptr<BrowserSession>& kept) {
  std::vector<double> first, title;
  for (int run = 1; run <= runs; ++run) {
    auto page = start(setup, query);
    for (auto until = std::chrono::steady_clock::now() + 10s;
         page->eval("bench.titleMs") == "null" && std::chrono::steady_clock::now() < until;) {
      std::this_thread::sleep_for(10ms);
    }
    first.push_back(page->eval_number("talvik.firstFrameMs"));
    title.push_back(page->eval_number("bench.titleMs"));
    if (run == runs) kept = std::move(page);
  }
  const std::string p = strain.prefix();
  figures.add(p + "navigation_to_first_frame.median", bench::spread_of(first).median, "ms");
  figures.add(p + "navigation_to_first_frame.max", bench::spread_of(first).high, "ms");
  figures.add(p + "navigation_to_title.median", bench::spread_of(title).median, "ms");
}

void measure_sweep(BrowserSession& page, const bench::Strain& strain, bench::Figures& figures) {
  std::this_thread::sleep_for(kTitleWatch);
  std::vector<double> frames;
  for (const LoggedFrame& f : frame_log(page)) {
    if (f.prompt) frames.push_back(f.published_ms);
  }
  std::vector<double> sweeps;
  for (std::size_t k = 0; k + kSweepFrames < frames.size(); k += kSweepFrames) {
    sweeps.push_back((frames[k + kSweepFrames] - frames[k]) / 1e3);
  }
  if (sweeps.empty()) return;
  const bench::Spread spread = bench::spread_of(sweeps);
  const std::string name = strain.prefix() + "prompt_sweep";
  figures.add(name + ".median", spread.median, "s");
  figures.add(name + ".min_ratio", spread.low / bench::kSweepNominal, "ratio");
  figures.add(name + ".max_ratio", spread.high / bench::kSweepNominal, "ratio");
}

void measure_idle(BrowserSession& page, const bench::Strain& strain, bench::Figures& figures) {
  page.press({"Enter"});
  std::this_thread::sleep_for(kMenuSettle);
  const double frames = page.eval_number("talvik.framesDrawn");
  const std::size_t logged = frame_log(page).size();
  const double cpu = browser_cpu_seconds(page.pid());
  const auto begin = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(kIdleWindow);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  const std::string p = strain.prefix();
  figures.add(p + "menu.frames_per_s", (page.eval_number("talvik.framesDrawn") - frames) / wall,
              "frames/s");
  figures.add(p + "menu.browser_cpu_percent", 100 * (browser_cpu_seconds(page.pid()) - cpu) / wall,
              "%");
  // The clock's seconds: a cell or two drawn again, then the whole picture copied for the page.
  std::vector<double> shows;
  const std::vector<LoggedFrame> log = frame_log(page);
  for (std::size_t i = logged; i < log.size(); ++i) shows.push_back(log[i].show_ms);
  if (!shows.empty()) figures.add(p + "menu.show_ms.median", bench::spread_of(shows).median, "ms");
}

// From the art page's heading to its prompt's first frame (the picture rises past the heading
// meanwhile).
void measure_art_page(BrowserSession& page, const bench::Strain& strain, bench::Figures& figures) {
  page.press({"Digit8"});
  if (!page.wait_frame([](const ShownFrame& f) { return has_text(f, "Kewl Ascii Art"); }, 5s)) {
    return;
  }
  std::this_thread::sleep_for(200ms);
  const double text_frames = page.eval_number("talvik.text.frames");
  const double text_ms = page.eval_number("talvik.text.ms");
  page.press({"Digit2"});
  if (!page.wait_frame([](const ShownFrame& f) { return starts_with(f, "8.2 Kewl Ascii Art"); },
                       5s)) {
    return;
  }
  page.wait_frame([](const ShownFrame& f) { return has_text(f, "-=Enter=-"); }, 40s);
  std::optional<double> heading, prompt;
  for (const LoggedFrame& f : frame_log(page)) {
    if (f.art && !heading) heading = f.published_ms;
    if (heading && f.prompt && !prompt) prompt = f.published_ms;
  }
  if (!heading || !prompt) return;
  const double seconds = (*prompt - *heading) / 1e3;
  figures.add(strain.prefix() + "art_page", seconds, "s");
  figures.add(strain.prefix() + "art_page.ratio", seconds / bench::kArtNominal, "ratio");
  // The text over the canvas: its rows, the place and the live region after each frame, here
  // with the whole screen scrolling at every frame (the browser's layout of it comes after).
  const double frames = page.eval_number("talvik.text.frames") - text_frames;
  if (frames > 0) {
    figures.add(strain.prefix() + "art_page.text_ms_per_frame",
                (page.eval_number("talvik.text.ms") - text_ms) / frames, "ms");
  }
}

void measure_exit_fade(BrowserSession& page, const bench::Strain& strain, bench::Figures& figures) {
  page.press({"Enter"});
  std::this_thread::sleep_for(500ms);
  page.press({"Escape"});
  std::this_thread::sleep_for(kMenuSettle);
  page.press({"KeyE"});
  if (!page.wait_status(10s)) return;
  std::this_thread::sleep_for(200ms);
  const double key_ms = page.eval_number("bench.keyMs");
  for (const LoggedFrame& f : frame_log(page)) {
    if (f.cleared && f.published_ms > key_ms) {
      const double seconds = (f.published_ms - key_ms) / 1e3;
      figures.add(strain.prefix() + "exit_fade", seconds, "s");
      figures.add(strain.prefix() + "exit_fade.ratio", seconds / bench::kFadeNominal, "ratio");
      return;
    }
  }
}

// One visit's first frame and title, in ms from the visit's first navigation (a page that loads
// itself again counts from the first), once the title is there.
std::pair<double, double> visit_times(BrowserSession& page) {
  for (auto until = std::chrono::steady_clock::now() + 10s;
       page.eval("bench.titleMs") == "null" && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(10ms);
  }
  const double from = page.eval_number("performance.timeOrigin - bench.origin");
  return {from + page.eval_number("talvik.firstFrameMs"), from + page.eval_number("bench.titleMs")};
}

double transfer_kib(BrowserSession& page) {
  return std::atof(page.command("transfer").c_str()) / 1024.0;
}

// A first visit, a second (the files from the page's worker), and one offline (the server
// stopped), on a server that sends the isolation headers and compresses (web/serve.mjs) and on a
// plain static server (Python's http.server, where the first visit loads the page twice).
void measure_visits(const testing_support::BrowserSetup& setup, int runs, bench::Figures& figures) {
  std::string script = kWatcher;
  std::replace(script.begin(), script.end(), '\n', ' ');
  for (const bool plain : {false, true}) {
    std::vector<double> bytes[2], first_frame[3], title[3];
    for (int run = 1; run <= runs; ++run) {
      BrowserSession page(setup);
      page.command("script " + script);
      if (plain) page.command("plain-server");
      double before = 0;
      for (int visit = 0; visit < 3; ++visit) {
        if (visit == 2) page.command("stop-server");
        if (visit == 0) {
          page.open();
        } else {
          page.eval("sessionStorage.removeItem('bench.origin')");
          page.command("reload");
        }
        const auto [frame, shown] = visit_times(page);
        first_frame[visit].push_back(frame);
        title[visit].push_back(shown);
        if (visit == 2) break;
        // Once the worker serves the page, it has fetched what it keeps.
        page.eval(
            "navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller ||"
            " new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r)))"
            ".then(() => true)");
        const double total = transfer_kib(page);
        bytes[visit].push_back(total - before);
        before = total;
      }
    }
    const std::string p = plain ? "static_server." : "isolating_server.";
    const char* visits[] = {"first_visit", "second_visit", "offline"};
    for (int visit = 0; visit < 3; ++visit) {
      const std::string v = p + visits[visit];
      if (visit < 2) figures.add(v + ".transfer", bench::spread_of(bytes[visit]).median, "KiB");
      figures.add(v + ".to_first_frame.median", bench::spread_of(first_frame[visit]).median, "ms");
      figures.add(v + ".to_title.median", bench::spread_of(title[visit]).median, "ms");
    }
  }
}

// The processor time while nothing happens for kIdleWindow, in % of one processor: of all the
// browser's processes, and of the page's renderer alone (the page, the program's threads, the
// audio worklet; the renderer that took the most).
struct IdleCpu {
  double browser = 0, renderer = 0;
};

IdleCpu idle_cpu_percent(BrowserSession& page) {
  std::vector<std::pair<pid_t, double>> before;
  for (const pid_t pid : browser_processes(page.pid())) {
    before.emplace_back(pid, testing_support::process_cpu_seconds(pid));
  }
  const auto begin = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(kIdleWindow);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  IdleCpu cpu;
  for (const auto& [pid, seconds] : before) {
    const double used = testing_support::process_cpu_seconds(pid) - seconds;
    cpu.browser += used;
    const std::string command =
        testing_support::read_text_file("/proc/" + std::to_string(pid) + "/cmdline");
    if (is_renderer(command)) {
      cpu.renderer = std::max(cpu.renderer, used);
    }
  }
  cpu.browser *= 100 / wall;
  cpu.renderer *= 100 / wall;
  return cpu;
}

// With the busy waits, the tab hidden behind another at an idle menu: the reader sleeps.
void measure_hidden(BrowserSession& page, bench::Figures& figures) {
  page.command("hide");
  std::this_thread::sleep_for(kMenuSettle);
  const IdleCpu cpu = idle_cpu_percent(page);
  figures.add("hidden.menu.browser_cpu_percent", cpu.browser, "%");
  figures.add("hidden.menu.renderer_cpu_percent", cpu.renderer, "%");
  page.command("show");
  std::this_thread::sleep_for(kMenuSettle);
}

// A tap on the cell (or, with `how` "click-cell", a mouse click), and the milliseconds from its
// end to the first frame drawn that shows `text` (or, with `shown` false, no longer shows it);
// nullopt when none came within 5 s.
std::optional<double> tap_to_screen(BrowserSession& page, int column, int row,
                                    const std::string& text, bool shown,
                                    const std::string& how = "tap-cell") {
  page.eval("bench.until = { text: '" + text + "', shown: " + (shown ? "true" : "false") + " }");
  page.command(how + " " + std::to_string(column) + " " + std::to_string(row));
  for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(5ms)) {
    if (page.eval("bench.drawnMs") != "null") {
      return page.eval_number("bench.drawnMs - bench.pointerMs");
    }
  }
  return std::nullopt;
}

// On a phone emulated, which starts in the sleeping wait: taps at the title's prompt (read at
// its next frame, up to 100 ms on) and at the menus (at once), and the idle menu's cost.
void measure_phone(const testing_support::BrowserSetup& setup, bench::Figures& figures) {
  auto page = start(setup, "", kTapWatcher, "phone 390 844 3");
  page->wait_frame([](const ShownFrame& f) { return has_text(f, "-=Enter=-"); }, 10s);
  std::this_thread::sleep_for(500ms);
  if (const auto ms = tap_to_screen(*page, 40, 12, "Main Menu", true)) {
    figures.add("phone.tap_at_prompt_to_screen", *ms, "ms");
  }
  std::this_thread::sleep_for(kMenuSettle);
  std::vector<double> taps;
  for (int i = 0; i < 5; ++i) {
    if (const auto ms = tap_to_screen(*page, 20, 10, "Select Subsection", true))
      taps.push_back(*ms);
    std::this_thread::sleep_for(300ms);
    if (const auto ms = tap_to_screen(*page, 7, 18, "Select Subsection", false)) {
      taps.push_back(*ms);
    }
    std::this_thread::sleep_for(300ms);
  }
  if (!taps.empty()) {
    const bench::Spread spread = bench::spread_of(taps);
    figures.add("phone.tap_at_menu_to_screen.median", spread.median, "ms");
    figures.add("phone.tap_at_menu_to_screen.max", spread.high, "ms");
  }
  std::this_thread::sleep_for(kMenuSettle);
  const IdleCpu cpu = idle_cpu_percent(*page);
  figures.add("phone.menu.browser_cpu_percent", cpu.browser, "%");
  figures.add("phone.menu.renderer_cpu_percent", cpu.renderer, "%");
}

// With a mouse, in the sleeping wait: clicks at the menus, a click's release to the next screen.
void measure_clicks(const testing_support::BrowserSetup& setup, bench::Figures& figures) {
  auto page = start(setup, "TALVIK_WAIT=sleep", kTapWatcher);
  page->press({"Enter"});
  page->wait_frame([](const ShownFrame& f) { return has_text(f, "Main Menu"); }, 10s);
  std::this_thread::sleep_for(kMenuSettle);
  std::vector<double> clicks;
  for (int i = 0; i < 5; ++i) {
    if (const auto ms = tap_to_screen(*page, 20, 10, "Select Subsection", true, "click-cell")) {
      clicks.push_back(*ms);
    }
    std::this_thread::sleep_for(300ms);
    if (const auto ms = tap_to_screen(*page, 7, 18, "Select Subsection", false, "click-cell")) {
      clicks.push_back(*ms);
    }
    std::this_thread::sleep_for(300ms);
  }
  if (!clicks.empty()) {
    const bench::Spread spread = bench::spread_of(clicks);
    figures.add("sleep.click_at_menu_to_screen.median", spread.median, "ms");
    figures.add("sleep.click_at_menu_to_screen.max", spread.high, "ms");
  }
}

void measure_page(BrowserSession& page, bench::Figures& figures) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(TALVIK_BROWSER_PAGE)) {
    files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    std::ifstream in(std::string(TALVIK_BROWSER_PAGE) + "/" + file,
                     std::ios::binary | std::ios::ate);
    figures.add("page.file." + file, static_cast<double>(in.tellg()) / 1024.0, "KiB");
  }
  // The page's renderer holds the page, the program's memory and its threads.
  const Memory memory = memory_of(page.pid());
  figures.add("page.renderer_rss", static_cast<double>(memory.renderer_rss) / 1024.0, "MiB");
  figures.add("page.renderer_pss", static_cast<double>(memory.renderer_pss) / 1024.0, "MiB");
  figures.add("page.browser_pss", static_cast<double>(memory.browser_pss) / 1024.0, "MiB");
  if (page.eval("typeof performance.memory") == "\"object\"") {  // chromium's alone
    figures.add("page.js_heap",
                page.eval_number("performance.memory.usedJSHeapSize") / (1024.0 * 1024.0), "MiB");
  }
  figures.add("page.program_memory", page.eval_number("Module.HEAPU8.length") / (1024.0 * 1024.0),
              "MiB");
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  std::vector<bench::Strain> strains{{"plain"}, {"sleep"}};
  bool phone = true;
  std::string browser = "chromium";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--strain" && i + 1 < argc) {
      // "phone", the phone emulated, is this bench's own.
      std::string list = argv[++i];
      phone = false;
      for (std::size_t at; (at = list.find("phone")) != std::string::npos;) {
        phone = true;
        list.erase(at, 5);
      }
      while (list.find(",,") != std::string::npos) list.erase(list.find(",,"), 1);
      if (!list.empty() && list.front() == ',') list.erase(0, 1);
      if (!list.empty() && list.back() == ',') list.pop_back();
      const auto parsed =
          list.empty() ? std::optional<std::vector<bench::Strain>>(std::vector<bench::Strain>{})
                       : bench::parse_strains(list);
      if (!parsed) {
        std::fprintf(stderr, "web_bench: unknown strain in %s\n", argv[i]);
        return 2;
      }
      strains = *parsed;
    } else if (argument == "--browser" && i + 1 < argc) {
      browser = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: web_bench [--runs N] [--strain plain,sleep,phone] "
                   "[--browser chromium|firefox]\n");
      return 2;
    }
  }
  const testing_support::BrowserSetup setup = configured_browser(browser);
  if (!setup.missing.empty()) {
    std::fprintf(stderr, "web_bench: %s\n", setup.missing.c_str());
    return 1;
  }
  bench::Figures figures;
  measure_visits(setup, runs, figures);
  for (const bench::Strain& strain : strains) {
    if (strain.name != "plain" && strain.name != "sleep") continue;
    const std::string query = strain.name == "sleep" ? "TALVIK_WAIT=sleep" : "";
    std::unique_ptr<BrowserSession> page;
    measure_start(setup, strain, query, runs, figures, page);
    if (strain.name == "plain") measure_page(*page, figures);
    measure_sweep(*page, strain, figures);
    measure_idle(*page, strain, figures);
    if (strain.name == "plain") measure_hidden(*page, figures);
    measure_art_page(*page, strain, figures);
    measure_exit_fade(*page, strain, figures);
  }
  if (phone) {
    measure_clicks(setup, figures);
    if (browser != "firefox") measure_phone(setup, figures);
  }
  return 0;
}
