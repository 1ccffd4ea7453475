// The reader in a browser tab: the page built by emscripten, served with its isolation headers,
// in headless chromium. Screens are read back from the page as cells and compared with the
// goldens of the terminal and the window, the canvas with the rasteriser's picture of the same
// cells, and the sound the page played with libxmp's native render of the tune.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/raster/rasteriser.h"
#include "e2e/e2e_support.h"
#include "reader/document_html.h"
#include "reader/document_text.h"
#include "support/screen_dump.h"
#include "support/screen_golden.h"
#include "support/temp_folder.h"
#include "testing/browser_session.h"
#include "testing/proc_stats.h"
#include "testing/xvfb_server.h"
#include "web/page_goldens.h"

namespace {

using namespace std::chrono_literals;
using testing_support::BrowserSession;
using testing_support::configured_browser;
using testing_support::ShownFrame;
using web_test::kGoldenClock;
using web_test::masked;
using web_test::shows_golden;

constexpr int kRate = 44100;

// The first pixel where the canvas differs from the rasteriser's picture of the same frame, or
// empty when none does.
std::string canvas_difference(const ShownFrame& shown, const std::vector<std::uint8_t>& rgba) {
  using console::raster::kScreenHeight;
  using console::raster::kScreenWidth;
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  console::raster::rasterise(shown.frame(), {shown.blink_phase, shown.cursor_phase}, expected);
  if (rgba.size() != expected.size() * 4) return "the canvas has " + std::to_string(rgba.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::uint32_t want = expected[i];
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

// The page comes to show the golden screen; its cells then match the goldens and its canvas the
// rasteriser's picture of them.
void expect_screen(BrowserSession& page, const std::string& name, bool mask_prompt) {
  const auto seen = page.wait_frame(
      [&](const ShownFrame& shown) { return shows_golden(shown, name, mask_prompt); }, 10s);
  ASSERT_TRUE(seen) << "no frame";
  std::vector<std::uint8_t> pixels;
  const std::optional<ShownFrame> shown = page.frame(&pixels);
  ASSERT_TRUE(shown);
  SCOPED_TRACE(name);
  testing_support::expect_screen_golden(name, masked(shown->cells, mask_prompt));
  EXPECT_EQ(canvas_difference(*shown, pixels), "");
}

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

class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!configured_browser().missing.empty()) GTEST_SKIP() << configured_browser().missing;
  }

  // The browser, started at the first use.
  BrowserSession& page() {
    if (!page_) page_ = std::make_unique<BrowserSession>(configured_browser());
    return *page_;
  }

  std::unique_ptr<BrowserSession> page_;
};

// Title, Enter, 3, 2, Enter, Esc, E: the same run and the same goldens as in the terminal and
// the window; the canvas is the window's picture of each screen, pixel for pixel.
TEST_F(Browser, TypicalRun) {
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
TEST_F(Browser, CursorKeysMoveTheMenus) {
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

// A response the browser received from the network (not from a cache), whichever of the page's
// targets (the page, its threads, its service worker) asked for it.
struct NetworkResponse {
  std::string path;  // of the address, "/talvik.js"
  int status = 0;
  long bytes = 0;  // headers and body, as they came over the wire
  std::string target;
};

std::vector<NetworkResponse> network_responses(BrowserSession& page) {
  static const std::regex kOne(
      R"re(\{"path":"([^"]*)","status":(\d+),"bytes":(\d+),"target":"([^"]*)"\})re");
  const std::string json = page.command("responses");
  std::vector<NetworkResponse> found;
  for (std::sregex_iterator it(json.begin(), json.end(), kOne), end; it != end; ++it) {
    // The page is opened as its folder.
    const std::string path = (*it)[1] == "/" ? "/index.html" : (*it)[1].str();
    found.push_back({path, std::stoi((*it)[2]), std::stol((*it)[3]), (*it)[4]});
  }
  return found;
}

// How many times each file was fetched, "/talvik.js 1, ..." in the order of the first.
std::string fetch_counts(const std::vector<NetworkResponse>& responses) {
  std::vector<std::pair<std::string, int>> counts;
  for (const NetworkResponse& response : responses) {
    auto at = std::find_if(counts.begin(), counts.end(),
                           [&](const auto& count) { return count.first == response.path; });
    if (at == counts.end())
      counts.emplace_back(response.path, 1);
    else
      ++at->second;
  }
  std::string text;
  for (const auto& [path, count] : counts) {
    text += (text.empty() ? "" : ", ") + path + " " + std::to_string(count);
  }
  return text;
}

// The files of a page's folder, "/index.html ..." sorted.
std::set<std::string> folder_files(const std::filesystem::path& folder) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files.insert("/" + entry.path().filename().string());
  }
  return files;
}

