// placeholder until the widget lands
#include "widgets/enter_prompt.h"
namespace widgets {
void enter_prompt(console::Console& console, const ClockState&) {
  while (console.read_key() != 13) {
  }
}
void page_break(console::Console& console, const ClockState& clock) { enter_prompt(console, clock); }
}  // namespace widgets
