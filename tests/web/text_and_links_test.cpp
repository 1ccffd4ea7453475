// The page for everyone: links into the document (#3.2) that the reader reaches by its ordinary
// path, the address and the tab's title that follow the reader, the screen as text over the
// canvas (the accessibility tree, the browser's find, a selection and its copy, at any size), the
// live region, and Tab among the page's controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "reader/document_text.h"
#include "support/e2e_support.h"
#include "support/screen_dump.h"
#include "support/screen_golden.h"
#include "testing/browser_session.h"
#include "testing/proc_stats.h"
#include "web/page_goldens.h"

namespace {

using namespace std::chrono_literals;
using testing_support::BrowserSession;
using testing_support::configured_browser;
using testing_support::ShownFrame;
using web_test::kGoldenClock;
using web_test::masked;
using web_test::shows_golden;

// A JSON string of plain text, as `eval` answers it.
std::string json(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '\n') {
      out += "\\n";
    } else {
      if (ch == '"' || ch == '\\') out += '\\';
      out += ch;
    }
  }
  return out + '"';
}

// A script for eval, which takes one line.
std::string one_line(std::string script) {
  std::replace(script.begin(), script.end(), '\n', ' ');
  return script;
}

// The page comes to show the golden screen, cell for cell.
void expect_screen(BrowserSession& page, const std::string& name, bool mask_prompt,
                   std::chrono::milliseconds timeout = 10s) {
  const auto seen = page.wait_frame(
      [&](const ShownFrame& shown) { return shows_golden(shown, name, mask_prompt); }, timeout);
  ASSERT_TRUE(seen) << "no frame";
  SCOPED_TRACE(name);
  testing_support::expect_screen_golden(name, masked(seen->cells, mask_prompt));
}

// An expression's JSON once it is `wanted` (within a few seconds), or as it is then.
std::string eval_once(BrowserSession& page, const std::string& expression,
                      const std::string& wanted) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  std::string value = page.eval(expression);
  while (value != wanted && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    value = page.eval(expression);
  }
  return value;
}

// What the address and the tab's title say, for eval.
constexpr const char* kPlace = "location.hash + ' ' + document.title";

// The page in chromium; in every browser the page is tested in, for LinksInEveryBrowser's tests.
class PageForEveryone : public ::testing::Test {
 protected:
  virtual std::string browser() const { return "chromium"; }

  void SetUp() override {
    if (!configured_browser(browser()).missing.empty()) {
      GTEST_SKIP() << configured_browser(browser()).missing;
    }
  }

  // A page opened at `address` ("#3.2"), on the goldens' clock.
  std::unique_ptr<BrowserSession> open(const std::string& address) const {
    auto page = std::make_unique<BrowserSession>(configured_browser(browser()));
    page->command(std::string("clock ") + kGoldenClock);
    page->open(address);
    return page;
  }
};