std::set<std::string> paths_of(const std::vector<NetworkResponse>& responses) {
  std::set<std::string> paths;
  for (const NetworkResponse& response : responses) paths.insert(response.path);
  return paths;
}

// The page's service worker has kept the page's files and serves the page.
constexpr const char* kWorkerServes =
    "navigator.serviceWorker.ready"
    ".then(() => navigator.serviceWorker.controller || new Promise((resolve) =>"
    " navigator.serviceWorker.addEventListener('controllerchange', resolve)))"
    ".then(() => true)";

// The files the page's service worker keeps, by their caches' names.
constexpr const char* kKeptFiles =
    "caches.keys().then((names) => Promise.all(names.map(async (name) =>"
    " [name.replace(/.* /, ''), ...(await (await caches.open(name)).keys())"
    ".map((request) => new URL(request.url).pathname).sort()].join(' '))))";

std::string kept_files(const std::set<std::string>& files, const std::string& version) {
  std::string text = "[\"" + version;
  for (const std::string& file : files) {
    if (file != "/service_worker.js") text += " " + file;
  }
  return text + "\"]";
}

// The version the page's folder holds its worker at.
std::string worker_version(const std::filesystem::path& folder) {
  static const std::regex kVersion("const VERSION = '([0-9a-f]+)';");
  const std::string worker =
      testing_support::read_text_file((folder / "service_worker.js").string());
  std::smatch match;
  return std::regex_search(worker, match, kVersion) ? match[1].str() : "";
}

// On a plain static server (Python's, which sends no isolation headers and compresses nothing)
// the page loads itself again once, through its service worker, and runs; on one that sends the
// headers it runs at once. Either way the worker then keeps every file of the page, and with the
// server stopped, a reload shows the title again. No file is fetched twice.
TEST_F(Browser, AnyStaticHostRunsThePageWhichThenRunsOffline) {
  struct Host {
    const char* name;
    const char* option;  // for the driver, before `open`
    int loads;
  };
  const Host hosts[] = {
      {"a plain static server", "plain-server", 2},
      {"a server sending the two headers", nullptr, 1},
  };
  const std::set<std::string> files = folder_files(configured_browser().page);
  for (const Host& host : hosts) {
    SCOPED_TRACE(host.name);
    BrowserSession session(configured_browser());
    if (host.option != nullptr) session.command(host.option);
    session.open();
    expect_screen(session, "e2e_title", true);
    EXPECT_EQ(session.eval("crossOriginIsolated"), "true");
    EXPECT_EQ(session.command("loads"), std::to_string(host.loads));
    ASSERT_EQ(session.eval(kWorkerServes), "true");
    EXPECT_EQ(session.eval(kKeptFiles),
              kept_files(files, worker_version(configured_browser().page)));
    const std::vector<NetworkResponse> visit = network_responses(session);
    EXPECT_EQ(paths_of(visit), files);
    EXPECT_EQ(visit.size(), files.size()) << fetch_counts(visit);

    session.command("stop-server");
    session.command("reload");
    expect_screen(session, "e2e_title", true);
    EXPECT_EQ(session.command("loads"), std::to_string(host.loads + 1));
  }
}

