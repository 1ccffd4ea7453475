// The one keymap: each identity names one key, and the names scripts use.
#include "console/host/keymap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/keys.h"

namespace {

namespace keys = console::keys;
using console::KeyStroke;
using console::host::KeyRow;

TEST(Keymap, EachKeyIsAPcKeyWithItsOwnChords) {
  // One set serves the Ctrl and Alt chords of all rows, so a code used as one key's Ctrl chord
  // cannot return as another key's Alt chord either. A chord of 0 means the key has none and is
  // left out.
  std::set<std::string> taken;
  for (const KeyRow& row : console::host::keymap()) {
    const std::string what = row.name;
    EXPECT_TRUE(row.stroke.char_code != 0 || keys::is_extended_scan(row.stroke.scan_code)) << what;
    for (const std::uint8_t chord : {row.ctrl_scan, row.alt_scan}) {
      EXPECT_TRUE(chord == 0 || keys::is_extended_scan(chord)) << what << " " << int{chord};
      if (chord != 0) {
        EXPECT_TRUE(taken.insert(std::to_string(chord)).second) << what << " shares a chord";
      }
    }
  }
}

// The names are compared as one joined string, so this fixes their order as well as their
// spelling; a new row must be added here too.
TEST(Keymap, ScriptsNameTheKeys) {
  std::string names;
  for (const KeyRow& row : console::host::keymap()) {
    names += std::string(names.empty() ? "" : " ") + row.name;
  }
  EXPECT_EQ(names,
            "Enter Esc Tab Backspace Space Up Down Left Right Home End PgUp PgDn Ins Del "
            "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10");
  // Packs the character above the scan code, so an extended key such as PgDn, whose character is
  // 0, equals its bare scan code. No key can give -1, which is left to mean an unknown name.
  const auto stroke = [](const char* name) {
    const KeyRow* row = console::host::key_named(name);
    return row != nullptr ? row->stroke.char_code << 8 | row->stroke.scan_code : -1;
  };
  EXPECT_EQ(stroke("Enter"), keys::kEnter << 8 | keys::kEnterScan);
  EXPECT_EQ(stroke("Space"), keys::kSpace << 8 | 0x39);
  EXPECT_EQ(stroke("PgDn"), keys::kPgDn);
  EXPECT_EQ(stroke("F10"), keys::kF10);
  EXPECT_EQ(stroke("F11"), -1);
  // The lookup is case-sensitive.
  EXPECT_EQ(stroke("enter"), -1);
}

}  // namespace
