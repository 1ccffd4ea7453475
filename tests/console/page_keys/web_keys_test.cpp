// The page's keys and pointer actions as the entries of the ring they reach the program through.
#include "console/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/keys.h"
#include "console/web/key_ring.h"

namespace {

namespace keys = console::keys;
using console::KeyStroke;
using console::PointerAction;
using console::host::KeyAction;
using console::web::KeyRing;

// Each row goes through web_key_press and is compared in full. Rows that give no keystroke carry
// an empty stroke, so the function must also leave both bytes at 0 for them.
TEST(WebKeys, BrowserKeysGiveTheTerminalsCodes) {
  struct Case {
    const char* key;
    const char* code;
    // AltGr appears as both flags set, which is why '@' with Ctrl and Alt is text while 'x' with
    // Alt alone gives nothing.
    bool ctrl, alt;
    KeyAction action;
    KeyStroke stroke;
  };
  // Character keys reach the program with scan code 0. The parameter is an int so that control
  // codes and CP437 bytes such as 0x82 can be given directly.
  const auto typed = [](int ch) { return KeyStroke{static_cast<std::uint8_t>(ch), 0}; };
  // The key value decides before the physical code: Numpad8 is Up or '8' depending on what the
  // browser reports as the key. The code matters where a Ctrl chord's key is not a Latin letter,
  // as in the Cyrillic row, which still gives Ctrl-S from KeyS. When Ctrl and Alt are both held on
  // a cursor key, the Alt chord wins.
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
    const auto press = console::web::web_key_press(c.key, c.code, c.ctrl, c.alt);
    const std::string what =
        std::string(c.key) + " " + c.code + (c.ctrl ? " ctrl" : "") + (c.alt ? " alt" : "");
    EXPECT_EQ(press.action, c.action) << what;
    EXPECT_EQ(press.stroke.char_code, c.stroke.char_code) << what;
    EXPECT_EQ(press.stroke.scan_code, c.stroke.scan_code) << what;
    // None of these presses may ask for the text that follows to be swallowed.
    EXPECT_FALSE(press.swallow_text) << what;
  }
}