class LinksInEveryBrowser : public PageForEveryone,
                            public ::testing::WithParamInterface<std::string> {
 protected:
  std::string browser() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(, LinksInEveryBrowser, ::testing::ValuesIn(web_test::kEveryBrowser),
                         web_test::browser_name);

// An address with a place opens it by the keys a user would press; the address and the title
// then name it. One that names no place the document has stays at the title screen, and the
// address is the bare page's again.
TEST_P(LinksInEveryBrowser, AnAddressOpensItsPlaceByTheOrdinaryPath) {
  struct Case {
    const char* address;
    const char* golden;
    bool mask_prompt;
    std::chrono::milliseconds timeout;
    const char* place;  // as kPlace reads it
  };
  const Case cases[] = {
      {"#3.2", "e2e_entry_3_2", true, 10s,
       "\"#3.2 TALVIK — 3.2 Sega Master System and Game Gear Roms\""},
      {"#3", "menu_section_3", false, 10s, "\"#3 TALVIK — 3 Formats of Different Emulator Roms\""},
      // The art page's picture rises for eight seconds before its prompt.
      {"#8.2", "e2e_art_prompt", true, 20s, "\"#8.2 TALVIK — 8.2 Kewl Ascii Art\""},
      {"#9.1", "e2e_title", true, 10s, "\" TALVIK\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    auto page = open(c.address);
    expect_screen(*page, c.golden, c.mask_prompt, c.timeout);
    EXPECT_EQ(eval_once(*page, kPlace, c.place), c.place);
  }
}

// As the reader moves by keys, the address and the title follow it (history.replaceState: no
// entry of its own for each place); an address changed meanwhile is followed from the menus, and
// on an open page once the user has closed it.
TEST_P(LinksInEveryBrowser, TheAddressAndTheTitleFollowTheReader) {
  auto page = open("#3.2");
  expect_screen(*page, "e2e_entry_3_2", true);
  const std::string entries = page->eval("history.length");
  page->press({"Enter", "Escape", "Digit4", "Digit1"});
  expect_screen(*page, "e2e_page_4_1", true);
  const std::string at_4_1 = "\"#4.1 TALVIK — 4.1 PlayStation, Saturn, and Nintendo 64 Emulators\"";
  EXPECT_EQ(eval_once(*page, kPlace, at_4_1), at_4_1);
  EXPECT_TRUE(page->eval("location.href").ends_with("/#4.1\"")) << page->eval("location.href");
  page->press({"Enter", "Escape"});
  EXPECT_EQ(eval_once(*page, kPlace, "\" TALVIK\""), "\" TALVIK\"");
  EXPECT_FALSE(page->eval("location.href").ends_with("#\""));
  EXPECT_EQ(page->eval("history.length"), entries);

  const std::string at_5_2 = "document.title.startsWith('TALVIK — 5.2 ')";
  page->eval("location.hash = '#5.2'");
  EXPECT_EQ(eval_once(*page, at_5_2, "true"), "true");
  EXPECT_EQ(page->eval("location.hash"), "\"#5.2\"");
  // 5.2 has two pages; the reader stays on them until the user has pressed Enter twice.
  page->eval("location.hash = '#1'");
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(page->eval(at_5_2), "true");
  page->press({"Enter"});
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(page->eval(at_5_2), "true");
  page->press({"Enter"});
  const std::string at_1 = "\"#1 TALVIK — 1 Emulators in General\"";
  EXPECT_EQ(eval_once(*page, kPlace, at_1), at_1);
  expect_screen(*page, "menu_section_1", false);
}

// The frame's text over the canvas, at whole and fractional sizes: its words in the
// accessibility tree, the browser's find finds one over its cells, a selection copies the entry's
// lines (Ctrl+C then copies: no break), and the live region has said the entry's words.
TEST_F(PageForEveryone, TheScreenIsTextOverItsCells) {
  auto page = open("#3.2");
  expect_screen(*page, "e2e_entry_3_2", true);
  const reader::DocumentText document = reader::lay_out_document();
  std::string entry = reader::plain_text(*reader::find_text_entry(document, "3.2"));
  while (!entry.empty() && entry.back() == '\n') entry.pop_back();

  const std::string names = page->command("accessibility");
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);) {
    const std::string quoted = json(line.substr(line.find_first_not_of(' ')));
    EXPECT_NE(names.find(quoted.substr(1, quoted.size() - 2)), std::string::npos) << line;
  }
  EXPECT_EQ(names.find("═"), std::string::npos) << "the frame's lines read out";
  EXPECT_EQ(page->eval("document.getElementById('spoken').textContent.split('\\n')[0]"),
            "\"3.2 Sega Master System and Game Gear Roms\"");

  // "7FF0h" stands on row 8 from column 4 (the entry's golden).
  const std::string found_over_cells = R"js((() => {
    getSelection().removeAllRanges();
    if (!window.find('7FF0h')) return 'not found';
    const found = getSelection().getRangeAt(0).getBoundingClientRect();
    const canvas = document.getElementById('screen').getBoundingClientRect();
    const cell = { width: canvas.width / 80, height: canvas.height / 25 };
    const off = [found.left - (canvas.left + 3 * cell.width), found.width - 5 * cell.width,
                 found.top + found.height / 2 - (canvas.top + 7.5 * cell.height)];
    return off.every((d) => Math.abs(d) <= 1) ? 'over its cells' : JSON.stringify(off);
  })())js";
  for (const char* size : {"", "1440px", "1111.3px", "720px"}) {
    SCOPED_TRACE(size);
    if (*size != '\0') {
      page->eval(std::string("(() => { const s = document.getElementById('screen').style; ") +
                 "s.width = '" + size + "'; s.height = 'auto'; })()");
      std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(page->eval(one_line(found_over_cells)), "\"over its cells\"");
  }

  page->eval(one_line(R"js((() => {
    const rows = document.getElementById('rows').children;
    const range = document.createRange();
    range.setStart(rows[3], 0);
    range.setEnd(rows[8], 0);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
  })())js"));
  page->press({"Control+KeyC"});
  EXPECT_EQ(page->command("clipboard"), json(entry));
  EXPECT_EQ(page->status(), std::nullopt) << "Ctrl+C with text selected is the break";

  // The mouse selects too: a drag over the text is a selection, not the press that would end the
  // page's prompt; a click there then is.
  page->command("drag-cells 4 8 30 9");
  std::this_thread::sleep_for(300ms);
  EXPECT_NE(page->eval("getSelection().toString()").find("7FF0h"), std::string::npos);
  expect_screen(*page, "e2e_entry_3_2", true);
  page->command("click-cell 40 12");
  expect_screen(*page, "e2e_section_3_item_2", false);
}

