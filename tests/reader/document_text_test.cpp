// The document as text: every page's rows are the rows the real pages show at their prompts, the
// plain text of an entry is its golden screen's lines, and numbers find sections and entries.
#include "reader/document_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/offscreen/offscreen_platform.h"
#include "console/utf8.h"
#include "music/music.h"
#include "music/silent_player.h"
#include "reader/document/document.h"
#include "reader/pages.h"
#include "reader/program.h"
#include "reader/prompted_pages.h"
#include "support/screen_dump.h"
#include "widgets/desktop.h"

namespace {

using console::offscreen::OffscreenPlatform;

struct Window {
  int left, top, right, bottom;
};
constexpr Window kReadingWindow{2, 5, 78, 23};
constexpr Window kWholeScreen{1, 1, 80, 25};

// A window's row on the screen as UTF-8, trailing blanks dropped, and the foreground of each of
// its glyphs but the blanks.
struct ShownRow {
  std::string text;
  std::vector<int> colors;
  bool operator==(const ShownRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShownRow& row) {
  return out << '"' << row.text << '"';
}

ShownRow shown_row(const console::TextScreen& screen, const Window& window, int r) {
  std::string glyphs;
  std::vector<int> colors;
  for (int column = window.left; column <= window.right; ++column) {
    const console::Cell cell = screen.at(column, window.top + r - 1);
    glyphs += static_cast<char>(cell.character);
    colors.push_back(cell.character == ' ' ? -1 : cell.attribute & 15);
  }
  glyphs.erase(glyphs.find_last_not_of(' ') + 1);
  colors.resize(glyphs.size());
  return {reader::utf8_text(glyphs), colors};
}

ShownRow laid_out_row(const reader::TextRow& row) {
  std::vector<int> colors;
  for (std::size_t i = 0; i < row.glyphs.size(); ++i) {
    colors.push_back(row.glyphs[i] == ' ' ? -1 : row.colors[i]);
  }
  return {reader::utf8_text(row.glyphs), colors};
}

// The window as the laid-out page says it shows when the page ends.
ShownRow row_in_view(const reader::TextPage& page, int r) {
  const std::size_t index = page.first_row_in_view + static_cast<std::size_t>(r - 1);
  return index < page.rows.size() ? laid_out_row(page.rows[index]) : ShownRow{};
}

// Runs the reader's pages on the off-screen presentation and keeps the screen at each prompt.
class ShownPages : public testing_support::PromptedPages {
 protected:
  // Every row in view at each prompt, but the prompt's own row on the whole screen.
  void expect_pages_shown(const reader::TextEntry& entry, const Window& window) {
    SCOPED_TRACE(entry.number);
    ASSERT_EQ(prompts.size(), entry.pages.size());
    for (std::size_t p = 0; p < prompts.size(); ++p) {
      for (int r = 1; r <= window.bottom - window.top + 1; ++r) {
        if (window.top + r - 1 == 24 && window.top == 1) continue;
        ASSERT_EQ(row_in_view(entry.pages[p], r), shown_row(prompts[p], window, r))
            << "page " << p + 1 << ", window row " << r;
      }
    }
  }
};

TEST_F(ShownPages, EveryPageIsLaidOutAsTheScreenShowsItAtItsPrompt) {
  const reader::DocumentText document = reader::lay_out_document();
  ASSERT_EQ(document.sections.size(), 8u);
  for (const reader::TextSection& section : document.sections) {
    for (const reader::TextEntry& entry : section.entries) {
      prompts.clear();
      if (entry.section == 8) {
        reader::show_credits_page(console, clock, entry.subsection);
      } else {
        reader::show_entry(console, clock, entry.section, entry.subsection);
      }
      expect_pages_shown(entry, entry.number == "8.2" ? kWholeScreen : kReadingWindow);
    }
  }
}

// Nothing scrolls away in the text: the heading that 4.2 loses on the screen is there, and so
// are the lines the credits' second page loses.
TEST(DocumentText, KeepsTheRowsThatScrollOutOfView) {
  const reader::DocumentText document = reader::lay_out_document();
  const reader::TextEntry* entry_4_2 = reader::find_text_entry(document, "4.2");
  ASSERT_NE(entry_4_2, nullptr);
  ASSERT_EQ(entry_4_2->pages.size(), 1u);
  EXPECT_EQ(entry_4_2->pages[0].first_row_in_view, 1u);
  EXPECT_EQ(entry_4_2->pages[0].rows.size(), 19u);
  EXPECT_EQ(reader::plain_text(*entry_4_2).rfind("4.2 NES Emulators\n", 0), 0u);
  const reader::TextEntry* credits = reader::find_text_entry(document, "8.1");
  ASSERT_NE(credits, nullptr);
  ASSERT_EQ(credits->pages.size(), 2u);
  EXPECT_EQ(credits->pages[1].rows.size(), 22u);
  EXPECT_EQ(credits->pages[1].first_row_in_view, 4u);
}

TEST(DocumentText, TheTitleIsLaidOutAsTheTitleScreenShowsIt) {
  OffscreenPlatform platform;
  console::Console console(platform);
  music::SilentPlayer player;
  music::NoMultiplexInterrupt multiplex;
  music::Music music(console, player, multiplex);
  reader::Program program(console, music);
  std::optional<console::TextScreen> shown;
  platform.on_idle = [&](OffscreenPlatform& p) {
    if (!shown) shown = console.screen();
    p.press(13);
  };
  program.prepare_screen();
  program.show_title_screen();
  ASSERT_TRUE(shown.has_value());
  const reader::TextPage title = reader::lay_out_document().title;
  ASSERT_EQ(title.rows.size(), 12u);
  for (int r = 1; r <= 23; ++r) {
    ASSERT_EQ(row_in_view(title, r).text, shown_row(*shown, kWholeScreen, r).text) << r;
  }
}

std::string read_golden(const std::string& name) {
  return testing_support::golden_text(name + ".txt");
}

// The reading window's rows of a golden screen (UTF-8, 80 glyphs a row), trailing blanks and
// trailing empty rows dropped, each ended by "\n".
std::string golden_window_text(const std::string& name) {
  std::vector<std::string> rows;
  std::string row;
  int column = 1;
  console::decode_utf8(read_golden(name), [&](std::optional<char32_t> ch) {
    if (ch == U'\n') {
      rows.push_back(row);
      row.clear();
      column = 1;
      return;
    }
    if (column >= kReadingWindow.left && column <= kReadingWindow.right) {
      console::append_utf8(row, ch.value_or(U'?'));
    }
    ++column;
  });
  std::string text;
  int written = 0, blank_run = 0;
  for (int r = kReadingWindow.top; r <= kReadingWindow.bottom && r <= int(rows.size()); ++r) {
    std::string line = rows[r - 1];
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty()) {
      ++blank_run;
      continue;
    }
    for (; blank_run > 0; --blank_run) text += '\n';
    text += line + '\n';
    ++written;
  }
  return written > 0 ? text : "";
}

// An entry's plain text is the lines of its pages' golden screens, one after another.
TEST(DocumentText, AnEntrysTextIsItsGoldenScreensLines) {
  struct Case {
    const char* number;
    std::vector<std::string> goldens;  // one a page, none scrolled
  };
  const reader::DocumentText document = reader::lay_out_document();
  for (const Case& c : {Case{"3.2", {"e2e_entry_3_2"}}, Case{"6.1", {"e2e_page_6_1"}},
                        Case{"7.1", {"e2e_page_7_1", "e2e_page_7_1_second"}}}) {
    SCOPED_TRACE(c.number);
    std::string expected;
    for (const std::string& golden : c.goldens) expected += golden_window_text(golden);
    ASSERT_FALSE(expected.empty());
    const reader::TextEntry* entry = reader::find_text_entry(document, c.number);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(reader::plain_text(*entry), expected);
  }
}

TEST(DocumentText, NumbersNameSectionsAndEntries) {
  const reader::DocumentText document = reader::lay_out_document();
  struct Case {
    const char* number;
    const char* section;  // the section found, or nullptr
    const char* entry;    // the entry found, or nullptr
  };
  for (const Case& c : {Case{"3.2", nullptr, "3.2"},
                        {"3", "3", nullptr},
                        {"8", "8", nullptr},
                        {"8.2", nullptr, "8.2"},
                        {"1.7", nullptr, "1.7"},
                        {"3.6", nullptr, nullptr},
                        {"1.8", nullptr, nullptr},
                        {"9", nullptr, nullptr},
                        {"0", nullptr, nullptr},
                        {"3.", nullptr, nullptr},
                        {".2", nullptr, nullptr},
                        {"03.2", nullptr, nullptr},
                        {"3.2.1", nullptr, nullptr},
                        {" 3.2", nullptr, nullptr},
                        {"", nullptr, nullptr}}) {
    SCOPED_TRACE(c.number);
    const reader::TextSection* section = reader::find_section(document, c.number);
    const reader::TextEntry* entry = reader::find_text_entry(document, c.number);
    EXPECT_EQ(section ? section->number : "-", c.section ? c.section : "-");
    EXPECT_EQ(entry ? entry->number : "-", c.entry ? c.entry : "-");
  }
}

// The whole text: the title's words first, then every section's menu line over its entries,
// each entry whole and in the document's order, from its heading on; nothing but UTF-8 text.
TEST(DocumentText, TheWholeTextHoldsEveryEntryInOrder) {
  const reader::DocumentText document = reader::lay_out_document();
  const std::string text = reader::plain_text(document);
  EXPECT_EQ(text.rfind(std::string(reader::title_screen_text().heading) + "\n", 0), 0u);
  std::size_t at = 0;
  int entries = 0;
  for (const reader::TextSection& section : document.sections) {
    at = text.find("\n" + section.menu_line + "\n", at);
    ASSERT_NE(at, std::string::npos) << section.number;
    for (const reader::TextEntry& entry : section.entries) {
      const std::string entry_text = reader::plain_text(entry);
      at = text.find("\n" + entry_text, at);
      ASSERT_NE(at, std::string::npos) << entry.number;
      ++entries;
      // The heading is the entry's first line, as the catalogue has it.
      if (const reader::CatalogueEntry* source =
              reader::find_entry(entry.section, entry.subsection)) {
        EXPECT_EQ(entry_text.substr(0, entry_text.find('\n')), source->steps[0].text);
      }
    }
  }
  EXPECT_EQ(entries, 36);
  EXPECT_NE(text.find("\n" + reader::plain_text(*reader::find_text_entry(document, "8.2"))),
            std::string::npos);
  for (const char ch : text) {
    ASSERT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << int(ch);
  }
  bool good_utf8 = true;
  console::decode_utf8(text, [&](std::optional<char32_t> ch) { good_utf8 &= ch.has_value(); });
  EXPECT_TRUE(good_utf8);
  // The art's picture and caption are in it as the screen shows them.
  const std::string art = reader::plain_text(*reader::find_text_entry(document, "8.2"));
  EXPECT_NE(
      art.find("\n" + reader::utf8_text(console::cp437_from_utf8(reader::art_caption_line())) +
               "\n"),
      std::string::npos);
  EXPECT_NE(art.find("\n" + std::string(reader::art_picture_lines()[80]) + "\n"),
            std::string::npos);
}

}  // namespace
