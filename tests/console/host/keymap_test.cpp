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

TEST(Keymap, EachIdentityNamesOneKeyAndEachKeyIsAPcKey) {
  std::set<std::string> taken;
  for (const KeyRow& row : console::host::keymap()) {
    const std::string what = row.name != nullptr ? row.name : std::string(1, row.stroke.char_code);
    EXPECT_TRUE(row.stroke.char_code != 0 || keys::is_extended_scan(row.stroke.scan_code)) << what;
    for (const std::uint8_t chord : {row.ctrl_scan, row.alt_scan}) {
      EXPECT_TRUE(chord == 0 || keys::is_extended_scan(chord)) << what << " " << int{chord};
    }
    // Each identity as its kind and its text; empty for none.
    const auto text = [](const char* identity) { return identity ? std::string(identity) : ""; };
    const auto number = [](int n) { return n != 0 ? std::to_string(n) : ""; };
    const auto letter = [](char ch) { return ch != 0 ? std::string(1, ch) : ""; };
    const std::pair<const char*, std::string> identities[] = {
        {"name", text(row.name)},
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
      EXPECT_TRUE(taken.insert(std::string(kind) + " " + identity).second)
          << what << ": " << kind << " " << identity << " names another key too";
    }
  }
}

TEST(Keymap, ScriptsNameTheKeys) {
  std::string names;
  for (const KeyRow& row : console::host::keymap()) {
    if (row.name != nullptr) names += std::string(names.empty() ? "" : " ") + row.name;
  }
  EXPECT_EQ(names,
            "Enter Esc Tab Backspace Space Up Down Left Right Home End PgUp PgDn Ins Del "
            "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10");
  const auto stroke = [](const char* name) {
    const KeyRow* row = console::host::key_named(name);
    return row != nullptr ? row->stroke.char_code << 8 | row->stroke.scan_code : -1;
  };
  EXPECT_EQ(stroke("Enter"), keys::kEnter << 8 | keys::kEnterScan);
  EXPECT_EQ(stroke("Space"), keys::kSpace << 8 | 0x39);
  EXPECT_EQ(stroke("PgDn"), keys::kPgDn);
  EXPECT_EQ(stroke("F10"), keys::kF10);
  EXPECT_EQ(stroke("F11"), -1);
  EXPECT_EQ(stroke("enter"), -1);
}

}  // namespace
