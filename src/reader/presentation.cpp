/*
 * Chooses and opens the platform the reader runs on, and reads the wait mode from its setting.
 */
#include "reader/presentation.h"

#include <string>

#include "console/startup_error.h"

namespace reader {

std::unique_ptr<console::Platform> open_presentation(
    std::span<const console::PresentationRow> table, std::string_view requested) {
  // A row asked for by name skips the suitability test, and its failure goes straight to the
  // caller; an unknown name falls through to the search.
  for (const console::PresentationRow& row : table) {
    if (row.name == requested) return row.open();
  }
  std::string failures;
  for (const console::PresentationRow& row : table) {
    if (!row.suits_here()) continue;
    try {
      return row.open();
    } catch (const console::StartupError& error) {
      // The latest failure goes on top.
      failures = failures.empty() ? error.what() : error.what() + ("\n" + failures);
    }
  }
  if (failures.empty()) failures = "talvik: no presentation suits here";
  throw console::StartupError(failures);
}

console::WaitMode wait_mode_from(std::string_view value) {
  return value == "sleep" ? console::WaitMode::kSleep : console::WaitMode::kBusy;
}

}  // namespace reader
