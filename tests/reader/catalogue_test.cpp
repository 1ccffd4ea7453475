// The document's shape: every entry and the credits page checked against the catalogue's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "reader/document/document.h"
#include "reader/document/names.h"
#include "reader/document/page_step.h"

namespace {

using reader::PageStep;
using reader::StepKind;

// One line end of a page, as the screen gets it.
struct PageLine {
  std::string text;  // CP437, both texts of a composite line joined
  int page = 1;
  int color = 15;  // the foreground in force when the line is written
  bool composite = false;
  std::string first, second;  // a composite line's two texts
  // Counted in the UTF-8 source, where the byte of '?' never occurs inside a longer sequence, so
  // the count can be compared with that of the CP437 text.
  std::size_t question_marks_in_source = 0;
};

// Turns the steps into lines, so that lines[i] is line i + 1 in the rows' numbering. Blank steps
// yield a line with empty text and are counted; page breaks, colours and row placements yield none
// and merely change what later lines carry, or nothing.
std::vector<PageLine> lines_of(std::span<const PageStep> steps) {
  std::vector<PageLine> lines;
  int page = 1;
  int color = 15;
  for (const PageStep& step : steps) {
    switch (step.kind) {
      // The continue goes to the next step of the loop, past the code that adds a line. The colour
      // is not reset here, so it carries over to the next page.
      case StepKind::kPageBreak: ++page; continue;
      case StepKind::kColor: color = step.color; continue;
      case StepKind::kPlaceRow18: continue;
      default: break;
    }
    PageLine line;
    line.page = page;
    line.color = color;
    line.composite = step.kind == StepKind::kComposite;
    line.first = console::cp437_from_utf8(step.text);
    line.second = console::cp437_from_utf8(step.text2);
    // Joined after conversion, when a glyph is one byte, so size() on this text is a width in
    // columns.
    line.text = line.first + line.second;
    const std::string source = std::string(step.text) + std::string(step.text2);
    line.question_marks_in_source =
        static_cast<std::size_t>(std::count(source.begin(), source.end(), '?'));
    lines.push_back(line);
  }
  return lines;
}

// The catalogue's notation: H the heading, n for n text lines, b a blank line, ‖ a page break,
// (row 18) and (colour c) before the line they affect. A paced line shows as P, since no entry
// has one.
std::string layout_of(std::span<const PageStep> steps) {
  std::vector<std::string> tokens;
  // Text lines counted but not yet written out. Consecutive ones merge into a single number, as in
  // "H 2 b 5".
  int run = 0;
  bool heading_seen = false;
  // Has to run before any token that ends a run, or the number would land behind it. With no lines
  // pending it adds nothing, so neighbouring marks get no "0" between them.
  auto flush = [&] {
    if (run > 0) tokens.push_back(std::to_string(run));
    run = 0;
  };
  for (const PageStep& step : steps) {
    switch (step.kind) {
      case StepKind::kText:
      case StepKind::kComposite:
        // The first plain text line is the heading and stays out of the run: the seven lines of
        // 1.1 read "H 6".
        if (!heading_seen && step.kind == StepKind::kText) {
          tokens.push_back("H");
          heading_seen = true;
        } else {
          ++run;
        }
        break;
      case StepKind::kBlank:
        flush();
        tokens.push_back("b");
        break;
      case StepKind::kPageBreak:
        flush();
        tokens.push_back("‖");
        break;
      case StepKind::kPlaceRow18:
        flush();
        tokens.push_back("(row 18)");
        break;
      case StepKind::kColor:
        flush();
        tokens.push_back("(colour " + std::to_string(step.color) + ")");
        break;
    }
  }
  // A run at the very end has no later token to push it out; without this, "H 6" would come out as
  // "H".
  flush();
  std::string out;
  for (const std::string& token : tokens) {
    if (!out.empty()) out += ' ';
    out += token;
  }
  return out;
}

// Counts leading spaces, not tabs. A line of nothing but spaces gives its full length, an empty
// one 0.
std::size_t indent_of(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? text.size() : first;
}

// A line that the row names: where it stands, how far it is indented, and how long it is
// (0: any length).
struct Special {
  // Counted from 1 across the whole entry, with heading and blank lines included and no restart at
  // a page break.
  int line;
  std::size_t indent;
  std::size_t length = 0;
};

struct Row {
  std::string_view name;     // "1.1" ... "8.1"
  std::string_view heading;  // verbatim, or empty where the catalogue describes it
  // In CP437 bytes; checked even where the heading's words are left empty.
  std::size_t heading_length;
  // Blank lines count too: "H 4 b 8 b 4" is 1 + 4 + 1 + 8 + 1 + 4 = 19.
  int lines;
  std::string_view layout;
  // Lines on each page, adding up to the total above: 19 + 11 = 30 for 5.2.
  std::vector<int> pages;  // empty: one page
  // An upper bound; no line has to reach it.
  std::size_t max_width;
  std::vector<Special> specials = {};  // body lines not indented the usual two spaces, or sized
  std::vector<int> items = {};         // lines that start an item: "  " + name + ":"
  std::vector<int> light_red = {};     // lines written in foreground 12; all others are white
  // Lines count from 1, so 0 can stand for no composite line.
  int composite = 0;  // the composite line, whose second text is the document's date
};

// The table is built on the first call and shared by later ones. Its rows are filled by position,
// so a row that skips a field needs {} in its place, as 7.1 does for the specials; a new field
// belongs at the end with a default, or the existing rows shift.
const std::vector<Row>& catalogue_rows() {
  // clang-format off
  static const std::vector<Row> rows = {
      {"1.1", "1.1 What is an emulator?", 24, 7, "H 6", {}, 74},
      {"1.2", "1.2 How do they work?", 21, 6, "H 5", {}, 74},
      {"1.3", "1.3 Are all emulators free?", 27, 6, "H 5", {}, 74},
      {"1.4", "1.4 What is a rom?", 18, 6, "H 5", {}, 74},
      {"1.5", "1.5 How do I get these roms?", 28, 9, "H 8", {}, 74},
      {"1.6", "1.6 Are Emulators Legal?", 24, 10, "H 9", {}, 74},
      {"1.7", "1.7 Where can I get these emulators?", 36, 4, "H 3", {}, 74},
      {"2.1", "2.1 What is a console copier?", 29, 5, "H 4", {}, 74},
      {"2.2", "2.2 How can I get one?", 22, 5, "H 4", {}, 74},
      {"2.3", "2.3 Are they affordable?", 24, 2, "H 1", {}, 74, {{2, 3}}},
      {"2.4", "2.4 Can I run a Console Copier Rom on an emulator?", 50, 3, "H 2", {}, 74},
      {"3.1", "3.1 NES Roms", 12, 11, "H 10", {}, 74},
      {"3.2", "3.2 Sega Master System and Game Gear Roms", 41, 4, "H 3", {}, 74},
      {"3.3", "3.3 SNES Roms", 13, 8, "H 7", {}, 74},
      {"3.4", "3.4 Genesis Roms", 16, 7, "H 6", {}, 74},
      {"3.5", "3.5 Gameboy Roms", 16, 3, "H 2", {}, 74},
      {"4.1", "4.1 PlayStation, Saturn, and Nintendo 64 Emulators", 50, 9, "H 8", {}, 74},
      {"4.2", "4.2 NES Emulators", 17, 19, "H 4 b 8 b 4", {}, 74},
      {"4.3", "4.3 SNES Emulators", 18, 16, "H 2 b 8 b 3", {}, 74},
      {"4.4", "4.4 Genesis Emulators", 21, 11, "H 2 b 4 b 2", {}, 74},
      {"4.5", "4.5 GameBoy Emulators", 21, 9, "H 2 b 5", {}, 74},
      {"4.6", "4.6 Sega Master System and Game Gear Emulators", 46, 10, "H 2 b 2 b 3", {}, 74},
      {"4.7", "4.7 Misc. Emulators", 19, 5, "H 4", {}, 74},
      {"5.1", "", 29, 8, "H 7", {}, 74},
      {"5.2", "5.2 What is a lamer?", 20, 30, "H 9 b 3 b 1 b 2 ‖ 1 b 3 b 1 b 1 b 1", {19, 11}, 74,
       {{8, 18, 56}}, {9, 12, 16, 18, 22, 26, 28}},
      {"5.3", "5.3 Is it lame asking for roms?", 31, 7, "H 6", {}, 74,
       {{2, 2, 73}, {3, 2, 73}, {4, 4, 73}, {5, 6, 73}, {6, 6, 73}, {7, 6, 73}}},
      {"5.4", "5.4 What happens if I am too lame?", 34, 3, "H 2", {}, 74},
      {"5.5", "", 31, 3, "H 2", {}, 74},
      {"5.6", "", 52, 2, "H 1", {}, 74},
      {"5.7", "", 36, 2, "H 1", {}, 74},
      {"6.1", "6.1 List of Channel Ops", 23, 10, "H 1 b 6 (row 18) 1", {}, 74,
       {{2, 25, 48}, {4, 8}, {5, 8}, {6, 8}, {7, 8}, {8, 8}, {9, 8}, {10, 5, 68}}},
      {"6.2", "6.2 Rules for Users to Follow", 29, 18,
       "H b 2 b 2 b 2 b 3 ‖ 1 b 1 (row 18) 1", {14, 4}, 74,
       {{4, 4}, {7, 4}, {10, 4}, {13, 4}, {14, 4}, {17, 36, 57}, {18, 5, 71}}},
      {"7.1", "7.1 List of Lamers to Look out for!", 35, 25, "H 5 b 3 b 2 b 1 b 2 ‖ 2 b 4",
       {18, 7}, 74, {}, {8, 12, 15, 17, 19, 22}, {}, 24},
      {"7.2", "7.2 Want to be added to the list?", 33, 3, "H 2", {}, 74},
      {"8.1", "8.1 Thanx to....", 16, 40,
       "H 3 b 2 b 1 b 2 b 2 b 2 ‖ 1 b 2 b 2 b 1 b 1 b 2 b (colour 12) 2 (colour 15) b 1 b 2",
       {18, 22}, 71, {}, {6, 9, 11, 14, 17, 19, 21, 24, 27, 29, 31, 34}, {34, 35}, 40},
  };
  // clang-format on
  return rows;
}

// The name must be one digit, a separator and one digit, since characters 0 and 2 are read without
// a check. The credits page has its own source because find_entry knows no section 8. An unknown
// number gives an empty span, which the caller has to test for.
std::span<const PageStep> steps_of(std::string_view name) {
  if (name == "8.1") return reader::credits_steps();
  const reader::CatalogueEntry* entry = reader::find_entry(
      static_cast<std::uint8_t>(name[0] - '0'), static_cast<std::uint8_t>(name[2] - '0'));
  return entry ? entry->steps : std::span<const PageStep>{};
}

// Compares each row with the lines and layout derived from its steps. A failed ASSERT leaves the
// whole test, so the rows after it go unchecked, while a failed EXPECT lets the comparison go on.
TEST(Catalogue, EveryEntryAndTheCreditsPageFollowTheirRow) {
  for (const Row& row : catalogue_rows()) {
    SCOPED_TRACE(std::string("entry ") + std::string(row.name));
    const std::span<const PageStep> steps = steps_of(row.name);
    ASSERT_FALSE(steps.empty());
    const std::vector<PageLine> lines = lines_of(steps);

    EXPECT_EQ(layout_of(steps), row.layout);
    // Fatal because the row's line numbers are used as indices further down, and lines[0] is read
    // at once.
    ASSERT_EQ(static_cast<int>(lines.size()), row.lines);

    std::vector<int> pages(1, 0);
    for (const PageLine& line : lines) {
      if (line.page > static_cast<int>(pages.size())) pages.push_back(0);
      ++pages.back();
    }
    // The braces make a vector of one element holding the line count, not a vector of that many
    // zeros.
    EXPECT_EQ(pages, row.pages.empty() ? std::vector<int>{row.lines} : row.pages);

    const std::string& heading = lines[0].text;
    EXPECT_EQ(heading.substr(0, 4), std::string(row.name) + " ");
    EXPECT_EQ(heading.size(), row.heading_length);
    // The bounds are the shortest and longest headings in the table, 3.1 with 12 and 5.6 with 52.
    EXPECT_GE(heading.size(), 12u);
    EXPECT_LE(heading.size(), 52u);
    if (!row.heading.empty()) {
      EXPECT_EQ(heading, row.heading);
    }

    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int number = static_cast<int>(i) + 1;
      const PageLine& line = lines[i];
      SCOPED_TRACE("line " + std::to_string(number) + ": \"" + line.text + "\"");
      EXPECT_LE(line.text.size(), row.max_width);
      for (const char ch : line.text) {
        // A plain char may be signed; the cast makes the codes comparable, and the unary plus
        // below prints the number instead of the glyph. Code 9 is left out of the list because 6.1
        // holds a tab.
        const auto code = static_cast<unsigned char>(ch);
        EXPECT_TRUE(code != 7 && code != 8 && code != 10 && code != 13) << "control " << +code;
      }
      // A glyph that code page 437 lacks comes out as '?'.
      EXPECT_EQ(static_cast<std::size_t>(std::count(line.text.begin(), line.text.end(), '?')),
                line.question_marks_in_source);
      // Checked both ways: the named line must be composite and no other line may be.
      EXPECT_EQ(line.composite, number == row.composite);
      const bool red =
          std::find(row.light_red.begin(), row.light_red.end(), number) != row.light_red.end();
      EXPECT_EQ(line.color, red ? 12 : 15);

      // The heading has no indent, and an empty line has neither an indent nor a last character:
      // back() below needs a text that is not empty.
      if (i == 0 || line.text.empty()) continue;
      const auto special = std::find_if(row.specials.begin(), row.specials.end(),
                                        [number](const Special& s) { return s.line == number; });
      const std::size_t indent = special == row.specials.end() ? 2 : special->indent;
      EXPECT_EQ(indent_of(line.text), indent);
      if (special != row.specials.end() && special->length != 0) {
        EXPECT_EQ(line.text.size(), special->length);
      }
      EXPECT_NE(line.text.back(), ' ');
    }

    for (const int item : row.items) {
      SCOPED_TRACE("item at line " + std::to_string(item));
      // Items are numbered from 1, and the line before is read too, so an item's number has to be
      // at least 2.
      const std::string& text = lines[static_cast<std::size_t>(item - 1)].text;
      const std::size_t colon = text.find(':');
      ASSERT_NE(colon, std::string::npos) << text;
      // With an indent of two, a colon at position 2 would mean an empty name.
      EXPECT_GT(colon, 2u) << text;
      EXPECT_LE(colon, 24u) << text;  // a name, not the colon of some later sentence
      EXPECT_EQ(indent_of(text), 2u) << text;
      // Items follow a blank line, the banner line of 5.2, or a page break.
      const PageLine& before = lines[static_cast<std::size_t>(item - 2)];
      const PageLine& own = lines[static_cast<std::size_t>(item - 1)];
      EXPECT_TRUE(before.text.empty() || indent_of(before.text) == 18 || before.page != own.page)
          << before.text;
    }

    if (row.composite != 0) {
      const PageLine& line = lines[static_cast<std::size_t>(row.composite - 1)];
      EXPECT_EQ(line.second, reader::kDocumentDate);
      // The check above would still pass if the page and the constant changed together; this one
      // pins the value itself.
      EXPECT_EQ(line.second, "03/20/97");
    }
  }
}

