#include "web/page_goldens.h"

#include "support/e2e_support.h"
#include "support/screen_dump.h"

namespace web_test {

console::TextScreen masked(const console::TextScreen& screen, bool mask_prompt) {
  return mask_prompt ? e2e::without_prompt(screen) : screen;
}

bool shows_golden(const testing_support::ShownFrame& shown, const std::string& name,
                  bool mask_prompt) {
  const console::TextScreen screen = masked(shown.cells, mask_prompt);
  return testing_support::dump_glyphs(screen) == testing_support::golden_text(name + ".txt") &&
         testing_support::dump_attributes(screen) ==
             testing_support::golden_text(name + ".attr.txt");
}

}  // namespace web_test
