// placeholder until the widget lands
#include "widgets/box.h"
namespace widgets {
void draw_box(console::Console&, int, int, int, int, std::uint8_t, std::uint8_t, std::string_view,
              FrameStyle, bool) {}
}  // namespace widgets