// The live region says the highlighted item as it moves, the menu's title with it as one opens,
// and the end of the run.
TEST_F(PageForEveryone, TheLiveRegionSaysWhatChanged) {
  auto page = open("");
  const std::string said = "document.getElementById('spoken').textContent";
  EXPECT_EQ(eval_once(*page, said + ".includes('Updated:03/20/97')", "true"), "true");
  struct Step {
    const char* key;
    const char* said;
  };
  for (const Step& step :
       {Step{"Enter", "\"Main Menu: Sec 1. Emulators in General\""},
        Step{"ArrowDown", "\"Sec 2. Console Copiers\""},
        Step{"Digit3", "\"3 Formats of Different Emulator Roms, Select Subsection: 3.1 NES Roms\""},
        Step{"ArrowUp", "\"Back\""},
        Step{"Enter", "\"Main Menu: Sec 3. Formats of Different Emulator Roms\""},
        Step{"KeyE", "\"The reader has ended.\""}}) {
    SCOPED_TRACE(step.key);
    page->press({step.key});
    EXPECT_EQ(eval_once(*page, said, step.said), step.said);
  }
  EXPECT_EQ(page->wait_status(5s), 0);
}

// Tab and Shift+Tab move the focus among the screen and the bar's controls; a control with the
// focus takes its keys, and the screen, focused at the start, gives the reader its keys.
TEST_F(PageForEveryone, TabMovesAmongThePageControls) {
  auto page = open("");
  const std::string focus = "document.activeElement.id || document.activeElement.textContent";
  EXPECT_EQ(page->eval(focus), "\"text\"");
  for (const char* next :
       {"\"sleep\"", "\"reading-switch\"", "\"fullscreen\"", "\"Read as plain text\""}) {
    page->press({"Tab"});
    EXPECT_EQ(page->eval(focus), next);
  }
  page->press({"Shift+Tab", "Shift+Tab", "Shift+Tab"});
  EXPECT_EQ(page->eval(focus), "\"sleep\"");
  page->press({"Enter", "Digit3"});
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(page->wait_frame([](const ShownFrame& f) { return e2e::prompt_shown(f.cells); }, 1s))
      << "a key for the checkbox reached the reader";
  page->press({"Shift+Tab"});
  EXPECT_EQ(page->eval(focus), "\"text\"");
  page->press({"Enter", "Digit3"});
  expect_screen(*page, "menu_section_3", false);
}

}  // namespace
