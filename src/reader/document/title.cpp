// The words of the title screen: the document's heading, the slanted TALVIK logo, the credit,
// version and date, and the legend of the menus' marks.
#include "reader/document/document.h"
#include "reader/document/names.h"
#include "talvik_version.h"

namespace reader {

// Speed lines trail the T; the A is flat-topped; a ribbon runs under the word, wraps round its
// right end and sweeps off below it in the tail, which stands on the line under the logo.
const TitleScreenText& title_screen_text() {
  static const TitleScreenText kText{
      joined<kChannel, "'s FAQ">,
      {
          R"(               ===== __                 _)",
          R"(              ==/  /  /  /  |  / /  / / \)",
          R"(             ==/  /==/  /   | / /  //   |)",
          R"(            ==/  /  /  /__  |/ /  / \   |)",
          R"(           =============================\)",
      },
      R"(\_)",
      "TALVIK",
      "   by:",
      kTitleCredit,
      "Version ",
      console::kVersion,
      "  Updated:",
      kDocumentDate,
      "*=New Addition to Faq",
      "**=Updated section in Faq",
  };
  return kText;
}

}  // namespace reader
