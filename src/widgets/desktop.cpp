// placeholder until the widget lands
#include "widgets/desktop.h"
namespace widgets {
void show_clock(console::Console&, const ClockState&) {}
void draw_desktop(console::Console&, const ClockState&) {}
}  // namespace widgets
