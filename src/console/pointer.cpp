/*
 * Finds the key for a pointer action: the wheel and the right button each read one field of the
 * targets, while a left press tries the regions first.
 */
#include "console/pointer.h"

namespace console {

namespace {

std::optional<KeyStroke> region_key(const PointerTargets& targets, int column, int row) {
  // The second bound keeps a `region_count` larger than the array from reading past its end. Where
  // regions overlap, the first wins.
  for (std::size_t i = 0; i < targets.region_count && i < targets.regions.size(); ++i) {
    const PointerTarget& region = targets.regions[i];
    if (row == region.row && column >= region.first_column && column <= region.last_column) {
      return region.key;
    }
  }
  return std::nullopt;
}

}  // namespace

PointerKey key_for_pointer(const PointerTargets& targets, const PointerAction& action) {
  using Kind = PointerAction::Kind;
  switch (action.kind) {
    case Kind::kWheelUp: return {targets.wheel_up, false};
    case Kind::kWheelDown: return {targets.wheel_down, false};
    case Kind::kRelease: return {};
    case Kind::kPress: break;
  }
  std::optional<KeyStroke> key;
  if (action.button == 1) {
    key = region_key(targets, action.column, action.row);
    if (!key) key = targets.press_anywhere;
  } else if (action.button == 3) {
    key = targets.right_press;
  }
  // A press that found no key does not count as an answer, so the targets stay usable.
  return {key, key.has_value()};
}

}  // namespace console
