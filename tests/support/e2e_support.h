// The real program under test, as the end-to-end tests start it: where it is, the reader in tmux
// under a frozen clock, its screens compared with goldens.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/tmux_terminal.h"

namespace e2e {

using namespace std::chrono_literals;
using testing_support::Ending;
using testing_support::Options;
using testing_support::parse_capture;
using testing_support::tmux_available;
using testing_support::TmuxTerminal;

// The program under test, and its folder, which holds TALVIK.DAT.
std::string program_path();
std::string program_folder();

// Options for the reader under a frozen clock (faketime), with SDL's dummy audio output.
// `clock` is a libfaketime time (FAKETIME); empty runs on the real clock.
Options reader_options(const std::string& clock = "1997-03-20 21:05:07");

// The "-=Enter=-" prompt animates; its nine cells on row 24 are replaced by '#' on 0x00 so a
// screen with a prompt compares the same whichever frame it was caught in.
console::TextScreen without_prompt(console::TextScreen screen);

// Waits until the pane shows `needle` and stops changing, then compares the screen with the
// goldens <name>.txt and <name>.attr.txt.
void expect_screen(TmuxTerminal& terminal, const std::string& name, const std::string& needle,
                   bool mask_prompt = false);

// Waits for the title, leaves it with Enter, and waits for the main menu; mouse reports are on.
void to_main_menu(TmuxTerminal& terminal);

// Whether the "-=Enter=-" prompt shows on row 24, in any frame of its animation.
bool prompt_shown(const console::TextScreen& screen);
inline bool prompt_gone(const console::TextScreen& screen) { return !prompt_shown(screen); }

// The terminal is back as the program found it: main screen, cursor shown, no mouse reports.
void expect_terminal_restored(TmuxTerminal& terminal);

}  // namespace e2e
