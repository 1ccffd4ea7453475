// placeholder until the widget lands
#include "widgets/menu.h"
namespace widgets {
std::uint8_t run_menu(console::Console&, const ClockState&, MenuItems, std::uint8_t, std::uint8_t&,
                      std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t,
                      std::uint8_t, std::uint8_t) {
  return 0;
}
}  // namespace widgets