// Where the worker cannot help, the page says which headers it needs, and loads itself no more
// than once: in a browser without service workers at once, and where the worker's answers do not
// reach the page after the one time it loads itself again.
TEST_F(Browser, WhereItsWorkerCannotIsolateThePageItSaysWhatItNeeds) {
  struct Case {
    const char* name;
    const char* option;
    int loads;
  };
  const Case cases[] = {
      {"no service workers", "no-service-worker", 1},
      {"the worker bypassed", "bypass-service-worker", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrowserSession session(configured_browser());
    session.command("no-isolation");
    session.command(c.option);
    session.open();
    EXPECT_EQ(session.eval("document.getElementById('unisolated').hidden"), "false");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(session.command("loads"), std::to_string(c.loads));
    EXPECT_EQ(session.eval("talvik.framesDrawn"), "0");
  }
}

// A link with a fragment and a query on a plain static server: the page keeps both through the
// time it loads itself again.
TEST_F(Browser, LoadingItselfAgainThePageKeepsItsAddress) {
  page().command("plain-server");
  page().open("WINDIR=C%3A%5CWINDOWS#3.2");
  EXPECT_EQ(page().command("loads"), "2");
  const std::string address = page().eval("location.href");
  EXPECT_NE(address.find("/?WINDIR=C%3A%5CWINDOWS#3.2\""), std::string::npos) << address;
  const auto warned =
      page().wait_frame([](const ShownFrame& f) { return e2e::prompt_shown(f.cells); }, 10s);
  ASSERT_TRUE(warned);
  EXPECT_EQ(testing_support::row_text(warned->cells, 1).substr(0, 42),
            "Sound will not be played while in Windows.");
}

// A first visit, on the server that compresses: every file of the page comes over the wire once,
// the threads' and the worker's fetches counted, in at most 320 KB; a second visit takes them all
// from the worker.
TEST_F(Browser, AFirstVisitFetchesEveryFileOnceInAtMost320KB) {
  page().open();
  expect_screen(page(), "e2e_title", true);
  ASSERT_EQ(page().eval(kWorkerServes), "true");
  const std::vector<NetworkResponse> first = network_responses(page());
  EXPECT_EQ(paths_of(first), folder_files(configured_browser().page));
  EXPECT_EQ(first.size(), paths_of(first).size()) << fetch_counts(first);
  long bytes = 0;
  for (const NetworkResponse& response : first) {
    EXPECT_EQ(response.status, 200) << response.path;
    bytes += response.bytes;
  }
  EXPECT_LE(bytes, 320'000) << fetch_counts(first);

  page().command("reload");
  expect_screen(page(), "e2e_title", true);
  const std::vector<NetworkResponse> both = network_responses(page());
  const std::vector<NetworkResponse> second(
      both.begin() + static_cast<std::ptrdiff_t>(first.size()), both.end());
  for (const NetworkResponse& response : second) {
    EXPECT_EQ(response.path, "/service_worker.js") << "fetched again on a second visit";
  }
}

// The manifest makes the page installable, as chromium judges it; its fields are the page's,
// and its icons are the PNGs of the sizes it names.
TEST_F(Browser, TheManifestMakesThePageInstallable) {
  page().open();
  const std::string found = page().command("installability");
  EXPECT_NE(found.find("\"errors\":[],\"installability\":[]"), std::string::npos) << found;
  EXPECT_EQ(page().eval("fetch('manifest.webmanifest').then((r) => r.json()).then((m) =>"
                        " [m.name, m.short_name, m.start_url, m.scope, m.display,"
                        " m.background_color, m.theme_color].join(' '))"),
            "\"TALVIK TALVIK ./ ./ standalone #000000 #000000\"");
  // Each icon: its bytes begin as a PNG's, and the browser decodes it at the size named.
  EXPECT_EQ(page().eval("fetch('manifest.webmanifest').then((r) => r.json()).then((m) =>"
                        " Promise.all(m.icons.map(async (icon) => {"
                        " const blob = await (await fetch(icon.src)).blob();"
                        " const head = new Uint8Array(await blob.slice(0, 8).arrayBuffer());"
                        " const png = head.join() === '137,80,78,71,13,10,26,10';"
                        " const image = await createImageBitmap(blob);"
                        " return `${icon.src} ${icon.type} ${icon.sizes} ${png ? 'PNG' : 'not PNG'}"
                        " ${image.width}x${image.height}`; })))"),
            "[\"talvik_192.png image/png 192x192 PNG 192x192\","
            "\"talvik_512.png image/png 512x512 PNG 512x512\","
            "\"talvik_padded_512.png image/png 512x512 PNG 512x512\"]");
}

std::string base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = group << 8 | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      text += k <= n ? kDigits[group >> (18 - 6 * k) & 63] : '=';
    }
  }
  return text;
}

