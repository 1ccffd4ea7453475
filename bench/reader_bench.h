// What the reader's bench measures, a file for each: the program's paces as they reach the
// terminal (reader_paces.cpp), the idle menu beside less (reader_idle.cpp), and its sound beside
// other players of the tune (reader_sound.cpp); reader_bench.cpp runs them under each strain.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "testing/pty_session.h"

namespace reader_bench {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using bench::Figures;
using bench::Strain;
using testing_support::PtySession;

constexpr std::string_view kMainMenuText = "Credits";
// Frames of the prompt come 100 ms apart; reads closer than this belong to one frame.
constexpr auto kSameFrame = 30ms;
// How long a menu is left to draw itself completely before it is measured.
constexpr auto kMenuSettle = 500ms;

struct Options {
  int runs = 5;
  std::vector<Strain> strains{{"plain"}, {"pinned"}, {"busy"}, {"sleep"}};
  std::string program;
  std::string console_bench;
  bool markdown = false;
  std::string from;
};

double seconds_between(Clock::time_point from, Clock::time_point to);
std::string folder_of(const std::string& path);

// Starts the program `runs` times; every run but the last is ended at its title screen, the last
// is handed back still showing it.
std::unique_ptr<PtySession> start_talvik(const Options& options, const Strain& strain,
                                         Figures& figures);
void measure_prompt_sweep(PtySession& talvik, const Strain& strain, Figures& figures);
// From the main menu: section 8, its art page, back to the main menu.
void measure_art_page(PtySession& talvik, const Strain& strain, Figures& figures);
// From the art page's prompt: back to the main menu, then E to the end of the run.
void measure_exit_fade(PtySession& talvik, const Strain& strain, Figures& figures);

// A text of kTextLines lines in `folder`, for less; returns its path.
std::string write_text_file(const std::string& folder);
// Starts less `runs` times on the text; the last run is handed back still open.
std::unique_ptr<PtySession> start_less(int runs, const std::string& text, Figures& figures);
// The idle menu for kIdleSeconds, beside less at its prompt when `less` is given.
void measure_idle(PtySession& talvik, PtySession* less, const Strain& strain, Figures& figures);
void measure_system_calls(PtySession& talvik, const Strain& strain, Figures& figures);

// xmp and openmpt123 playing the tune at the reader's rate, where they are installed.
void measure_other_players(const std::string& tune, Figures& figures);
// From the program's start to its first sound, over options.runs starts.
void measure_first_sample(const Options& options, const std::string& folder, Figures& figures);

}  // namespace reader_bench
