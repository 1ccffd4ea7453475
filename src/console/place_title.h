// What a title bar calls the reader where it is: the window's title and the terminal's.
#pragma once

#include <string>
#include <string_view>

namespace console {

// "TALVIK — 3.2 NES Roms (no sound)": the place in UTF-8 (empty at the main menu) and whether no
// sound could be opened.
inline std::string place_title(std::string_view place, bool silent) {
  std::string title = "TALVIK";
  if (!place.empty()) (title += " \u2014 ") += place;
  if (silent) title += " (no sound)";
  return title;
}

}  // namespace console