// The tab's icon and the home screen's are written into the page (a file of their own would be
// fetched once more by the browser on a first visit): each must be the icon tool's.
TEST(Page, TheTabsIconIsTheProgramsIcon) {
  const std::string page = testing_support::read_text_file(TALVIK_WEB_SOURCE "/index.html");
  for (const char* name : {"talvik_48.png", "talvik_padded_180.png"}) {
    const std::string icon =
        "href=\"data:image/png;base64," +
        base64(testing_support::read_text_file(std::string(TALVIK_ICON_DIR "/") + name)) + "\"";
    EXPECT_NE(page.find(icon), std::string::npos)
        << "web/index.html's icon is not data/icons/" << name
        << ": write it in again as data:image/png;base64,$(base64 -w0 data/icons/" << name << ")";
  }
}

// A new build is a new version of the worker, which replaces the last one's files: the next
// visit picks it up, keeps the new files only, and serves them.
TEST_F(Browser, ANewBuildReplacesTheFilesKept) {
  testing_support::TempFolder folder("talvik-page");
  std::filesystem::copy(configured_browser().page, folder.path());
  testing_support::BrowserSetup setup = configured_browser();
  setup.page = folder.path().string();
  BrowserSession session(setup);
  session.command("plain-server");
  session.open();
  ASSERT_EQ(session.eval(kWorkerServes), "true");
  const std::string before = worker_version(folder.path());

  {
    std::ofstream faq(folder / "faq.html", std::ios::app);
    faq << "<!-- a new build -->\n";
  }
  const std::string write_worker =
      std::string(TALVIK_CMAKE) + " -DPAGE_DIR=" + folder.path().string() +
      " '-DFILES=" TALVIK_PAGE_FILES "' -DTEMPLATE=" TALVIK_PAGE_WORKER_TEMPLATE
      " -P " TALVIK_PAGE_WORKER_SCRIPT;
  ASSERT_EQ(std::system(write_worker.c_str()), 0) << write_worker;
  const std::string after = worker_version(folder.path());
  ASSERT_NE(after, before);

  session.command("reload");
  EXPECT_EQ(session.eval("navigator.serviceWorker.getRegistration().then((r) => r.update())"
                         ".then(() => new Promise((resolve) => {"
                         " const look = () => caches.keys().then((names) =>"
                         " names.length === 1 && names[0].endsWith(' " +
                         after +
                         "')"
                         " ? resolve(true) : setTimeout(look, 50)); look(); }))"),
            "true");
  EXPECT_EQ(session.eval(kKeptFiles), kept_files(folder_files(folder.path()), after));
  EXPECT_EQ(session.eval("fetch('faq.html').then((r) => r.text()).then((t) =>"
                         " t.endsWith('<!-- a new build -->\\n'))"),
            "true");
  session.command("reload");
  expect_screen(session, "e2e_title", true);
}

