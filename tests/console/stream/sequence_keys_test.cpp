// What a terminal sends for each key: each identity names one key, and each key is the keymap's.
#include "console/stream/sequence_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/host/keymap.h"

namespace {

using console::stream::SequenceKey;

// Walks the table of keys once and files each non-zero identity in a set as its kind, a space and
// its value, so a value met twice within one kind fails the insert. Keys with a name must be found
// by the keymap, while the rest must carry a typed character from space upwards.
TEST(SequenceKeys, EachIdentityNamesOneKeyOfTheKeymap) {
  std::set<std::string> taken;
  for (const SequenceKey& key : console::stream::sequence_keys()) {
    const std::string what = key.key != nullptr ? key.key : std::string(1, char(key.typed));
    if (key.key != nullptr) {
      EXPECT_NE(console::host::key_named(key.key), nullptr) << what << " is not a keymap key";
    } else {
      EXPECT_GE(key.typed, ' ') << what;
    }
    const auto number = [](int n) { return n != 0 ? std::to_string(n) : ""; };
    const auto letter = [](char ch) { return ch != 0 ? std::string(1, ch) : ""; };
    const std::pair<const char*, std::string> identities[] = {
        {"control", number(key.control_bytes[0])},
        {"control", number(key.control_bytes[1])},
        {"csi", letter(key.csi_final)},
        {"csi ~", number(key.csi_numbers[0])},
        {"csi ~", number(key.csi_numbers[1])},
        {"ss3", letter(key.ss3_final)},
        {"linux", letter(key.linux_final)},
    };
    for (const auto& [kind, identity] : identities) {
      // Zero in a field means the key has no such identity; without this skip, two keys lacking
      // one would clash.
      if (identity.empty()) continue;
      // The kind keeps equal values apart: a final 'A' gives "csi A" and "ss3 A", which may belong
      // to different keys.
      EXPECT_TRUE(taken.insert(std::string(kind) + " " + identity).second)
          << what << ": " << kind << " " << identity << " names another key too";
    }
  }
}

}  // namespace
