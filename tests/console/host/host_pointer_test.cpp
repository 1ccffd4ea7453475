// The host takes pointer actions as the keys they stand for, in the keyboard buffer with the keys.
#include <gtest/gtest.h>

#include <string>

#include "console/host/host.h"
#include "console/keys.h"

namespace {

using console::KeyStroke;
using console::PointerAction;
using Kind = console::PointerAction::Kind;

// A presentation that shows nothing, with its key source in the test's hands.
class QuietHost final : public console::host::Host {
 public:
  using Host::keys;
  using Host::take_pointer;
  void bell() override {}

 private:
  void show(const console::Frame&, const console::Changes&) override {}
};

KeyStroke key(char ch) { return {static_cast<std::uint8_t>(ch), 0}; }

// A menu's targets: one item (row 5, columns 2-9) that is "3", the wheel, the right button.
console::PointerTargets menu_targets() {
  console::PointerTargets targets;
  targets.regions[0] = {5, 2, 9, key('3')};
  targets.region_count = 1;
  targets.right_press = console::keys::kEscKey;
  targets.wheel_up = console::keys::extended(console::keys::kUp);
  targets.wheel_down = console::keys::extended(console::keys::kDown);
  return targets;
}

std::string popped(QuietHost& host) {
  std::string out;
  while (auto next = host.keys().pop()) {
    out += next->char_code != 0 ? std::string(1, static_cast<char>(next->char_code))
                                : "<" + std::to_string(next->scan_code) + ">";
  }
  return out;
}

TEST(HostPointer, ActionsAreKeysInTheirPlaceAndCountAgainstTheBuffer) {
  QuietHost host;
  EXPECT_FALSE(host.take_pointer({Kind::kPress, 1, 2, 5})) << "nothing waits yet";
  host.set_pointer_targets(menu_targets());
  host.keys().push(key('a'));
  EXPECT_TRUE(host.take_pointer({Kind::kWheelDown, 0, 40, 20}));
  host.keys().push(key('b'));
  EXPECT_TRUE(host.take_pointer({Kind::kPress, 1, 9, 5}));
  EXPECT_EQ(popped(host), "a<80>b3");

  // A press answers the wait: a second one before new targets does nothing.
  EXPECT_FALSE(host.take_pointer({Kind::kPress, 1, 2, 5}));
  EXPECT_FALSE(host.take_pointer({Kind::kPress, 3, 2, 5}));
  host.set_pointer_targets(menu_targets());

  // A full buffer refuses a pointer's key as it refuses a key; the refused press spends nothing.
  for (std::size_t i = 0; i < console::host::KeyQueue::kCapacity - 1; ++i) {
    host.keys().push(key('x'));
  }
  EXPECT_TRUE(host.take_pointer({Kind::kWheelUp, 0, 1, 1}));
  EXPECT_FALSE(host.take_pointer({Kind::kWheelUp, 0, 1, 1}));
  EXPECT_FALSE(host.take_pointer({Kind::kPress, 3, 1, 1}));
  host.keys().pop();
  EXPECT_TRUE(host.take_pointer({Kind::kPress, 3, 1, 1}));
  EXPECT_EQ(popped(host), std::string(13, 'x') + "<72>" + "\x1b");
}

}  // namespace
