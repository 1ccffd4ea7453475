/*
 * Compares a frame the page showed with a stored golden screen, hiding the prompt first when
 * asked.
 */
#include "web/page_goldens.h"

#include "e2e/e2e_support.h"
#include "support/screen_dump.h"
#include "testing/proc_stats.h"

namespace web_test {

console::TextScreen masked(const console::TextScreen& screen, bool mask_prompt) {
  return mask_prompt ? e2e::without_prompt(screen) : screen;
}

bool shows_golden(const testing_support::ShownFrame& shown, const std::string& name,
                  bool mask_prompt) {
  const console::TextScreen screen = masked(shown.cells, mask_prompt);
  const std::string folder = std::string(TALVIK_GOLDEN_DIR) + "/";
  // Both dumps must equal their files exactly; the attribute file is read only once the glyphs
  // have matched.
  return testing_support::dump_glyphs(screen) ==
             testing_support::read_text_file(folder + name + ".txt") &&
         testing_support::dump_attributes(screen) ==
             testing_support::read_text_file(folder + name + ".attr.txt");
}

}  // namespace web_test
