// The title screen's content: the document's heading and the slanted TALVIK logo.
#include "reader/catalogue.h"

namespace reader {

// Speed lines trail the T; the A is flat-topped; a ribbon runs under the word, wraps round its
// right end and sweeps off below it in the tail, which stands on the line under the logo.
const TitleScreenText& title_screen_text() {
  static const TitleScreenText kText{
      "#EmuDen's FAQ",
      {
          R"(               ===== __                 _)",
          R"(              ==/  /  /  /  |  / /  / / \)",
          R"(             ==/  /==/  /   | / /  //   |)",
          R"(            ==/  /  /  /__  |/ /  / \   |)",
          R"(           =============================\)",
      },
      R"(\_)",
  };
  return kText;
}

}  // namespace reader
