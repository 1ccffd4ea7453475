// The screen's meaning in the page's memory, as the page reads it from each frame: the reader's
// walk from the title through a menu, its highlight and an entry's pages to the end.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "testing/browser_session.h"
#include "web/page_goldens.h"

namespace {

using namespace std::chrono_literals;
using testing_support::BrowserSession;
using testing_support::configured_browser;

// An expression over the meaning `m` of the frame shown, once it is `wanted` (within a few
// seconds), or as it is then.
std::string meaning_once(BrowserSession& page, const std::string& expression,
                         const std::string& wanted) {
  const std::string script =
      "(() => { const m = talvik.meaning(); return m === null ? null : " + expression + "; })()";
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::string value = page.eval(script);
  while (value != wanted && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    value = page.eval(script);
  }
  return value;
}

TEST(PageMeaning, EachFrameSaysWhatItsScreenMeans) {
  if (!configured_browser().missing.empty()) GTEST_SKIP() << configured_browser().missing;
  BrowserSession page(configured_browser());
  page.command(std::string("clock ") + web_test::kGoldenClock);
  page.open();

  struct Step {
    const char* keys;  // pressed before the meaning is read; "" for none
    std::string expression;
    std::string wanted;
  };
  const Step steps[] = {
      {"", "[m.version, m.kind, m.pictures[0]?.text, m.promptWaits]",
       "[1,\"title\",\"TALVIK\",true]"},
      {"Enter",
       "[m.kind, m.menuTitle, m.items.length, m.highlighted, m.back, m.items[8]?.separator]",
       "[\"menu\",\"Main Menu\",10,1,10,true]"},
      {"ArrowDown", "[m.highlighted, m.items[1]?.text]", "[2,\"Sec 2.  Console Copiers\"]"},
      {"Digit3", "[m.section, m.heading, m.items[1]?.text, m.items[1]?.hotkey]",
       "[3,\"3 Formats of Different Emulator Roms\",\"3.2 Sega Master system and Game Gear "
       "Roms\",\"2\"]"},
      {"Digit2", "[m.kind, m.entry, m.heading, m.page, m.pages, m.lines[0] === m.heading]",
       "[\"entry\",2,\"3.2 Sega Master System and Game Gear Roms\",1,1,true]"},
      {"Enter", "[m.kind, m.section, m.highlighted]", "[\"menu\",3,2]"},
      {"Escape", "[m.kind, m.section, m.highlighted]", "[\"menu\",0,3]"},
      {"KeyE", "m.kind", "\"end\""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    if (*step.keys != '\0') page.press({step.keys});
    EXPECT_EQ(meaning_once(page, step.expression, step.wanted), step.wanted);
  }
}

}  // namespace
