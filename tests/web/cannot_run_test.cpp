// Where the reader cannot run, the page says why in the screen's place, and what to do instead:
// a browser that lacks what the program needs, a folder that lacks a file of the page, a
// program file that is damaged. Where it can do without (its sound, its tune, its icons), it
// runs. In chromium and in firefox.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/temp_folder.h"
#include "testing/browser_session.h"
#include "web/page_goldens.h"

namespace {

using testing_support::BrowserSession;
using testing_support::BrowserSetup;
using testing_support::configured_browser;
namespace fs = std::filesystem;

using web_test::browser_name;
using web_test::eval_once;
using web_test::kEveryBrowser;

// The page's notice: its cause (lacking, missing, damaged, stopped) and its words, or "none".
std::string notice(BrowserSession& page) {
  const std::string json = page.eval(
      "(() => { const n = document.getElementById('cannot-run');"
      " return n.hidden ? 'none' : n.dataset.cause + ': ' + n.innerText.replace(/\\s+/g, ' '); "
      "})()");
  return json.size() >= 2 ? json.substr(1, json.size() - 2) : json;
}

// The notice stands where the screen was, it links the plain version at the entry the address
// named, and the program never started.
void expect_in_the_screens_place(BrowserSession& page) {
  EXPECT_EQ(page.eval("[document.getElementById('screen-box').hidden,"
                      " document.querySelector('#cannot-run a').getAttribute('href'),"
                      " window.talvik?.framesDrawn ?? 0]"),
            "[true,\"faq.html#3.2\",0]");
}

// A copy of the page's folder, to take files out of or spoil.
class PageCopy {
 public:
  PageCopy() { fs::copy(configured_browser().page, folder_.path()); }
  fs::path operator/(const std::string& name) const { return folder_ / name; }
  BrowserSetup setup(const std::string& browser) const {
    BrowserSetup setup = configured_browser(browser);
    setup.page = folder_.path().string();
    return setup;
  }

