/*
 * Maps one browser keydown to a keystroke for the buffer, a break, a full-screen toggle or
 * nothing. page_key keeps no state and tries its cases in order, the first match winning: chords,
 * then named keys, then control codes and typed characters. Whatever matches no case yields a
 * default PageKey, whose action is kNone.
 */
#include "console/web/page_keys.h"

#include <array>
#include <string>
#include <utility>

#include "console/cp437.h"
#include "console/keys.h"

namespace console::web {
namespace {

// The keys that come with character code 0, by their `key` names.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 20> kExtended = {{
    {"ArrowUp", keys::kUp},        {"ArrowDown", keys::kDown},      {"ArrowLeft", keys::kLeft},
    {"ArrowRight", keys::kRight},  {"Home", keys::kHome},           {"End", keys::kEnd},
    {"PageUp", keys::kPgUp},       {"PageDown", keys::kPgDn},       {"Insert", keys::kIns},
    {"Delete", keys::kDel},        {"F1", keys::function_key(1)},   {"F2", keys::function_key(2)},
    {"F3", keys::function_key(3)}, {"F4", keys::function_key(4)},   {"F5", keys::function_key(5)},
    {"F6", keys::function_key(6)}, {"F7", keys::function_key(7)},   {"F8", keys::function_key(8)},
    {"F9", keys::function_key(9)}, {"F10", keys::function_key(10)},
}};

PageKey keystroke(KeyStroke stroke) { return PageKey{PageKeyAction::kKeystroke, stroke}; }

}  // namespace

PageKey page_key(std::string_view key, std::string_view code, int modifiers) {
  const bool ctrl = (modifiers & kCtrl) != 0;
  const bool alt = (modifiers & kAlt) != 0;
  if (alt && key == "Enter") return PageKey{PageKeyAction::kToggleFullscreen, {}};
  // Must precede the Ctrl-letter case below, which would make KeyC the plain code 3 with no break.
  if (ctrl && (code == "KeyC" || code == "Pause" || key == "Cancel")) {
    return PageKey{PageKeyAction::kBreak, keys::kBreakEntry};
  }
  if (key == "Enter") return keystroke(keys::kEnterKey);
  if (key == "Escape") return keystroke(keys::kEscKey);
  if (key == "Backspace") return keystroke(keys::kBackspaceKey);
  if (key == "Tab") return keystroke(keys::kTabKey);
  for (const auto& [name, scan] : kExtended) {
    if (key == name) return keystroke(keys::extended(scan));
  }
  // Comes after the named keys, so Alt or Meta with an arrow still gives the arrow.
  if ((modifiers & kMeta) != 0 || alt) return {};
  if (ctrl) {
    // Ctrl with a letter is its control code, 1 to 26, as in the terminal.
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
      return keystroke(KeyStroke{static_cast<std::uint8_t>(code[3] - 'A' + 1), 0});
    }
    return {};
  }
  // A character the layout types: its code page 437 byte, when it has one.
  const std::string byte = cp437_from_utf8(key);
  // Names of keys not handled above, such as "Shift", convert to several bytes and fail the size
  // test. A "?" counts only if the key itself was "?".
  if (byte.size() == 1 && static_cast<std::uint8_t>(byte[0]) >= 32 && (byte != "?" || key == "?")) {
    return keystroke(KeyStroke{static_cast<std::uint8_t>(byte[0]), 0});
  }
  return {};
}

}  // namespace console::web
