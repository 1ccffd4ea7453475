// What the screen shown means, told by the program from its own state: the kind of screen, a
// menu's items and highlight, a page's heading and lines, and the words for its pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// Every text is UTF-8 (CP437 glyphs as their Unicode characters), without the padding the screen
// puts around it.
struct ScreenMeaning {
  enum class Kind : std::uint8_t {
    kNone,            // nothing said yet
    kTitle,           // the title screen, its prompt waiting
    kMenu,            // the main menu or a section's menu
    kEntry,           // a page of an entry (sections 1 to 7)
    kCredits,         // a page of the credits
    kArt,             // the art page
    kTooSmall,        // a presentation's notice that it cannot show 80 x 25 cells
    kWindowsWarning,  // the warning that no sound plays under Windows
    kEnd,             // the reader has ended
  };
  enum class Mark : std::uint8_t { kNone, kNew, kUpdated };  // "*", "**"

  struct Item {
    std::string text;    // "3.2 Sega Master System and Game Gear Roms"; empty for a separator
    std::string hotkey;  // the one character that chooses it ("2"), empty for none
    Mark mark = Mark::kNone;
    bool separator = false;  // a line between items, which the highlight passes over
    friend bool operator==(const Item&, const Item&) = default;
  };

  // A picture made of characters among `lines`, and the words it stands for.
  struct Picture {
    std::size_t first_line = 0;  // 0-based index into `lines`
    std::size_t line_count = 0;  // 0 when its lines are not in view
    std::string text;            // what it says ("YES!!!"), or its caption
    std::string description;     // what it shows, where the text does not say it
    friend bool operator==(const Picture&, const Picture&) = default;
  };

  Kind kind = Kind::kNone;
  // Where the reader is, as in Location: the section (0 at the main menu) and the entry.
  std::uint8_t section = 0, entry = 0;
  // What the screen is about: a page's heading, even when the page has scrolled it out of view;
  // a section menu's section ("3 Console Roms"); the title screen's heading.
  std::string heading;
  // The header bar's words but its ticking clock ("01-03-2027 TALVIK v2.05") on the screens drawn
  // over the desktop; empty where no header bar shows.
  std::string banner;

  // A menu: the title on its box, its items in screen order, which is highlighted and which
  // leaves it (Back, the main menu's Exit; Esc does the same), both 1-based.
  std::string menu_title;
  std::vector<Item> items;
  std::size_t highlighted = 0;
  std::size_t back = 0;

  // A page, the title screen, a notice: its lines as the screen shows them now, top to bottom
  // (empty ones kept between others), and which page of how many it is.
  std::vector<std::string> lines;
  std::size_t page = 0, pages = 0;
  bool prompt_waits = false;  // "-=Enter=-" waits: Enter (a tap) goes on
  std::vector<Picture> pictures;

  friend bool operator==(const ScreenMeaning&, const ScreenMeaning&) = default;
};

std::string_view kind_name(ScreenMeaning::Kind kind);
std::string_view mark_name(ScreenMeaning::Mark mark);

// The meaning as one JSON object, the form the browser page reads (doc/screen-meaning.md):
// {"version":1,"kind":"menu","section":3,"entry":0,"heading":"...","banner":"...","menuTitle":"...",
//  "items":[{"text":"...","hotkey":"1","mark":"new","separator":false}],"highlighted":1,
//  "back":8,"lines":[],"page":0,"pages":0,"promptWaits":false,
//  "pictures":[{"firstLine":1,"lineCount":6,"text":"YES!!!","description":""}]}
std::string meaning_json(const ScreenMeaning& meaning);
inline constexpr int kMeaningJsonVersion = 1;
// The most bytes a meaning's JSON may take where it must fit a fixed place (the page's frames);
// every screen of the document takes far fewer.
inline constexpr std::size_t kMeaningJsonMost = 16384;

}  // namespace console
