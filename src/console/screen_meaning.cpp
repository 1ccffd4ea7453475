/*
 * Serialises a screen's meaning into one line of JSON by appending to a single growing string. The
 * small append helpers share that string and no other state: each writes a whole field, and the
 * comma before it is decided from the character already at the end. Nested objects and arrays are
 * built by the same helpers through callbacks, so fields come out in the order of the calls.
 */
#include "console/screen_meaning.h"

#include <array>
#include <cstdio>

namespace console {

namespace {

void append_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char ch : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and pass for a control
    // character below; unsigned, it is copied unchanged.
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      (out += '\\') += ch;
    } else if (byte < 0x20) {
      std::array<char, 8> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
      out += escaped.data();
    } else {
      out += ch;
    }
  }
  out += '"';
}

void append_field(std::string& out, std::string_view name) {
  // Needs a non-empty `out`, its object already opened. Only the first field follows a bare '{'; a
  // value ends in a quote, digit, letter or bracket, so a brace inside a text cannot mislead this.
  if (out.back() != '{') out += ',';
  append_string(out, name);
  out += ':';
}

void append_number(std::string& out, std::string_view name, std::size_t value) {
  append_field(out, name);
  out += std::to_string(value);
}

void append_text(std::string& out, std::string_view name, std::string_view text) {
  append_field(out, name);
  append_string(out, text);
}

void append_flag(std::string& out, std::string_view name, bool value) {
  append_field(out, name);
  out += value ? "true" : "false";
}

// `[` each element through `append_one` `]`.
template <typename Element, typename AppendOne>
void append_array(std::string& out, std::string_view name, const std::vector<Element>& elements,
                  AppendOne&& append_one) {
  append_field(out, name);
  out += '[';
  for (const Element& element : elements) {
    // Compares addresses, not values: two equal lines in a row still get their comma.
    if (&element != &elements.front()) out += ',';
    append_one(element);
  }
  out += ']';
}

}  // namespace

std::string_view kind_name(ScreenMeaning::Kind kind) {
  switch (kind) {
    case ScreenMeaning::Kind::kNone: return "none";
    case ScreenMeaning::Kind::kTitle: return "title";
    case ScreenMeaning::Kind::kMenu: return "menu";
    case ScreenMeaning::Kind::kEntry: return "entry";
    case ScreenMeaning::Kind::kCredits: return "credits";
    case ScreenMeaning::Kind::kArt: return "art";
    case ScreenMeaning::Kind::kTooSmall: return "too-small";
    case ScreenMeaning::Kind::kWindowsWarning: return "windows-warning";
    case ScreenMeaning::Kind::kEnd: return "end";
  }
  // Reached only by a value outside the enumeration, which a cast can produce.
  return "none";
}

std::string_view mark_name(ScreenMeaning::Mark mark) {
  switch (mark) {
    case ScreenMeaning::Mark::kNone: return "";
    case ScreenMeaning::Mark::kNew: return "new";
    case ScreenMeaning::Mark::kUpdated: return "updated";
  }
  return "";
}

std::string meaning_json(const ScreenMeaning& meaning) {
  std::string out = "{";
  append_number(out, "version", kMeaningJsonVersion);
  append_text(out, "kind", kind_name(meaning.kind));
  append_number(out, "section", meaning.section);
  append_number(out, "entry", meaning.entry);
  append_text(out, "heading", meaning.heading);
  append_text(out, "banner", meaning.banner);
  append_text(out, "menuTitle", meaning.menu_title);
  append_array(out, "items", meaning.items, [&out](const ScreenMeaning::Item& item) {
    // This brace makes the item's first field skip its comma, just as the outermost one does.
    out += '{';
    append_text(out, "text", item.text);
    append_text(out, "hotkey", item.hotkey);
    append_text(out, "mark", mark_name(item.mark));
    append_flag(out, "separator", item.separator);
    out += '}';
  });
  append_number(out, "highlighted", meaning.highlighted);
  append_number(out, "back", meaning.back);
  append_array(out, "lines", meaning.lines,
               [&out](const std::string& line) { append_string(out, line); });
  append_number(out, "page", meaning.page);
  append_number(out, "pages", meaning.pages);
  append_flag(out, "promptWaits", meaning.prompt_waits);
  append_array(out, "pictures", meaning.pictures, [&out](const ScreenMeaning::Picture& picture) {
    out += '{';
    append_number(out, "firstLine", picture.first_line);
    append_number(out, "lineCount", picture.line_count);
    append_text(out, "text", picture.text);
    append_text(out, "description", picture.description);
    out += '}';
  });
  return out + '}';
}

}  // namespace console