TEST(Catalogue, SectionsHoldTheirEntriesNumberedWithoutGaps) {
  // Entries in sections 1 to 7, so section s is at index s - 1; they add up to 34.
  const int sizes[] = {7, 4, 5, 7, 7, 2, 2};
  std::size_t total = 0;
  for (int section = 1; section <= 7; ++section) {
    // Runs one past the largest section's 7 entries, so that for each section at least one number
    // beyond its end must find nothing.
    for (int subsection = 1; subsection <= 8; ++subsection) {
      const reader::CatalogueEntry* entry = reader::find_entry(
          static_cast<std::uint8_t>(section), static_cast<std::uint8_t>(subsection));
      EXPECT_EQ(entry != nullptr, subsection <= sizes[section - 1]) << section << "." << subsection;
      if (entry == nullptr) continue;
      EXPECT_EQ(entry->section, section);
      EXPECT_EQ(entry->subsection, subsection);
    }
    total += static_cast<std::size_t>(sizes[section - 1]);
  }
  // Lookups alone would not reveal a surplus or doubled entry in the two lists; their combined
  // size does.
  EXPECT_EQ(reader::entries_sections_1_to_4().size() + reader::entries_sections_5_to_7().size(),
            total);
  EXPECT_EQ(total, 34u);
  EXPECT_EQ(catalogue_rows().size(), 35u);  // and the credits page
  // The edges of the lookup: below the first section, the credits' number, and one past the last
  // entry of section 3.
  EXPECT_EQ(reader::find_entry(0, 1), nullptr);
  EXPECT_EQ(reader::find_entry(8, 1), nullptr);
  EXPECT_EQ(reader::find_entry(3, 6), nullptr);
}