// The bar under the screen links the FAQ as plain text, which the page's folder holds as the
// document's HTML makes it, served as HTML.
TEST_F(Browser, TheBarLinksTheFaqAsPlainText) {
  page().open();
  EXPECT_EQ(page().eval("document.querySelector('#bar a[href=\"faq.html\"]')?.textContent"),
            "\"Read as plain text\"");
  EXPECT_EQ(
      page().eval("fetch('faq.html').then(r => r.status + ' ' + r.headers.get('content-type'))"),
      "\"200 text/html; charset=utf-8\"");
  EXPECT_EQ(testing_support::read_text_file(configured_browser().page + "/faq.html"),
            reader::document_html(reader::lay_out_document()));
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

// Where the canvas lies in the viewport (CSS pixels), and how the page scaled it.
struct Fit {
  double left = 0, top = 0, width = 0, height = 0, view_width = 0, view_height = 0, ratio = 1;
  double scale = 0;  // device pixels a picture pixel
  bool crisp = false;
  std::string arrangement;  // of the keys and the bar: under, beside, compact
};

Fit fit_of(BrowserSession& page) {
  std::istringstream in(page.eval(
      "(() => { const r = document.getElementById('screen').getBoundingClientRect(); const f = "
      "talvik.fit; return [r.left, r.top, r.width, r.height, innerWidth, innerHeight, f.ratio, "
      "f.scale, f.crisp ? 1 : 0, f.arrangement].join(' '); })()"));
  char quote = 0;
  Fit fit;
  in >> quote >> fit.left >> fit.top >> fit.width >> fit.height >> fit.view_width >>
      fit.view_height >> fit.ratio >> fit.scale >> fit.crisp >> fit.arrangement;
  if (!fit.arrangement.empty() && fit.arrangement.back() == '"') fit.arrangement.pop_back();
  return fit;
}

// The whole screen in view, at least 90 % of the viewport's limiting width or height; crisp (a
// whole number of device pixels a picture pixel) exactly when a whole number comes within 10 %
// of the largest scale that fits.
void expect_fits(const Fit& fit, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_GE(fit.left, 0);
  EXPECT_GE(fit.top, 0);
  EXPECT_LE(fit.left + fit.width, fit.view_width + 0.01);
  EXPECT_LE(fit.top + fit.height, fit.view_height + 0.01);
  EXPECT_GE(std::max(fit.width / fit.view_width, fit.height / fit.view_height), 0.9)
      << fit.width << " x " << fit.height << " in " << fit.view_width << " x " << fit.view_height;
  EXPECT_NEAR(fit.width * fit.ratio, 720 * fit.scale, 0.6);
  EXPECT_NEAR(fit.width / fit.height, 720.0 / 400.0, 0.01);
  const double whole_window =
      std::min(fit.view_width * fit.ratio / 720, fit.view_height * fit.ratio / 400);
  if (fit.crisp) {
    EXPECT_EQ(fit.scale, std::floor(fit.scale));
  } else {
    EXPECT_LT(std::floor(fit.scale), 0.9 * whole_window) << "a crisp scale came within 10 %";
  }
}

// From a 320-pixel phone to a 4K monitor, upright and on its side, devicePixelRatio counted.
TEST_F(Browser, TheWholeScreenFitsFromAPhoneToA4kMonitor) {
  struct Size {
    int width, height;
    double ratio;
    const char* crisp;  // "crisp", "fractional", or "" for either
  };
  {
    BrowserSession phone(configured_browser());
    phone.command("phone 390 844 3");
    phone.open();
    const Size phones[] = {
        {390, 844, 3, "fractional"},  // 1170 device pixels across: 1.625 a picture pixel
        {844, 390, 3, ""},           {320, 568, 2, ""},     {568, 320, 2, ""},
        {412, 915, 2.625, ""},       {915, 412, 2.625, ""}, {768, 1024, 2, ""},
    };
    for (const Size& size : phones) {
      phone.command("resize " + std::to_string(size.width) + " " + std::to_string(size.height) +
                    " " + std::to_string(size.ratio));
      std::this_thread::sleep_for(200ms);
      const Fit fit = fit_of(phone);
      const std::string what = "phone " + std::to_string(size.width) + "x" +
                               std::to_string(size.height) + " at " + std::to_string(size.ratio);
      expect_fits(fit, what);
      if (std::string(size.crisp) == "fractional") {
        EXPECT_FALSE(fit.crisp) << what;
      }
      // On its side, the keys go beside the screen, the bar too where there is room.
      EXPECT_EQ(fit.arrangement == "under", size.width < size.height) << what << fit.arrangement;
    }
  }
  BrowserSession desktop(configured_browser());
  desktop.open();
  const Size desktops[] = {
      {1500, 900, 1, "crisp"},                                                      // twice
      {1280, 800, 1, "fractional"},                                                 // 1.78
      {1366, 768, 1, "fractional"},                                                 // 1.8
      {1920, 1080, 1, ""},          {2560, 1440, 1, ""}, {3840, 2160, 1, "crisp"},  // five times
      {1920, 1080, 2, ""},  // a 4K monitor at 200 %
      {1280, 720, 1.5, ""},
  };
  for (const Size& size : desktops) {
    desktop.command("resize " + std::to_string(size.width) + " " + std::to_string(size.height) +
                    " " + std::to_string(size.ratio));
    std::this_thread::sleep_for(200ms);
    const Fit fit = fit_of(desktop);
    const std::string what = "desktop " + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + " at " + std::to_string(size.ratio);
    expect_fits(fit, what);
    if (std::string(size.crisp) == "crisp") {
      EXPECT_TRUE(fit.crisp) << what;
    } else if (std::string(size.crisp) == "fractional") {
      EXPECT_FALSE(fit.crisp) << what;
    }
  }
  EXPECT_EQ(desktop.eval("document.getElementById('keypad').hidden"), "true")
      << "on-screen keys without a touch screen";
}

// On a phone (touch, DPR 3), upright and on its side: taps go from the title to section 3 and
// entry 3.2 and back to its menu, and the on-screen Esc back to the main menu, the screens those
// of the keys. The on-screen keys are big enough for a finger and named for a screen reader; the
// notice says to tap; the page waits without spinning.
TEST_F(Browser, TapsOnAPhoneWalkTheMenusAndTheOnScreenKeysGoBack) {
  for (const char* size : {"390 844", "844 390"}) {
    SCOPED_TRACE(size);
    BrowserSession phone(configured_browser());
    phone.command(std::string("clock ") + kGoldenClock);
    phone.command(std::string("phone ") + size + " 3");
    phone.open();
    expect_screen(phone, "e2e_title", true);
    expect_fits(fit_of(phone), size);
    EXPECT_EQ(phone.eval("document.getElementById('notice').textContent"),
              "\"Tap the screen to hear the music.\"");
    EXPECT_EQ(phone.eval("document.getElementById('sleep').checked"), "true");
    EXPECT_EQ(phone.eval("[...document.querySelectorAll('#keypad button[data-key]')].map(b => "
                         "b.getAttribute('aria-label') + ':' + (b.offsetWidth >= 44 && "
                         "b.offsetHeight >= 44)).join(' ')"),
              "\"Esc (Escape):true Up:true Down:true Enter:true\"");
    EXPECT_EQ(
        phone.eval("getComputedStyle(document.getElementById('screen-box')).touchAction + ' ' "
                   "+ getComputedStyle(document.documentElement).overscrollBehaviorY"),
        "\"pinch-zoom none\"")
        << "one finger may scroll or reload over the screen, or two not zoom it";
    // A double tap goes on once: the second tap finds the prompt's answer given already.
    phone.command("tap-cell 40 12 2");
    expect_screen(phone, "menu_main", false);
    std::this_thread::sleep_for(300ms);
    expect_screen(phone, "menu_main", false);
    phone.command("tap-cell 20 10");
    expect_screen(phone, "menu_section_3", false);
    phone.command("tap-cell 30 14");
    expect_screen(phone, "e2e_entry_3_2", true);
    phone.command("tap-cell 70 20");
    expect_screen(phone, "e2e_section_3_item_2", false);
    phone.command("tap #keypad button[data-key=Escape]");
    expect_screen(phone, "e2e_main_item_3", false);
    phone.command("tap #keypad button[data-key=ArrowDown]");
    phone.command("tap #keypad button[data-key=Enter]");
    expect_screen(phone, "menu_section_4", false);
  }
}

// With a mouse: a click continues at the title, chooses items, the right button goes back, the
// wheel moves the highlight; a click outside the menu's box does nothing. No on-screen keys.
TEST_F(Browser, MouseClicksAndTheWheelOnTheDesktop) {
  page().command(std::string("clock ") + kGoldenClock);
  page().open();
  expect_screen(page(), "e2e_title", true);
  EXPECT_EQ(page().eval("document.getElementById('keypad').hidden"), "true");
  EXPECT_EQ(page().eval("document.getElementById('notice').textContent"),
            "\"Press a key to hear the music.\"");
  page().command("click-cell 1 1");
  expect_screen(page(), "menu_main", false);
  page().command("click-cell 60 10");  // outside the box
  page().command("click-cell 45 10");  // section 3, its last cell
  expect_screen(page(), "menu_section_3", false);
  page().command("click-cell 40 20 right");
  expect_screen(page(), "e2e_main_item_3", false);
  page().command("wheel-cell 60 10 100");
  page().command("wheel-cell 60 10 100");
  page().command("wheel-cell 60 10 -100");
  page().press({"Enter"});
  expect_screen(page(), "menu_section_4", false);
  page().command("click-cell 7 21");  // Back
  ASSERT_TRUE(page().wait_frame(
      [](const ShownFrame& f) { return f.cells.at(50, 14).character == 0xB0; }, 5s));
  page().command("click-cell 20 17");  // Exit
  EXPECT_EQ(page().wait_status(10s), 0);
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
