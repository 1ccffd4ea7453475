// The document's HTML page: well formed and escaped, one section with its number as id for each
// section and entry, and in each entry's section the entry's plain text, word for word; which of
// an entry's blocks reflow.
#include "reader/document_html.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "reader/document/document.h"
#include "reader/document_text.h"

namespace {

TEST(DocumentHtml, EscapesWhatMarkupWouldTake) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain 'text'", "plain 'text'"},
      {"a < b > c", "a &lt; b &gt; c"},
      {"Tom & \"Jerry\"", "Tom &amp; &quot;Jerry&quot;"},
      {"&amp;", "&amp;amp;"},
      {"░▒▓ «»", "░▒▓ «»"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(reader::html_escaped(text), escaped);
}

// The text a browser shows for a piece of the page: the tags left out, the one line end that
// directly follows <pre> dropped (the parser drops it), the entities decoded. Fails the test on
// an entity or a character that would not stand as text.
std::string shown_text(const std::string& html) {
  std::string out;
  static const std::map<std::string, char> kEntities = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
  for (std::size_t at = 0; at < html.size();) {
    if (html[at] == '<') {
      const std::size_t end = html.find('>', at);
      if (end == std::string::npos) {
        ADD_FAILURE() << "an unclosed tag at " << at;
        return out;
      }
      const bool pre = html.compare(at, 4, "<pre") == 0;
      at = end + 1;
      if (pre && at < html.size() && html[at] == '\n') ++at;
    } else if (html[at] == '&') {
      const std::size_t end = html.find(';', at);
      const auto entity =
          kEntities.find(html.substr(at, end == std::string::npos ? 1 : end - at + 1));
      if (entity == kEntities.end()) {
        ADD_FAILURE() << "an unknown entity at " << html.substr(at, 12);
        return out;
      }
      out += entity->second;
      at = end + 1;
    } else {
      if (html[at] == '>') ADD_FAILURE() << "a bare '>' at " << at;
      out += html[at++];
    }
  }
  return out;
}

// The words in order, however the lines run.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

TEST(DocumentHtml, HoldsEveryEntryInASectionOfItsNumber) {
  const reader::DocumentText document = reader::lay_out_document();
  const std::string html = reader::document_html(document);

  // Every tag is one of the few the page uses, and every id stands once.
  static const std::regex kTag(R"(<(/?)([a-z0-9]+)[^<>]*>)");
  const std::set<std::string> known = {
      "html", "head", "meta", "title", "link", "style",   "body", "header", "h1",     "h2", "h3",
      "main", "nav",  "ul",   "li",    "a",    "section", "pre",  "span",   "footer", "p"};
  std::size_t tags = 0;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kTag); it != std::sregex_iterator();
       ++it, ++tags) {
    EXPECT_TRUE(known.count((*it)[2].str())) << (*it)[0].str();
  }
  EXPECT_GT(tags, 100u);
  std::multiset<std::string> ids;
  static const std::regex kId(R"re( id="([^"]*)")re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kId); it != std::sregex_iterator();
       ++it) {
    ids.insert((*it)[1].str());
  }

  std::size_t entries = 0;
  for (const reader::TextSection& section : document.sections) {
    EXPECT_EQ(ids.count(section.number), 1u) << section.number;
    EXPECT_NE(html.find("<section id=\"" + section.number + "\">\n<h2>" +
                        reader::html_escaped(section.menu_line) + "</h2>"),
              std::string::npos)
        << section.number;
    for (const reader::TextEntry& entry : section.entries) {
      SCOPED_TRACE(entry.number);
      ++entries;
      EXPECT_EQ(ids.count(entry.number), 1u);
      EXPECT_NE(html.find("<a href=\"#" + entry.number + "\">"), std::string::npos);
      const std::string open = "<section id=\"" + entry.number + "\">";
      const std::size_t start = html.find(open);
      ASSERT_NE(start, std::string::npos);
      const std::size_t end = html.find("</section>", start);
      std::string inner = html.substr(start + open.size(), end - start - open.size());
      EXPECT_NE(inner.find("<h3>"), std::string::npos);
      // Last, the link to the same place in the reader's page.
      const std::string to_reader = "<p class=\"open\"><a href=\"index.html#" + entry.number +
                                    "\">Open " + entry.number + " in the reader</a></p>";
      const std::size_t link = inner.find(to_reader);
      ASSERT_NE(link, std::string::npos);
      inner.erase(link);
      EXPECT_EQ(words(shown_text(inner)), words(reader::plain_text(entry)));
    }
  }
  EXPECT_EQ(ids.size(), document.sections.size() + entries);

  // The head: language, character set, title, description; links back to the reader's page.
  for (const char* part :
       {"<html lang=\"en\">", "<meta charset=\"utf-8\">", "<title>TALVIK \u2014 ",
        "<meta name=\"description\" content=\"", "<h1>", "href=\"index.html\""}) {
    EXPECT_NE(html.find(part), std::string::npos) << part;
  }
  // The reader's colours: the credits' light red lines.
  EXPECT_NE(html.find(".c12{color:#ff5555}"), std::string::npos);
  EXPECT_NE(html.find("<span class=\"c12\">"), std::string::npos);
}