std::vector<PageLine> entry_lines(std::string_view name) { return lines_of(steps_of(name)); }

TEST(Catalogue, BannerOf53IsDrawnWithBlocksAlone) {
  const std::vector<PageLine> lines = entry_lines("5.3");
  ASSERT_EQ(lines.size(), 7u);
  // Starts at 1 to skip the heading, which is ordinary text.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    for (const char ch : lines[i].text) {
      const auto code = static_cast<unsigned char>(ch);
      // Besides the space, these are the full, lower half and upper half blocks of code page 437.
      EXPECT_TRUE(code == ' ' || code == 0xDB || code == 0xDC || code == 0xDF)
          << "line " << i + 1 << " holds " << +code;
    }
  }
}

// Splits at each "-=-" and trims spaces and tabs, so n separators give n + 1 names. "  a -=- b"
// has its separator at 4: the first piece trims to "a", the search resumes at 7, and the rest
// gives "b". Nothing between two separators, or after the last, gives an empty name rather than
// being dropped.
std::vector<std::string> split_names(const std::string& row) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = row.find("-=-", start);
    std::string name = row.substr(start, end == std::string::npos ? end : end - start);
    const std::size_t first = name.find_first_not_of(" \t");
    const std::size_t last = name.find_last_not_of(" \t");
    // A blank piece must not reach substr, which throws when its start is npos.
    names.push_back(first == std::string::npos ? "" : name.substr(first, last - first + 1));
    if (end == std::string::npos) return names;
    start = end + 3;
  }
}

