// The page in WebKitGTK (WebKitWebDriver driving MiniBrowser on an X server of the test's own):
// either the reader runs, or the page says in the screen's place what this browser lacks. WebKit's
// GLib ports give an isolated page no shared memory yet; once they do, the reader must run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "testing/browser_session.h"
#include "testing/child_process.h"
#include "testing/xvfb_server.h"

namespace {

using testing_support::configured_browser;

// The text of a JSON field in the script's answer, up to the next comma or brace: "true",
// "12", "\"lacking\"".
std::string field(const std::string& json, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const std::size_t at = json.find(key);
  if (at == std::string::npos) return "";
  const std::size_t from = at + key.size();
  if (json[from] == '"') return json.substr(from, json.find('"', from + 1) - from + 1);
  return json.substr(from, json.find_first_of(",}", from) - from);
}

TEST(WebKit, TheReaderRunsOrThePageSaysWhatTheBrowserLacks) {
  if (!configured_browser().missing.empty()) GTEST_SKIP() << configured_browser().missing;
  if (std::string(TALVIK_BROWSER_WEBKIT_MISSING) != "") {
    GTEST_SKIP() << TALVIK_BROWSER_WEBKIT_MISSING;
  }
  testing_support::XvfbServer display;
  if (!display.failure().empty()) GTEST_SKIP() << display.failure();
  const testing_support::Finished run = testing_support::run_to_end(
      {TALVIK_BROWSER_NODE, TALVIK_BROWSER_WEBKIT_PAGE, configured_browser().page,
       display.display(), TALVIK_BROWSER_WEBKIT_DRIVER, TALVIK_BROWSER_MINIBROWSER},
      true);
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
  const std::string& seen = run.output;
  ASSERT_EQ(field(seen, "error"), "") << seen;
  EXPECT_EQ(field(seen, "isolated"), "true") << seen;
  if (field(seen, "sharedMemory") == "true") {
    EXPECT_NE(field(seen, "framesDrawn"), "0") << "the reader does not run: " << seen;
    EXPECT_EQ(field(seen, "notice"), "null") << seen;
  } else {
    EXPECT_EQ(field(seen, "framesDrawn"), "0") << seen;
    EXPECT_EQ(field(seen, "cause"), "\"lacking\"") << seen;
    EXPECT_NE(seen.find("what the reader needs: shared memory (SharedArrayBuffer)."),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find("You can read the FAQ as plain text instead"), std::string::npos) << seen;
  }
}

}  // namespace
