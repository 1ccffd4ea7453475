// Figures of the real program on a pseudo-terminal, with music playing, side by side with what a
// user would otherwise run (less for a text, xmp and openmpt123 for the tune, at the reader's
// sample rate). Each figure is printed as a line "name value unit" as soon as it is measured; the
// tables of the README follow, built from those lines alone, and the run fails when a figure a
// table names was never printed.
// Usage: reader_bench [--runs N] [--strain plain,pinned,busy,sleep] [--program PATH]
//                     [--console-bench PATH] [--markdown] [--from FILE]
// --from measures nothing: it builds the tables from the figure lines of an earlier run's output.
#include "reader_bench.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "figures_table.h"
#include "testing/child_process.h"
#include "testing/proc_stats.h"

#ifndef TALVIK_BINARY
#error "TALVIK_BINARY must name the program to measure"
#endif

namespace {

using namespace reader_bench;

// --- One strain -------------------------------------------------------------------------------

void measure_under(const Strain& strain, const Options& options, const std::string& text,
                   Figures& figures) {
  const auto busy = strain.begin();
  const bool plain = strain.name == "plain";
  // The idle menu is measured on a quiet machine, in both ways of waiting.
  const bool idle_measured = plain || strain.name == "sleep";
  const testing_support::Finished console =
      testing_support::run_to_end(strain.wrap({options.console_bench}), true);
  figures.add_output(console.output, strain.prefix() + "console.");

  // less first: its last run stays open, idle, to be measured in the same seconds as the menu.
  std::unique_ptr<PtySession> less;
  if (plain && testing_support::on_path("less")) less = start_less(options.runs, text, figures);

  std::unique_ptr<PtySession> talvik = start_talvik(options, strain, figures);
  measure_prompt_sweep(*talvik, strain, figures);
  std::size_t from = talvik->output().size();
  talvik->type("\r");
  if (talvik->wait_for(kMainMenuText, from, 5s)) {
    talvik->pump_for(kMenuSettle);
    if (idle_measured) measure_idle(*talvik, less.get(), strain, figures);
    if (less) {
      less->type("q");
      if (less->wait_exit(2000ms) == -1) less->stop(SIGKILL, 1000ms);
    }
    if (idle_measured) measure_system_calls(*talvik, strain, figures);
    measure_art_page(*talvik, strain, figures);
    measure_exit_fade(*talvik, strain, figures);
  }
  talvik->stop(SIGTERM, 2000ms);
}

// A figure the tables name but no bench printed is a fault of the benches, not a blank cell.
int report_missing(const Figures& figures) {
  if (figures.missing().empty()) return 0;
  std::fflush(stdout);
  std::fprintf(stderr, "reader_bench: figures named by the tables but never measured:");
  for (const std::string& name : figures.missing()) std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n");
  return 1;
}

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  options.program = TALVIK_BINARY;
  options.console_bench = CONSOLE_BENCH;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--markdown") {
      options.markdown = true;
    } else if (arg == "--runs" && has_value) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--strain" && has_value) {
      const auto strains = bench::parse_strains(argv[++i]);
      if (!strains) return std::nullopt;
      options.strains = *strains;
    } else if (arg == "--program" && has_value) {
      options.program = argv[++i];
    } else if (arg == "--from" && has_value) {
      options.from = argv[++i];
    } else if (arg == "--console-bench" && has_value) {
      options.console_bench = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse_options(argc, argv);
  if (!options) {
    std::fprintf(
        stderr,
        "usage: reader_bench [--runs N] [--strain plain,pinned,busy,sleep] [--program PATH]\n"
        "                    [--console-bench PATH] [--markdown] [--from FILE]\n");
    return 2;
  }
  if (!options->from.empty()) {
    Figures figures;
    figures.add_output(testing_support::read_text_file(options->from), "", false);
    bench::print_tables(figures, options->strains, options->markdown);
    return report_missing(figures);
  }
  ::signal(SIGPIPE, SIG_IGN);
  const auto bench_start = Clock::now();
  std::printf(
      "# reader_bench: %s on an 80x25 pseudo-terminal, TERM=xterm-256color, SDL disk audio "
      "to /dev/null at real time; %zu of %ld processors allowed, load %s\n",
      options->program.c_str(), testing_support::allowed_processors().size(),
      ::sysconf(_SC_NPROCESSORS_ONLN), testing_support::load_average().c_str());

  char folder_pattern[] = "/tmp/reader-bench-XXXXXX";
  if (::mkdtemp(folder_pattern) == nullptr) return 1;
  const std::string folder = folder_pattern;
  const std::string text = write_text_file(folder);

  Figures figures;
  for (const Strain& strain : options->strains) measure_under(strain, *options, text, figures);
  measure_other_players(TALVIK_TUNE, figures);
  if (std::any_of(options->strains.begin(), options->strains.end(),
                  [](const Strain& strain) { return strain.name == "plain"; })) {
    measure_first_sample(*options, folder, figures);
  }
  const testing_support::Finished music =
      testing_support::run_to_end({MUSIC_BENCH, folder_of(options->program)}, true);
  figures.add_output(music.output);

  bench::print_tables(figures, options->strains, options->markdown);
  std::printf(
      "(%.0f s in all; load now %s; a shared machine's speed varies from moment to "
      "moment, so run it again before trusting a difference)\n",
      seconds_between(bench_start, Clock::now()), testing_support::load_average().c_str());
  ::unlink(text.c_str());
  ::rmdir(folder.c_str());
  return report_missing(figures);
}