 private:
  testing_support::TempFolder folder_{"talvik-page"};
};

void skip_unless_driven(const std::string& browser) {
  if (!configured_browser(browser).missing.empty()) {
    GTEST_SKIP() << configured_browser(browser).missing;
  }
}

// What the program needs of the browser, taken away before the page runs; the words that name it.
struct Lack {
  const char* name;
  const char* script;
  const char* words;
};
void PrintTo(const Lack& lack, std::ostream* out) { *out << lack.name; }
const Lack kLacks[] = {
    {"SharedMemory", "delete window.SharedArrayBuffer", "shared memory (SharedArrayBuffer)"},
    {"WebAssembly", "delete window.WebAssembly", "WebAssembly"},
    {"Atomics", "delete window.Atomics", "atomics (Atomics)"},
    {"Workers", "delete window.Worker", "workers (Worker)"},
    {"SharedMemoryAndWorkers", "delete window.SharedArrayBuffer; delete window.Worker",
     "shared memory (SharedArrayBuffer) and workers (Worker)"},
};

class BrowserLacks : public ::testing::TestWithParam<std::tuple<std::string, Lack>> {};

// The notice names what is missing, offers the plain version and another browser, and is in the
// accessibility tree; the program's files are never asked for.
TEST_P(BrowserLacks, TheNoticeSaysWhatAndOffersThePlainVersion) {
  const auto& [browser, lack] = GetParam();
  skip_unless_driven(browser);
  BrowserSession page(configured_browser(browser));
  page.command(std::string("script ") + lack.script);
  page.open("#3.2");
  const std::string words = lack.words;
  EXPECT_EQ(notice(page),
            "lacking: The reader cannot run in this browser This browser does not give the page "
            "what the reader needs: " +
                words +
                ". You can read the FAQ as plain text instead, or open this page in a "
                "browser that has " +
                words + ".");
  expect_in_the_screens_place(page);
  EXPECT_EQ(page.command("responses").find("talvik.wasm"), std::string::npos);
  if (browser == "chromium") {
    // Puppeteer reads the accessibility tree through chromium's DevTools protocol alone.
    const std::string tree = page.command("accessibility");
    EXPECT_NE(tree.find("\"The reader cannot run in this browser\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("what the reader needs: " + words + ".\""), std::string::npos) << tree;
  }
}

INSTANTIATE_TEST_SUITE_P(, BrowserLacks,
                         ::testing::Combine(::testing::ValuesIn(kEveryBrowser),
                                            ::testing::ValuesIn(kLacks)),
                         [](const auto& param_info) {
                           return std::string(std::get<0>(param_info.param)) + "_" +
                                  std::get<1>(param_info.param).name;
                         });

// The files of the page's folder without which the reader cannot start: the page's modules (all
// but the audio worklet's, without which it runs silently) and the program's three.
std::vector<std::string> needed_files() {
  std::vector<std::string> files;
  std::istringstream list(TALVIK_PAGE_FILES);
  for (std::string name; std::getline(list, name, '|');) {
    const bool script = name.size() > 3 && name.substr(name.size() - 3) == ".js";
    if ((script && name != "ring_player.js") || name == "talvik.wasm") files.push_back(name);
  }
  return files;
}

// A name for ctest: main_js.
std::string test_name(const std::string& file) {
  std::string name = file;
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return name;
}

class FolderLacks : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {};

// Each file the reader needs, taken out of the folder in turn: the notice names it and says to
// build again or copy the whole folder.
TEST_P(FolderLacks, TheNoticeNamesTheFile) {
  const auto& [browser, file] = GetParam();
  skip_unless_driven(browser);
  PageCopy copy;
  fs::remove(copy / file);
  BrowserSession page(copy.setup(browser));
  page.open("#3.2");
  EXPECT_EQ(notice(page),
            "missing: The reader cannot start: its folder is incomplete The page's folder lacks "
            "a file the reader needs: " +
                file +
                " (the server answers 404). Build the page again, or copy the whole folder of "
                "the page to the server, every file in it. Meanwhile you can read the FAQ as "
                "plain text.");
  expect_in_the_screens_place(page);
}

INSTANTIATE_TEST_SUITE_P(chromium, FolderLacks,
                         ::testing::Combine(::testing::Values(std::string("chromium")),
                                            ::testing::ValuesIn(needed_files())),
                         [](const auto& param_info) {
                           return test_name(std::get<1>(param_info.param));
                         });
// Firefox, for each way a file goes missing: the entry module, a module it imports, the
// program's script, its threads' script and its WebAssembly.
INSTANTIATE_TEST_SUITE_P(
    firefox, FolderLacks,
    ::testing::Combine(::testing::Values(std::string("firefox")),
                       ::testing::ValuesIn(std::vector<std::string>{
                           "main.js", "sound.js", "talvik.js", "talvik.worker.js", "talvik.wasm"})),
    [](const auto& param_info) { return test_name(std::get<1>(param_info.param)); });

// On a host that cannot send the isolation headers the page's worker is needed too: without it
// the notice names it, instead of the headers the host cannot send.
class PlainHostLacks : public ::testing::TestWithParam<std::string> {};

TEST_P(PlainHostLacks, TheNoticeNamesTheWorker) {
  const std::string browser = GetParam();
  skip_unless_driven(browser);
  PageCopy copy;
  fs::remove(copy / "service_worker.js");
  BrowserSession page(copy.setup(browser));
  page.command("plain-server");
  page.open("#3.2");
  EXPECT_EQ(notice(page),
            "missing: The reader cannot start: its folder is incomplete The page's folder lacks "
            "a file the reader needs: service_worker.js (the server answers 404). Build the page "
            "again, or copy the whole folder of the page to the server, every file in it. "
            "Meanwhile you can read the FAQ as plain text.");
  expect_in_the_screens_place(page);
}

INSTANTIATE_TEST_SUITE_P(, PlainHostLacks, ::testing::ValuesIn(kEveryBrowser), browser_name);

class Damaged : public ::testing::TestWithParam<std::string> {};

// A program file that is there but spoilt (cut short, or junk): the program aborts while it
// starts, and the notice names the file instead of the screen standing black.
TEST_P(Damaged, TheNoticeNamesTheDamagedFile) {
  const std::string browser = GetParam();
  skip_unless_driven(browser);
  struct Spoilt {
    const char* file;
    std::size_t kept;  // bytes of it kept; the rest replaced by nothing, or by junk
    bool junk;
  };
  for (const Spoilt spoilt : {Spoilt{"talvik.wasm", 0, true}, Spoilt{"talvik.wasm", 40000, false},
                              Spoilt{"talvik.js", 20000, false}}) {
    SCOPED_TRACE(std::string(spoilt.file) + " " + std::to_string(spoilt.kept));
    PageCopy copy;
    fs::resize_file(copy / spoilt.file, spoilt.kept);
    if (spoilt.junk) std::ofstream(copy / spoilt.file, std::ios::binary) << "not WebAssembly";
    BrowserSession page(copy.setup(browser));
    page.open("#3.2");
    const std::string said = notice(page);
    EXPECT_EQ(said.rfind(std::string("damaged: The reader cannot start: its program is damaged "
                                     "The page's ") +
                             spoilt.file + " is damaged, or comes from another build",
                         0),
              0u)
        << said;
    EXPECT_NE(said.find("copy the whole folder"), std::string::npos) << said;
    expect_in_the_screens_place(page);
  }
}

INSTANTIATE_TEST_SUITE_P(, Damaged, ::testing::ValuesIn(kEveryBrowser), browser_name);

class DoesWithout : public ::testing::TestWithParam<std::string> {};

// Without the files it can do without, and in a browser with no audio worklet, the reader runs;
// without the worklet's script, or a worklet at all, the bar says it runs without sound.
TEST_P(DoesWithout, TheReaderRunsWithoutItsSoundTuneIconsAndPlainVersion) {
  const std::string browser = GetParam();
  skip_unless_driven(browser);
  PageCopy copy;
  for (const char* file : {"ring_player.js", "TALVIK.DAT", "talvik_192.png", "talvik_512.png",
                           "manifest.webmanifest", "faq.html"}) {
    fs::remove(copy / file);
  }
  BrowserSession page(copy.setup(browser));
  page.open();
  EXPECT_EQ(notice(page), "none");
  EXPECT_EQ(page.eval("talvik.framesDrawn > 0"), "true");
  // The worklet's script is refused a moment after the first frame: the line follows it.
  EXPECT_EQ(
      eval_once(page, "document.getElementById('silent').innerText",
                "\"The page's ring_player.js does not load: the reader runs without sound.\""),
      "\"The page's ring_player.js does not load: the reader runs without sound.\"");

  BrowserSession silent(configured_browser(browser));
  silent.command("script delete window.AudioWorkletNode");
  silent.open();
  EXPECT_EQ(notice(silent), "none");
  EXPECT_EQ(silent.eval("talvik.framesDrawn > 0"), "true");
  EXPECT_EQ(silent.eval("document.getElementById('silent').innerText.replace(/\\s+/g, ' ')"),
            "\"This browser gives the page no audio worklet (AudioWorklet): the reader runs "
            "without sound.\"");
}

INSTANTIATE_TEST_SUITE_P(, DoesWithout, ::testing::ValuesIn(kEveryBrowser), browser_name);

}  // namespace
