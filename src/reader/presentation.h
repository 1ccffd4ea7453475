// Which presentation the program shows its screen in, chosen from one table of the presentations
// there are (the program's own, which the build writes from src/console/presentations.cmake), and
// how the reader waits.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "console/console.h"
#include "console/platform.h"
#include "console/presentation_row.h"

namespace reader {

// The environment variable that asks for one presentation by its name.
inline constexpr const char* kPresentationVariable = "TALVIK_PRESENTATION";

// The program's table, in the order the presentations are tried: the window (without a terminal
// on standard input and output, when a display is named), then the terminal, which always suits
// and, without a terminal, fails with the usual message.
std::span<const console::PresentationRow> presentations();

// The presentation `requested` names, whose failure to open is the program's; any other value,
// the empty one among them, counts as unset: then the first that suits here and opens. When all
// that suit fail, the error says why each failed, the last tried first.
std::unique_ptr<console::Platform> open_presentation(
    std::span<const console::PresentationRow> table, std::string_view requested);

// The environment variable that chooses how the reader waits: "sleep" waits without spinning;
// anything else, or nothing, keeps the busy waits.
inline constexpr const char* kWaitVariable = "TALVIK_WAIT";

console::WaitMode wait_mode_from(std::string_view value);

}  // namespace reader
