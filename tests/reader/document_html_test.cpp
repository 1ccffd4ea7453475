// The document's HTML page: well formed and escaped, one section with its number as id for each
// section and entry, and in each entry's section the entry's plain text, line for line.
#include "reader/document_html.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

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

std::string without_outer_line_ends(std::string text) {
  text.erase(text.find_last_not_of('\n') + 1);
  text.erase(0, text.find_first_not_of('\n'));
  return text;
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
      EXPECT_EQ(without_outer_line_ends(shown_text(inner)),
                without_outer_line_ends(reader::plain_text(entry)));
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

}  // namespace