// The blocks, one letter each: P prose (reflowed), L aligned lines, I a picture.
std::string block_letters(const std::vector<reader::TextBlock>& blocks) {
  std::string out;
  for (const reader::TextBlock& block : blocks) {
    if (!out.empty()) out += ' ';
    out += block.kind == reader::TextBlock::Kind::kProse   ? 'P'
           : block.kind == reader::TextBlock::Kind::kLines ? 'L'
                                                           : 'I';
  }
  return out;
}

// Entry by entry, which blocks reflow: prose everywhere but the emulator lists (4.2 to 4.6), the
// lamers' banner (5.2), the ops' list and its banners (6.1, 6.2), 5.3's block letters and the art.
TEST(DocumentHtml, WhichBlocksOfEachEntryReflow) {
  const std::map<std::string, std::string> expected = {
      {"1.1", "P"},
      {"1.2", "P"},
      {"1.3", "P"},
      {"1.4", "P"},
      {"1.5", "P P P"},
      {"1.6", "P"},
      {"1.7", "P"},
      {"2.1", "P"},
      {"2.2", "P"},
      {"2.3", "P"},
      {"2.4", "P"},
      {"3.1", "P"},
      {"3.2", "P"},
      {"3.3", "P"},
      {"3.4", "P"},
      {"3.5", "P"},
      {"4.1", "P"},
      {"4.2", "P L P"},
      {"4.3", "P L P"},
      {"4.4", "P L P"},
      {"4.5", "P L P"},
      {"4.6", "P L P"},
      {"4.7", "P"},
      {"5.1", "P"},
      {"5.2", "P L P P P P P P P P"},
      {"5.3", "I"},
      {"5.4", "P"},
      {"5.5", "P"},
      {"5.6", "P"},
      {"5.7", "P"},
      {"6.1", "L L L"},
      {"6.2", "P P P P P L L"},
      {"7.1", "P P P P P P P P P"},
      {"7.2", "P"},
      {"8.1", "P P P P P P P P P P P P P P P P"},
      {"8.2", "I L"},
  };
  const reader::DocumentText document = reader::lay_out_document();
  std::map<std::string, std::string> shown;
  for (const reader::TextSection& section : document.sections) {
    for (const reader::TextEntry& entry : section.entries) {
      shown[entry.number] = block_letters(reader::entry_blocks(entry).blocks);
    }
  }
  EXPECT_EQ(shown, expected);
  const reader::EntryBlocks yes = reader::entry_blocks(*reader::find_text_entry(document, "5.3"));
  EXPECT_EQ(yes.picture_words, std::vector<std::string>{"YES!!!"});
  EXPECT_EQ(yes.blocks.at(0), (reader::TextBlock{reader::TextBlock::Kind::kPicture, 1, 7}));
}

// The rule on small cases: what makes a row prose, and where a paragraph ends.
TEST(DocumentHtml, TheRuleThatTellsProseFromAlignedLines) {
  struct Case {
    const char* what;
    std::vector<const char*> rows;
    const char* blocks;
  };
  const Case cases[] = {
      {"sentences run on",
       {"  One line of prose that runs on to the next one, as prose does", "  here."},
       "P"},
      {"two spaces after a sentence",
       {"  It ends.  Another starts on the same row, long enough to run", "  on."},
       "P"},
      {"a column's gap", {"  NESA 0.5     fast"}, "L"},
      {"a name and its description", {"  NESA 0.5 - fast on a 486"}, "L"},
      {"two spaces inside a sentence", {"  a  b"}, "L"},
      {"centred", {"          -= The Ops =-"}, "L"},
      {"a drawing glyph", {"  \xDB\xDB YES"}, "L"},
      {"an empty row",
       {"  First paragraph of prose, long enough to run on and on here", "", "  Second."},
       "P P"},
      {"an item starts anew",
       {"  \xA7 No asking for roms, and no offering them either, in here", "    or there.",
        "  \xA7 No warez."},
       "P P"},
      {"a short row ends its line",
       {"  This list is as of 03/20/97", "  New lamers get added."},
       "P P"},
      {"a sentence's end on a shorter row",
       {"  Banned on both networks, for good and for ever and ever.", "  This list."},
       "P P"},
      {"prose, then lines",
       {"  The ones we like, long enough to be a row of its own here:", "  GB97 0.5      fast"},
       "P L"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<reader::TextRow> rows(1);  // the heading's
    for (const char* glyphs : c.rows)
      rows.push_back({glyphs, std::vector<std::uint8_t>(std::string_view(glyphs).size(), 15)});
    EXPECT_EQ(block_letters(reader::text_blocks(rows, 1, rows.size(), {})), c.blocks);
  }
}

}  // namespace
