// The page as a screen reader meets it, in chromium: the accessibility tree of each screen (a
// menu as a list of choices under its title, a page as an article under its heading, the header
// as one line without its clock, each word once) and what the live region says, once, on a walk
// through the reader from its title to its end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "testing/browser_session.h"
#include "web/page_goldens.h"

namespace {

using namespace std::chrono_literals;
using testing_support::BrowserSession;
using testing_support::configured_browser;

// How often `needle` stands in `text`.
std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size())) {
    ++n;
  }
  return n;
}

// The accessibility tree (driver.mjs: accessibility-tree) once it holds `wanted` and the live
// region has let go of what it said (it keeps an announcement a moment only), or as it is then.
std::string settled_tree(BrowserSession& page, const std::string& wanted) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    const std::string spoken = "document.getElementById('spoken').textContent";
    const bool quiet_before = page.eval(spoken) == "\"\"";
    const std::string tree = page.command("accessibility-tree");
    const bool quiet = quiet_before && page.eval(spoken) == "\"\"";
    if ((quiet && tree.find(wanted) != std::string::npos) ||
        std::chrono::steady_clock::now() > deadline) {
      return tree;
    }
    std::this_thread::sleep_for(100ms);
  }
}

// The first lines of what the live region has said, in order, as one JSON array.
std::string said_first_lines(BrowserSession& page) {
  return page.eval("talvik.said.map((s) => s.split('\\n')[0])");
}