// Counts runs of ASCII letters and '!'. Anything else ends a run, including digits, apostrophes
// and CP437 symbols: "Hi!" is one word, "don't" is two.
std::size_t words_in(const std::string& text) {
  std::size_t words = 0;
  bool in_word = false;
  for (const char ch : text) {
    const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '!';
    if (letter && !in_word) ++words;
    in_word = letter;
  }
  return words;
}

TEST(Catalogue, NameTableOf61HasSixRowsOfNamesAndOneTab) {
  const std::vector<PageLine> lines = entry_lines("6.1");
  ASSERT_EQ(lines.size(), 10u);
  int tabs = 0;
  for (std::size_t i = 3; i <= 8; ++i) {
    SCOPED_TRACE(lines[i].text);
    const std::vector<std::string> names = split_names(lines[i].text);
    EXPECT_EQ(names.size(), i == 8 ? 2u : 4u);
    for (const std::string& name : names) {
      EXPECT_FALSE(name.empty());
      // The ends are already trimmed, so a blank found here lies inside a name, as it would if a
      // separator were missing.
      EXPECT_EQ(name.find_first_of(" \t"), std::string::npos) << name;
    }
    tabs += static_cast<int>(std::count(lines[i].text.begin(), lines[i].text.end(), '\t'));
  }
  EXPECT_EQ(tabs, 1);                      // shown as the glyph of code 9, not expanded
  EXPECT_EQ(words_in(lines[9].text), 3u);  // the ornament: symbols around three words
}

TEST(Catalogue, RulesOf62StartWithBulletsAndEndInASignatureAndOrnament) {
  const std::vector<PageLine> lines = entry_lines("6.2");
  ASSERT_EQ(lines.size(), 18u);
  // The first line of each rule. The lines that continue one are indented four in the row, level
  // with the text after the bullet.
  for (const int bullet : {3, 6, 9, 12, 15}) {
    // The space after A7 also ends the escape, which would otherwise take in any hex digit that
    // followed.
    EXPECT_EQ(lines[static_cast<std::size_t>(bullet - 1)].text.substr(0, 4), "  \xA7 ")
        << "line " << bullet;
  }
  EXPECT_EQ(words_in(lines[17].text), 1u);
}

TEST(Catalogue, CreditsSignatureIsTheAuthorsNameThenTheDate) {
  const std::vector<PageLine> lines = entry_lines("8.1");
  ASSERT_EQ(lines.size(), 40u);
  // The space after the comma belongs to the first text, since the two texts are joined with
  // nothing between them.
  EXPECT_EQ(lines[39].first, "  " + std::string(reader::kAuthor) + ", ");
}

}  // namespace
