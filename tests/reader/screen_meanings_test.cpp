// What the reader says its screens mean, held against what the same screens show.
#include "reader/screen_meanings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/offscreen/offscreen_platform.h"
#include "music/silent_player.h"
#include "reader/document/document.h"
#include "reader/document_text.h"
#include "reader/menu_walk.h"
#include "reader/pages.h"
#include "reader/reader.h"
#include "support/screen_dump.h"
#include "widgets/desktop.h"

namespace {

using console::ScreenMeaning;
using console::offscreen::OffscreenPlatform;
using testing_support::cells_text;
using testing_support::extended;
using testing_support::highlighted_row;
using testing_support::kDownScan;
using testing_support::kEscKey;
using testing_support::key;
using testing_support::kUpScan;
using testing_support::MenuWalk;
using testing_support::row_text;
using Kind = ScreenMeaning::Kind;

std::string trimmed_right(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A screen shown while the program waited for a key, and the meaning said last before it.
struct Seen {
  console::TextScreen screen;
  ScreenMeaning meaning;
};

bool prompt_shown(const console::TextScreen& screen) {
  return cells_text(screen, 24, 35, 43) == "-=Enter=-";
}

// The text window's rows, 1-based, trimmed: (2, 5)-(78, 23) on a framed page, the whole screen on
// the title and the art page.
struct Window {
  int left, top, right, bottom;
};
constexpr Window kReadingWindow{2, 5, 78, 23};
constexpr Window kWholeScreen{1, 1, 80, 25};

// Each line said is the row the window shows there, and the rows under the last are empty; the
// prompt's row is the prompt's.
void expect_lines_shown(const Seen& seen, const Window& window) {
  const std::vector<std::string>& lines = seen.meaning.lines;
  ASSERT_LE(lines.size(), static_cast<std::size_t>(window.bottom - window.top + 1));
  for (int row = window.top; row <= window.bottom; ++row) {
    if (row == 24 && window.top == 1) continue;
    const std::size_t i = static_cast<std::size_t>(row - window.top);
    const std::string shown =
        trimmed_right(cells_text(seen.screen, row, window.left, window.right));
    EXPECT_EQ(i < lines.size() ? lines[i] : std::string(), shown) << "row " << row;
  }
}

TEST(ScreenMeanings, EveryPageSaysItsHeadingLinesAndPageAtEachPrompt) {
  OffscreenPlatform platform;
  console::Console console(platform);
  widgets::ClockState clock;
  std::vector<Seen> prompts;
  platform.on_idle = [&](OffscreenPlatform& p) {
    if (!prompt_shown(console.screen())) return;
    prompts.push_back({console.screen(), console.meaning()});
    p.press(13);
  };
  widgets::draw_desktop(console, clock);

  const reader::DocumentText document = reader::lay_out_document();
  std::set<std::string> with_pictures;
  std::size_t entries = 0;
  for (const reader::TextSection& section : document.sections) {
    for (const reader::TextEntry& entry : section.entries) {
      SCOPED_TRACE(entry.number);
      ++entries;
      prompts.clear();
      const bool art = entry.number == "8.2";
      if (entry.section == 8) {
        reader::show_credits_page(console, clock, entry.subsection);
      } else {
        reader::show_entry(console, clock, entry.section, entry.subsection);
      }
      ASSERT_EQ(prompts.size(), entry.pages.size());
      for (std::size_t p = 0; p < prompts.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const ScreenMeaning& meaning = prompts[p].meaning;
        EXPECT_EQ(meaning.kind, entry.section < 8 ? Kind::kEntry
                                : art             ? Kind::kArt
                                                  : Kind::kCredits);
        EXPECT_EQ(meaning.section, entry.section);
        EXPECT_EQ(meaning.entry, entry.subsection);
        // The heading is the page's first line even where the page has scrolled it away.
        EXPECT_EQ(meaning.heading, reader::utf8_text(entry.pages.front().rows.front().glyphs));
        EXPECT_EQ(meaning.page, p + 1);
        EXPECT_EQ(meaning.pages, prompts.size());
        EXPECT_TRUE(meaning.prompt_waits);
        EXPECT_LE(console::meaning_json(meaning).size(), console::kMeaningJsonMost);
        expect_lines_shown(prompts[p], art ? kWholeScreen : kReadingWindow);
        for (const ScreenMeaning::Picture& picture : meaning.pictures) {
          EXPECT_FALSE(picture.text.empty());
          EXPECT_LE(picture.first_line + picture.line_count, meaning.lines.size());
          with_pictures.insert(entry.number);
        }
      }
    }
  }
  // The 34 entries of sections 1 to 7, and the credits and the art page.
  EXPECT_EQ(entries, 36u);
  EXPECT_EQ(with_pictures, (std::set<std::string>{"5.3", "8.2"}));
}

// The pictures' words, and the lines each covers: 5.3's block letters under its question; the art
// page's shade rows, the caption under them not among them.
TEST(ScreenMeanings, PicturesCoverTheirLinesAndSayTheirWords) {
  const ScreenMeaning yes =
      reader::PageMeanings(Kind::kEntry, 5, 3, reader::find_entry(5, 3)->steps).at_prompt(1);
  ASSERT_EQ(yes.pictures.size(), 1u);
  EXPECT_EQ(yes.pictures[0], (ScreenMeaning::Picture{1, 6, "YES!!!", ""}));
  EXPECT_EQ(yes.lines.size(), 7u);

  const ScreenMeaning art = reader::art_meaning(true);
  ASSERT_EQ(art.pictures.size(), 1u);
  const ScreenMeaning::Picture& picture = art.pictures[0];
  EXPECT_EQ(picture.text, "Lift-Off!!");
  EXPECT_NE(picture.description.find("rocket"), std::string::npos);
  for (std::size_t i = 0; i < art.lines.size(); ++i) {
    const bool shaded = art.lines[i].find_first_of("\u2591\u2592\u2593") != std::string::npos;
    const bool covered = i >= picture.first_line && i < picture.first_line + picture.line_count;
    EXPECT_EQ(covered, shaded) << "line " << i << ": " << art.lines[i];
  }
  // Before the prompt the art page already says what it is, with no lines yet.
  const ScreenMeaning scrolling = reader::art_meaning(false);
  EXPECT_FALSE(scrolling.prompt_waits);
  EXPECT_TRUE(scrolling.lines.empty());
  EXPECT_EQ(scrolling.pictures.at(0).text, "Lift-Off!!");
}

// A run that records each screen it waits on with the meaning said last.
class WalkedRun : public ::testing::Test {
 protected:
  void walk(std::vector<std::vector<console::KeyStroke>> steps,
            std::vector<std::string> environment = {}) {
    platform.set_environment(std::move(environment));
    MenuWalk menu_walk(platform, reader.console(), std::move(steps));
    auto walk_on = platform.on_idle;
    platform.on_idle = [&, walk_on](OffscreenPlatform& p) {
      const std::size_t queued = p.keys.size();
      const console::TextScreen screen = reader.console().screen();
      const ScreenMeaning meaning = reader.console().meaning();
      walk_on(p);
      if (p.keys.size() != queued) seen.push_back({screen, meaning});
    };
    try {
      reader.run();
    } catch (const console::offscreen::ScriptExhausted&) {
      // The walk has run out of keys at a menu.
    }
  }

  OffscreenPlatform platform;
  music::SilentPlayer player;
  reader::Reader reader{platform, player};
  std::vector<Seen> seen;
};

// Every menu's items stand on their rows in order, with their marks and hotkeys; the item said
// highlighted is the one drawn in the highlight's colours, as the highlight moves too.
TEST_F(WalkedRun, MenusSayTheirItemsAndFollowTheHighlight) {
  walk({
      {extended(kDownScan), extended(kDownScan)},  // the main menu: down to section 3
      {extended(kUpScan)},                         // on 3: up to 2
      {key('3')},                                  // on 2: section 3
      {extended(kDownScan)},                       // section 3, on 3.1: down
      {key('4')},                                  // on 3.2: entry 3.4
      {kEscKey},                                   // section 3 again, on 3.4
      {key('8')},                                  // the main menu, on 3: section 8
      {extended(kUpScan)},                         // section 8, on 8.1: up to Back
      {key('B')},                                  // on Back
  });
  std::vector<std::size_t> highlights;
  std::size_t menus = 0;
  for (const Seen& s : seen) {
    if (s.meaning.kind != Kind::kMenu) continue;
    ++menus;
    const ScreenMeaning& m = s.meaning;
    const bool main = m.section == 0;
    const int column = main ? 2 : 6, top = main ? 8 : m.section + 10;
    // The items' width: the box's inside, less its margins.
    const int width = main ? 44 : reader::section_menu(m.section).w;
    SCOPED_TRACE("menu of section " + std::to_string(m.section));
    ASSERT_FALSE(m.items.empty());
    EXPECT_EQ(m.back, m.items.size());
    EXPECT_NE(row_text(s.screen, top - 2).find(m.menu_title), std::string::npos);
    // The header bar's words, its clock left out: the date, then the title, as row 2 shows them.
    const std::string header = row_text(s.screen, 2);
    const std::size_t gap = m.banner.find(' ');
    ASSERT_NE(gap, std::string::npos) << m.banner;
    EXPECT_NE(header.find(m.banner.substr(0, gap)), std::string::npos) << header;
    EXPECT_NE(header.find(m.banner.substr(gap + 1)), std::string::npos) << header;
    for (std::size_t k = 0; k < m.items.size(); ++k) {
      const ScreenMeaning::Item& item = m.items[k];
      const int row = top + static_cast<int>(k);
      const std::string shown =
          trimmed_right(cells_text(s.screen, row, column, column + width - 1));
      if (item.separator) {
        EXPECT_TRUE(item.text.empty());
        continue;
      }
      EXPECT_EQ(shown.substr(shown.find_first_not_of(' ')).rfind(item.text, 0), 0u)
          << "row " << row << ": " << shown;
      const std::string_view tail = item.mark == ScreenMeaning::Mark::kNew       ? " *"
                                    : item.mark == ScreenMeaning::Mark::kUpdated ? "**"
                                                                                 : "";
      if (tail.empty()) {
        EXPECT_NE(shown.back(), '*') << shown;
      } else {
        EXPECT_TRUE(std::string_view(shown).ends_with(tail)) << shown;
      }
      ASSERT_EQ(item.hotkey.size(), 1u) << item.text;
      EXPECT_NE(item.text.find(item.hotkey), std::string::npos);
    }
    const int last = top + static_cast<int>(m.items.size()) - 1;
    EXPECT_EQ(highlighted_row(s.screen, column + 1, top, last),
              top + static_cast<int>(m.highlighted) - 1);
    highlights.push_back(m.highlighted);
  }
  EXPECT_EQ(menus, 9u);
  EXPECT_EQ(highlights, (std::vector<std::size_t>{1, 3, 2, 1, 2, 4, 3, 1, 3}));
}

// The Windows warning is said, and stays the title's first line; the title says its logo's word
// on the logo's lines; the end is said last.
TEST_F(WalkedRun, TitleWarningAndEnd) {
  walk({{key('E')}}, {"WINDIR=C:\\WINDOWS"});
  ASSERT_FALSE(platform.meanings.empty());
  EXPECT_EQ(platform.meanings.front().meaning.kind, Kind::kWindowsWarning);
  ASSERT_FALSE(seen.empty());
  const Seen& title = seen.front();
  ASSERT_EQ(title.meaning.kind, Kind::kTitle);
  EXPECT_EQ(title.meaning.banner, "") << "no header bar on the title screen";
  EXPECT_TRUE(title.meaning.prompt_waits);
  EXPECT_EQ(title.meaning.lines.at(0), platform.meanings.front().meaning.lines.at(0));
  expect_lines_shown(title, kWholeScreen);
  ASSERT_EQ(title.meaning.pictures.size(), 1u);
  const ScreenMeaning::Picture& logo = title.meaning.pictures[0];
  EXPECT_EQ(logo.text, "TALVIK");
  for (std::size_t i = 0; i < title.meaning.lines.size(); ++i) {
    const bool covered = i >= logo.first_line && i < logo.first_line + logo.line_count;
    EXPECT_EQ(covered, title.meaning.lines[i].find("==") != std::string::npos) << i;
  }
  EXPECT_EQ(platform.meanings.back().meaning.kind, Kind::kEnd);
}

TEST(ScreenMeaningJson, IsOneObjectWithItsTextsEscaped) {
  ScreenMeaning meaning;
  meaning.kind = Kind::kMenu;
  meaning.section = 3;
  meaning.heading = "say \"hi\"\\\t\u2591";
  meaning.banner = "01-03-2027 TALVIK v2.05";
  meaning.items = {{"3.1 NES", "1", ScreenMeaning::Mark::kNew, false}, {"", "", {}, true}};
  meaning.highlighted = 1;
  meaning.back = 2;
  meaning.lines = {"a", ""};
  meaning.pictures = {{1, 6, "YES!!!", ""}};
  EXPECT_EQ(
      console::meaning_json(meaning),
      "{\"version\":1,\"kind\":\"menu\",\"section\":3,\"entry\":0,"
      "\"heading\":\"say \\\"hi\\\"\\\\\\u0009\u2591\","
      "\"banner\":\"01-03-2027 TALVIK v2.05\",\"menuTitle\":\"\","
      "\"items\":[{\"text\":\"3.1 NES\",\"hotkey\":\"1\",\"mark\":\"new\",\"separator\":false},"
      "{\"text\":\"\",\"hotkey\":\"\",\"mark\":\"\",\"separator\":true}],"
      "\"highlighted\":1,\"back\":2,\"lines\":[\"a\",\"\"],\"page\":0,\"pages\":0,"
      "\"promptWaits\":false,\"pictures\":[{\"firstLine\":1,\"lineCount\":6,"
      "\"text\":\"YES!!!\",\"description\":\"\"}]}");
}

}  // namespace