TEST(ScreenReader, TheTreeHoldsEachScreenOnceAndTheLiveRegionSaysEachChangeOnce) {
  if (!configured_browser().missing.empty()) GTEST_SKIP() << configured_browser().missing;
  BrowserSession page(configured_browser());
  page.command(std::string("clock ") + web_test::kGoldenClock);
  page.open();

  const std::string banner = R"(["banner","",{},["StaticText","03-20-1997 TALVIK v2.05",{}]])";
  struct Step {
    const char* key;                   // pressed first; "" for none
    std::string wanted;                // in the tree once the screen is there
    std::vector<std::string> once;     // each in the tree exactly once
    std::vector<std::string> missing;  // none of them in the tree
  };
  const Step steps[] = {
      // The title: its logo by its name, not its strokes.
      {"",
       R"(["article","#EmuDen's FAQ",{},["heading","#EmuDen's FAQ",{"level":2}],["image","TALVIK",{}])",
       {"Updated:03/20/97"},
       {"=====", "banner"}},
      {"Enter",
       R"(["listbox","Main Menu",{},["option","Sec 1. Emulators in General",{"selected":true}])",
       {banner, "Sec 2. Console Copiers"},
       {"9:05:07p"}},
      // A section's menu: its own items, nothing of the main menu's box behind it.
      {"Digit3",
       R"(["heading","3 Formats of Different Emulator Roms, Select Subsection",{"level":2}],)"
       R"(["listbox","3 Formats of Different Emulator Roms, Select Subsection",{},)"
       R"(["option","3.1 NES Roms",{"selected":true}],)",
       {banner, "3.5 GameBoy Roms", R"(["option","Back",{"selected":false}])"},
       {"Sec 1.", "Main Menu", "Se  "}},
      {"Digit2",
       R"(["article","3.2 Sega Master System and Game Gear Roms",{},["heading","3.2 Sega Master )"
       R"(System and Game Gear Roms",{"level":2}],["StaticText","Master System roms end in )",
       {"7FF0h", "3.2 Sega Master System and Game Gear Roms\",{\"level\""},
       {"═", "listbox"}},
      {"Enter",
       R"(["option","3.2 Sega Master system and Game Gear Roms",{"selected":true}])",
       {},
       {}},
      {"KeyB",
       R"(["option","Sec 3. Formats of Different Emulator Roms",{"selected":true}])",
       {},
       {}},
      {"Digit5", R"(["option","5.1 What is #EmuDen @KiteNet?",{"selected":true}])", {}, {}},
      // The second page of 5.2 has scrolled its heading away; the tree still has it.
      {"Digit2", R"(["heading","5.2 What is a lamer?",{"level":2}])", {"lamer is someone"}, {}},
      {"Enter",
       R"(["StaticText","Page 2 of 2",{}])",
       {"5.2 What is a lamer?\",{\"level\""},
       {"lamer is someone"}},
      {"Enter", R"(["option","5.2 What is a lamer?",{"selected":true}])", {}, {}},
      // 5.3's answer is block letters: their words, not their blocks.
      {"Digit3", R"(["image","YES!!!",{}])", {"YES!!!"}, {"█", "▀"}},
      {"Enter", R"(["option","5.3 Is it lame asking for roms?",{"selected":true}])", {}, {}},
      {"Escape", R"(["option","Sec 5. #EmuDen @KiteNet",{"selected":true}])", {}, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    if (*step.key != '\0') page.press({step.key});
    const std::string tree = settled_tree(page, step.wanted);
    EXPECT_NE(tree.find(step.wanted), std::string::npos) << tree;
    for (const std::string& words : step.once) EXPECT_EQ(count(tree, words), 1u) << words << tree;
    for (const std::string& words : step.missing) EXPECT_EQ(count(tree, words), 0u) << words;
  }
  // At a menu the screen's focus names the highlighted choice as its active descendant.
  EXPECT_EQ(page.eval("document.activeElement.id + ' ' + document.getElementById(document."
                      "activeElement.getAttribute('aria-activedescendant')).textContent"),
            "\"text Sec 5. #EmuDen @KiteNet\"");

  page.press({"KeyE"});
  ASSERT_EQ(page.wait_status(10s), 0);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(said_first_lines(page),
            R"(["#EmuDen's FAQ",)"
            R"("Main Menu: Sec 1. Emulators in General",)"
            R"("3 Formats of Different Emulator Roms, Select Subsection: 3.1 NES Roms",)"
            R"("3.2 Sega Master System and Game Gear Roms",)"
            R"("3 Formats of Different Emulator Roms, Select Subsection: 3.2 Sega Master system )"
            R"(and Game Gear Roms",)"
            R"("Main Menu: Sec 3. Formats of Different Emulator Roms",)"
            R"("5 #EmuDen @KiteNet, Select Subsection: 5.1 What is #EmuDen @KiteNet?",)"
            R"("5.2 What is a lamer?",)"
            R"("5.2 What is a lamer?, page 2 of 2",)"
            R"("5 #EmuDen @KiteNet, Select Subsection: 5.2 What is a lamer?",)"
            R"("5.3 Is it lame asking for roms?",)"
            R"("5 #EmuDen @KiteNet, Select Subsection: 5.3 Is it lame asking for roms?",)"
            R"("Main Menu: Sec 5. #EmuDen @KiteNet",)"
            R"("Exit TALVIK",)"
            R"("The reader has ended."])");
  // A page is said whole, its pictures by their words.
  EXPECT_EQ(page.eval("talvik.said[3].split('\\n').slice(-1)[0]"),
            "\"7FF0h. A few old dumps carry an extra 512-byte copier header in front.\"");
  EXPECT_EQ(page.eval("talvik.said[10]"), "\"5.3 Is it lame asking for roms?\\nYES!!!\"");
}

// The highlight moving is said as the item alone.
TEST(ScreenReader, TheHighlightMovingIsSaidAsTheItem) {
  if (!configured_browser().missing.empty()) GTEST_SKIP() << configured_browser().missing;
  BrowserSession page(configured_browser());
  page.open();
  page.press({"Enter"});
  settled_tree(page, "Main Menu");
  page.press({"ArrowDown"});
  settled_tree(page, R"(["option","Sec 2. Console Copiers",{"selected":true}])");
  page.press({"End"});
  settled_tree(page, R"(["option","Exit TALVIK",{"selected":true}])");
  EXPECT_EQ(page.eval("talvik.said.slice(1)"),
            R"(["Main Menu: Sec 1. Emulators in General","Sec 2. Console Copiers","Exit TALVIK"])");
}

}  // namespace
