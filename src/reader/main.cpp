// The program entry: takes the terminal or opens a window, runs the reader, gives everything back.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/host/session_bus.h"
#include "console/host/signals.h"
#include "console/host/watchdog.h"
#include "console/program_exit.h"
#include "console/startup_error.h"
#include "music/module_file.h"
#include "music/sdl_module_player.h"
#include "reader/document/names.h"
#include "reader/document_text.h"
#include "reader/presentation.h"
#include "reader/reader.h"
#include "talvik_version.h"

namespace {

constexpr char kUsage[] =
    "Usage: talvik [--help | --version | --text [NUMBER]]\n"
    "Shows the FAQ full-screen, in the terminal or in a window, with its tune.\n"
    "\n"
    "  --help           show this text and exit\n"
    "  --version        show the version and exit\n"
    "  --text [NUMBER]  print the FAQ as plain text (UTF-8) and exit, or only\n"
    "                   its section or entry NUMBER (3, 3.2); needs no terminal\n"
    "\n"
    "Any other argument is ignored. Arrows, Home, End and the highlighted letters\n"
    "choose, Enter opens, Esc goes back, Ctrl-C ends. The mouse too: a click on\n"
    "an item opens it, anywhere at a prompt goes on, the right button goes back,\n"
    "the wheel moves the highlight. The tune, TALVIK.DAT, is looked for in the\n"
    "current folder, then beside the program, then in the installation's\n"
    "share/talvik folder.\n"
    "\n"
    "Environment:\n"
    "  TALVIK_PRESENTATION=window   a window of its own, even from a terminal\n"
    "  TALVIK_PRESENTATION=terminal never a window\n"
    "  TALVIK_WAIT=sleep            wait for keys and pauses without keeping a\n"
    "                               processor busy (by default the menus poll\n"
    "                               without a pause, as the reader always has)\n"
    "  TALVIK_MOUSE=off             leave the mouse to the terminal (to select\n"
    "                               text with it); the window's is always taken\n"
    "  TALVIK_TITLE=off             leave the terminal's title alone (by default it\n"
    "                               says where the reader is, and the one it had\n"
    "                               is given back at the end)\n"
    "  WINDIR                       when set, no music, as under Windows\n"
    "\n"
    "See talvik(1). This is talvik " TALVIK_VERSION ".\n";

// Runs its action when it goes out of scope, on every way out.
template <typename Action>
class AtScopeEnd {
 public:
  explicit AtScopeEnd(Action action) : action_(std::move(action)) {}
  ~AtScopeEnd() { action_(); }
  AtScopeEnd(const AtScopeEnd&) = delete;
  AtScopeEnd& operator=(const AtScopeEnd&) = delete;

 private:
  Action action_;
};

}  // namespace

int main(int argc, char** argv) {
  // Looked at before the closed descriptor is opened on /dev/null: what is written there is lost.
  const bool output_closed = ::fcntl(STDOUT_FILENO, F_GETFD) == -1;
  console::host::make_standard_descriptors_valid();
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") {
      return reader::write_standard_output(kUsage, "the help", output_closed) ? 0 : 1;
    }
    if (argument == "--version") {
      const std::string version =
          "talvik " + std::string(console::kVersion) +
          "\nLicence GPL-3.0-or-later; the glyphs CC BY-SA 4.0 (see share/doc/talvik/NOTICE).\n";
      return reader::write_standard_output(version, "the version", output_closed) ? 0 : 1;
    }
    if (argument == "--text") {
      return reader::print_document_text(
          i + 1 < argc ? std::optional<std::string_view>(argv[i + 1]) : std::nullopt,
          output_closed);
    }
  }
  console::host::install_signal_handlers();
  // Declared first, so it watches to the very end: a request to end that is not served in time
  // (a display or terminal that no longer answers) ends the process all the same.
  const console::host::Watchdog watchdog;
  // Before SDL starts, for the window and the player alike.
  console::host::prevent_session_bus_launch();
  int signal_to_raise = 0;
  int status = 0;
  // Said once the terminal is given back, so that it is not lost under the screen.
  std::vector<std::string> music_messages;
  try {
    const char* requested = std::getenv(reader::kPresentationVariable);
    const std::unique_ptr<console::Platform> platform =
        reader::open_presentation(reader::presentations(), requested ? requested : "");
    // Declared after the platform, so it is destroyed first: the tune stops on every way out
    // while stderr still goes to the terminal's log.
    music::SdlModulePlayer player(music::installed_module_folders());
    // Started from a desktop menu, nobody reads standard error: the window's title says it too.
    player.set_silence_hook([&platform] { platform->note_silence(); });
    const AtScopeEnd keep_music_messages([&] { music_messages = player.take_messages(); });
    const console::host::ScopedSuspendHook pause_music(
        [&player](bool suspending) { player.pause_output(suspending); });
    reader::Reader reader(*platform, player);
    reader.run();
    reader.console().present();
  } catch (const console::StartupError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) std::fputs(reader::kTextHint, stderr);
    return 1;
  } catch (const console::ProgramExit& exit) {
    status = exit.status;
    signal_to_raise = exit.signal;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "talvik: %s\n", error.what());
    return 70;
  }
  for (const std::string& line : music_messages) std::fprintf(stderr, "talvik: %s\n", line.c_str());
  if (signal_to_raise != 0) {
    // Everything is given back; now end the way the signal asked, so the parent sees it.
    console::host::raise_with_default_action(signal_to_raise);
  }
  return status;
}
