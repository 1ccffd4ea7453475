#include "web/page_goldens.h"

#include <thread>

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
  return testing_support::dump_glyphs(screen) ==
             testing_support::read_text_file(folder + name + ".txt") &&
         testing_support::dump_attributes(screen) ==
             testing_support::read_text_file(folder + name + ".attr.txt");
}

std::string eval_once(testing_support::BrowserSession& page, const std::string& expression,
                      const std::string& wanted, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string value = page.eval(expression);
  while (value != wanted && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    value = page.eval(expression);
  }
  return value;
}

std::string one_line(std::string script) {
  for (char& ch : script) {
    if (ch == '\n') ch = ' ';
  }
  return script;
}

}  // namespace web_test