// The answer tells the page what became of a press: 1 comes with an entry for the ring, 2 is
// Alt+Enter, which is handled without an entry, and 0 leaves the key to the browser. With Meta
// held, even Ctrl-less 'c' and the arrow keys fall under 0.
TEST(WebKeys, ThePageIsToldWhatTheReaderTookAndMetaChordsAreTheBrowsers) {
  struct Case {
    const char* key;
    const char* code;
    // The values are bits of one mask, so Ctrl with Alt would be 6.
    int modifiers;  // 1 Shift, 2 Ctrl, 4 Alt, 8 Meta
    int answer;
    std::optional<KeyRing::Kind> kind;
  };
  const Case cases[] = {
      {"ArrowDown", "ArrowDown", 0, 1, KeyRing::kKeystroke},
      {"A", "KeyA", 1, 1, KeyRing::kKeystroke},
      {"c", "KeyC", 2, 1, KeyRing::kBreak},
      {"Enter", "Enter", 4, 2, std::nullopt},
      {"c", "KeyC", 8, 0, std::nullopt},
      {"ArrowDown", "ArrowDown", 8, 0, std::nullopt},
      {"F11", "F11", 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const console::web::PageKey press = console::web::page_key(c.key, c.code, c.modifiers);
    const std::string what = std::string(c.key) + " " + std::to_string(c.modifiers);
    EXPECT_EQ(press.answer, c.answer) << what;
    // This has to be an ASSERT, since the entry is dereferenced below whenever a kind is expected.
    ASSERT_EQ(press.entry.has_value(), c.kind.has_value()) << what;
    if (c.kind) {
      EXPECT_EQ(press.entry->kind, *c.kind) << what;
    }
  }
}

// All the entries are put in before the first is taken, so the test covers their order as well as
// their contents.
TEST(KeyRing, EveryEntryComesOutAsItWentInAndTheCellStaysOnTheScreen) {
  using Kind = PointerAction::Kind;
  // The result is an optional, empty for a kind or button that is not accepted. The entries below
  // dereference it at once, so they must use valid arguments.
  const auto pointer = [](int kind, int button, int column, int row) {
    return console::web::page_pointer(kind, button, column, row);
  };
  // The values lie at the limits of what an entry has to hold: both stroke bytes at 0xFF would
  // show one spilling into the other, and the pointer cells include both corners of the 80 by 25
  // screen, counted from 1.
  const KeyRing::Entry entries[] = {
      {KeyRing::kKeystroke, KeyStroke{'a', 0x1E}, {}},
      {KeyRing::kKeystroke, keys::extended(keys::kF10), {}},
      {KeyRing::kKeystroke, KeyStroke{0xFF, 0xFF}, {}},
      {KeyRing::kBreak, keys::kBreakEntry, {}},
      *pointer(0, 1, 1, 1),
      *pointer(1, 3, 80, 25),
      *pointer(3, 0, 40, 13),
  };
  KeyRing ring;
  for (const KeyRing::Entry& entry : entries) ASSERT_TRUE(ring.put(entry));
  for (const KeyRing::Entry& entry : entries) {
    const std::optional<KeyRing::Entry> out = ring.take();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->kind, entry.kind);
    // Only the half of the entry that its kind uses is compared; the other half is not promised to
    // survive the ring.
    if (entry.kind == KeyRing::kPointer) {
      EXPECT_EQ(out->pointer, entry.pointer);
    } else {
      EXPECT_EQ(out->stroke.char_code, entry.stroke.char_code);
      EXPECT_EQ(out->stroke.scan_code, entry.stroke.scan_code);
    }
  }
  EXPECT_FALSE(ring.take());

  // A cell off the screen is kept at its edge; a kind or button the page has not gives nothing.
  EXPECT_EQ(pointer(2, 0, 0, 99)->pointer, (PointerAction{Kind::kWheelUp, 0, 1, 25}));
  // Each coordinate is clamped by itself: column 500 becomes 80 and row -3 becomes 1, while the
  // action is still delivered.
  EXPECT_EQ(pointer(0, 1, 500, -3)->pointer, (PointerAction{Kind::kPress, 1, 80, 1}));
  // Unlike a cell, a kind or button out of range is not moved to the nearest valid one, which
  // would turn it into a different action. Kinds run from 0 to 3, so both 4 and -1 are refused.
  EXPECT_FALSE(pointer(4, 1, 1, 1));
  EXPECT_FALSE(pointer(0, 4, 1, 1));
  EXPECT_FALSE(pointer(-1, 1, 1, 1));
}

// A full ring turns away the new entry and keeps the old ones, and a single take makes room for
// exactly one more.
TEST(KeyRing, AFullRingRefusesUntilTheProgramTakes) {
  KeyRing ring;
  const KeyRing::Entry key{KeyRing::kKeystroke, KeyStroke{'x', 0x2D}, {}};
  // Round the ring more than once, so the indices wrap.
  for (int round = 0; round < 3; ++round) {
    // All kEntries places must be usable; a ring that kept one slot free to tell full from empty
    // would fail on the last put.
    for (std::uint32_t i = 0; i < KeyRing::kEntries; ++i) ASSERT_TRUE(ring.put(key)) << i;
    EXPECT_FALSE(ring.put(key));
    ASSERT_TRUE(ring.take());
    // This refills the place just freed, so the ring is full again and the loop below can take
    // kEntries entries. Each round therefore moves kEntries + 1 entries, and the next round starts
    // one place further along.
    EXPECT_TRUE(ring.put(key));
    for (std::uint32_t i = 0; i < KeyRing::kEntries; ++i) ASSERT_TRUE(ring.take()) << i;
    // Taking from an empty ring gives nothing and does not wait, and the ring must still accept a
    // full load in the next round.
    EXPECT_FALSE(ring.take());
  }
}

}  // namespace
