// The one keymap: each identity names one key, the names scripts use, and a browser's keys.
#include "console/host/keymap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/keys.h"

namespace {

namespace keys = console::keys;
using console::KeyStroke;
using console::host::KeyAction;
using console::host::KeyRow;

// Collects the identities of all rows in one set, so a clash between any two rows, or within one
// row, shows up as a failed insert.
TEST(Keymap, EachIdentityNamesOneKeyAndEachKeyIsAPcKey) {
  std::set<std::string> taken;
  for (const KeyRow& row : console::host::keymap()) {
    const std::string what = row.name != nullptr ? row.name : std::string(1, row.stroke.char_code);
    // A key must carry a character or, with character 0, a scan code from the extended set;
    // otherwise its stroke would name no key, and a zero pair would read as the break entry.
    EXPECT_TRUE(row.stroke.char_code != 0 || keys::is_extended_scan(row.stroke.scan_code)) << what;
    // A chord scan of 0 means that the row has no such chord.
    for (const std::uint8_t chord : {row.ctrl_scan, row.alt_scan}) {
      EXPECT_TRUE(chord == 0 || keys::is_extended_scan(chord)) << what << " " << int{chord};
    }
    // Each identity as its kind and its text; empty for none.
    const auto text = [](const char* identity) { return identity ? std::string(identity) : ""; };
    // Zero becomes an empty text here and in the next helper, so that fields a row does not use
    // are skipped below and do not clash with each other.
    const auto number = [](int n) { return n != 0 ? std::to_string(n) : ""; };
    const auto letter = [](char ch) { return ch != 0 ? std::string(1, ch) : ""; };
    // Fields that share a kind share one namespace: an SDL name may not also be a keypad name, and
    // a Ctrl chord may not equal an Alt chord. Different kinds may hold the same text, since the
    // kind is part of what goes into the set.
    const std::pair<const char*, std::string> identities[] = {
        {"name", text(row.name)},
        {"sdl", text(row.sdl_name)},
        {"sdl", text(row.sdl_keypad_name)},
        {"web key", text(row.web_key)},
        {"web code", text(row.web_keypad_code)},
        {"control", number(row.control_bytes[0])},
        {"control", number(row.control_bytes[1])},
        {"csi", letter(row.csi_final)},
        {"csi ~", number(row.csi_numbers[0])},
        {"csi ~", number(row.csi_numbers[1])},
        {"ss3", letter(row.ss3_final)},
        {"linux", letter(row.linux_final)},
        {"chord", number(row.ctrl_scan)},
        {"chord", number(row.alt_scan)},
    };
    for (const auto& [kind, identity] : identities) {
      if (identity.empty()) continue;
      // The second member of insert's result is false when the set already held that kind and
      // text.
      EXPECT_TRUE(taken.insert(std::string(kind) + " " + identity).second)
          << what << ": " << kind << " " << identity << " names another key too";
    }
  }
}

TEST(Keymap, ScriptsNameTheKeys) {
  // Joins the names in table order, so the comparison below fails on a missing, added, renamed or
  // moved key. Rows without a name are passed over.
  std::string names;
  for (const KeyRow& row : console::host::keymap()) {
    if (row.name != nullptr) names += std::string(names.empty() ? "" : " ") + row.name;
  }
  EXPECT_EQ(names,
            "Enter Esc Tab Backspace Space Up Down Left Right Home End PgUp PgDn Ins Del "
            "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10");
  // Packs the character above the scan code, so one comparison checks both. Extended keys have
  // character 0 and pack to the bare scan code, as with PgDn below; no packed stroke is negative,
  // so -1 can stand for an unknown name.
  const auto stroke = [](const char* name) {
    const KeyRow* row = console::host::key_named(name);
    return row != nullptr ? row->stroke.char_code << 8 | row->stroke.scan_code : -1;
  };
  EXPECT_EQ(stroke("Enter"), keys::kEnter << 8 | keys::kEnterScan);
  EXPECT_EQ(stroke("Space"), keys::kSpace << 8 | 0x39);
  EXPECT_EQ(stroke("PgDn"), keys::kPgDn);
  EXPECT_EQ(stroke("F10"), keys::kF10);
  EXPECT_EQ(stroke("F11"), -1);
  // Lookup is by exact spelling, including case.
  EXPECT_EQ(stroke("enter"), -1);
}

TEST(Keymap, BrowserKeysGiveTheTerminalsCodes) {
  // One browser key event, given by its key text in UTF-8, its physical key code and its
  // modifiers, with the action and stroke it must produce.
  struct Case {
    const char* key;
    const char* code;
    bool ctrl, alt;
    KeyAction action;
    KeyStroke stroke;
  };
  const auto typed = [](int ch) { return KeyStroke{static_cast<std::uint8_t>(ch), 0}; };
  // Several rows differ in one input to show which one decides. With code Numpad8, the key text
  // chooses between the arrow and the digit. With Ctrl, a key text that is no Latin letter falls
  // back on the code, so KeyS still gives Ctrl-S. Ctrl and Alt together type a character such as
  // '@', but turn an arrow into its Alt chord. A control letter gives its place in the alphabet: j
  // is the tenth, hence 10.
  const Case cases[] = {
      {"ArrowUp", "ArrowUp", false, false, KeyAction::kKeystroke, keys::extended(keys::kUp)},
      {"ArrowUp", "Numpad8", false, false, KeyAction::kKeystroke, keys::extended(keys::kUp)},
      {"8", "Numpad8", false, false, KeyAction::kKeystroke, typed('8')},  // Num Lock on
      {"Delete", "NumpadDecimal", false, false, KeyAction::kKeystroke, keys::extended(keys::kDel)},
      {"PageDown", "PageDown", false, false, KeyAction::kKeystroke, keys::extended(keys::kPgDn)},
      {"F10", "F10", false, false, KeyAction::kKeystroke, keys::extended(keys::kF10)},
      {"F11", "F11", false, false, KeyAction::kNone, {}},
      {"Enter", "NumpadEnter", false, false, KeyAction::kKeystroke, keys::kEnterKey},
      {"Escape", "Escape", false, false, KeyAction::kKeystroke, keys::kEscKey},
      {"Backspace", "Backspace", false, false, KeyAction::kKeystroke, keys::kBackspaceKey},
      {"Tab", "Tab", false, false, KeyAction::kKeystroke, keys::kTabKey},
      {"Enter", "Enter", false, true, KeyAction::kToggleFullscreen, {}},
      {"c", "KeyC", true, false, KeyAction::kBreak, keys::kBreakEntry},
      {"C", "KeyC", true, false, KeyAction::kBreak, keys::kBreakEntry},  // with Shift
      {"Pause", "Pause", true, false, KeyAction::kBreak, keys::kBreakEntry},
      {"Cancel", "Pause", true, false, KeyAction::kBreak, keys::kBreakEntry},
      {"s", "KeyS", true, false, KeyAction::kKeystroke, typed(keys::kCtrlS)},
      {"\xD1\x8B", "KeyS", true, false, KeyAction::kKeystroke, typed(keys::kCtrlS)},  // Cyrillic
      {"x", "KeyX", false, true, KeyAction::kNone, {}},              // an Alt chord
      {"@", "KeyQ", true, true, KeyAction::kKeystroke, typed('@')},  // AltGr is Ctrl and Alt
      {"e", "KeyE", false, false, KeyAction::kKeystroke, typed('e')},
      {" ", "Space", false, false, KeyAction::kKeystroke, typed(' ')},
      {"\xC3\xA9", "Digit2", false, false, KeyAction::kKeystroke, typed(0x82)},  // é
      {"\xE2\x82\xAC", "KeyE", false, true, KeyAction::kNone, {}},  // € has no CP437 glyph
      {"Shift", "ShiftLeft", false, false, KeyAction::kNone, {}},
      {"Dead", "BracketLeft", false, false, KeyAction::kNone, {}},
      {"Unidentified", "", false, false, KeyAction::kNone, {}},
      {"j", "KeyJ", true, false, KeyAction::kKeystroke, typed(10)},  // a line feed, not Enter
      // The cursor keys with Ctrl or Alt, as on the PC; AltGr counts as Alt.
      {"ArrowUp", "ArrowUp", true, false, KeyAction::kKeystroke, keys::extended(keys::kCtrlUp)},
      {"ArrowUp", "ArrowUp", false, true, KeyAction::kKeystroke, keys::extended(keys::kAltUp)},
      {"ArrowUp", "ArrowUp", true, true, KeyAction::kKeystroke, keys::extended(keys::kAltUp)},
      {"ArrowLeft", "Numpad4", true, false, KeyAction::kKeystroke, keys::extended(keys::kCtrlLeft)},
      {"PageDown", "PageDown", false, true, KeyAction::kKeystroke, keys::extended(keys::kAltPgDn)},
      {"Insert", "Insert", false, true, KeyAction::kKeystroke, keys::extended(keys::kAltIns)},
      {"Delete", "Delete", true, false, KeyAction::kKeystroke, keys::extended(keys::kCtrlDel)},
      {"F1", "F1", false, true, KeyAction::kKeystroke, keys::extended(keys::kF1)},
  };
  for (const Case& c : cases) {
    const auto press = console::host::web_key_press(c.key, c.code, c.ctrl, c.alt);
    // The key text alone would not identify a failing row, as ArrowUp appears with several codes
    // and modifiers.
    const std::string what =
        std::string(c.key) + " " + c.code + (c.ctrl ? " ctrl" : "") + (c.alt ? " alt" : "");
    // The stroke is compared for every action, so a press that yields no key or toggles fullscreen
    // must also leave both bytes zero.
    EXPECT_EQ(press.action, c.action) << what;
    EXPECT_EQ(press.stroke.char_code, c.stroke.char_code) << what;
    EXPECT_EQ(press.stroke.scan_code, c.stroke.scan_code) << what;
    // Holds for every row, including those whose action is none.
    EXPECT_FALSE(press.swallow_text) << what;
  }
}

}  // namespace
