#include "reader/presentation.h"

namespace reader {

Presentation choose_presentation(bool on_terminal, bool display_named, std::string_view requested) {
  if (requested == "window") return Presentation::kWindow;
  if (requested == "terminal") return Presentation::kTerminal;
  return !on_terminal && display_named ? Presentation::kWindow : Presentation::kTerminal;
}

console::WaitMode wait_mode_from(std::string_view value) {
  return value == "sleep" ? console::WaitMode::kSleep : console::WaitMode::kBusy;
}

}  // namespace reader
