/*
 * Turns named figures into text tables on standard output, either as Markdown or as columns padded
 * with spaces. Rows are first collected as finished strings and printed at the end, because column
 * widths depend on the longest cell. The pauses come first, with one column for each strain; the
 * second table follows only when the plain strain was run. Looking a figure up also records it as
 * missing when it is absent, so the code avoids asking for figures that the chosen strains or
 * installed programs cannot supply.
 */
#include "figures_table.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "testing/child_process.h"

namespace bench {

namespace {

class Table {
 public:
  // Keeps a reference to the figures, which must outlive the table.
  Table(const Figures& figures, bool markdown) : figures_(figures), markdown_(markdown) {}

  // The figure formatted with `pattern`, or "not measured" (and the name noted as missing).
  std::string show(const std::string& name, const char* pattern, double scale = 1) const {
    // The scale is applied before formatting and converts units: a figure of 2500 µs shown with
    // 1e-3 and "%.1f ms" reads "2.5 ms".
    const auto value = figures_.get(name);
    return value ? format(pattern, *value * scale) : "not measured";
  }
  // The same for a figure of a program that may not be installed: without it, the cell says so.
  std::string show_if(const char* program, const std::string& text, const std::string& name,
                      const char* pattern, double scale = 1) const {
    // Returns before the lookup, so the figure of a program that is not installed is not counted
    // as missing.
    if (!testing_support::on_path(program)) return format("`%s`: not installed", program);
    return text + show(name, pattern, scale);
  }
  void row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  void print(const std::vector<std::string>& heading) const {
    // The heading decides how many columns there are: a longer row loses its extra cells, and a
    // shorter one is filled up with empty cells. The widths matter only for the padded form;
    // Markdown cells are written as they are.
    std::vector<std::size_t> widths(heading.size(), 0);
    for (std::size_t i = 0; i < heading.size(); ++i) widths[i] = heading[i].size();
    for (const auto& cells : rows_) {
      for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
        widths[i] = std::max(widths[i], cells[i].size());
      }
    }
    const auto line = [&](const std::vector<std::string>& cells) {
      std::string text = markdown_ ? "|" : "";
      for (std::size_t i = 0; i < widths.size(); ++i) {
        const std::string cell = i < cells.size() ? cells[i] : "";
        const bool last = i + 1 == widths.size();
        text += markdown_ ? " " + cell + " |"
                          : format("%-*s", static_cast<int>(widths[i]), cell.c_str()) +
                                (last ? "" : " | ");
      }
      std::printf("%s\n", text.c_str());
    };
    line(heading);
    std::string rule;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      const bool last = i + 1 == widths.size();
      // The "-+-" is as wide as the " | " between cells, so the plus signs stand under the bars:
      // widths 4 and 6 give 13 characters in both lines. In Markdown each column adds "|---" and
      // the last bar is printed below.
      rule += markdown_ ? "|---" : std::string(widths[i], '-') + (last ? "" : "-+-");
    }
    std::printf("%s%s\n", rule.c_str(), markdown_ ? "|" : "");
    for (const auto& cells : rows_) line(cells);
    std::printf("\n");
  }

 private:
  const Figures& figures_;
  bool markdown_;
  std::vector<std::vector<std::string>> rows_;
};

// One cell for each strain: the figure `name` + each of `parts`, joined by " / ".
std::vector<std::string> by_strain(const Table& table, const std::vector<Strain>& strains,
                                   const std::string& label, const std::string& name,
                                   const std::vector<const char*>& parts,
                                   const char* pattern = "%.3f") {
  // The label takes the first cell, then the strains follow in the order given; the heading must
  // list them in the same order.
  std::vector<std::string> cells{label};
  for (const Strain& strain : strains) {
    std::string cell;
    for (const char* part : parts) {
      // The full name is put together from three pieces: "busy." + "console.delay_ms_7" +
      // ".max_ratio". For the plain strain the first piece is empty.
      cell += (cell.empty() ? "" : " / ") + table.show(strain.prefix() + name + part, pattern);
    }
    cells.push_back(cell);
  }
  return cells;
}

void print_pauses(const Figures& figures, const std::vector<Strain>& strains, bool markdown) {
  Table table(figures, markdown);
  for (const int ms : {7, 50, 100}) {
    table.row(by_strain(table, strains, format("`delay_ms`(%d), median / worst of 60", ms),
                        format("console.delay_ms_%d", ms), {".median_ratio", ".max_ratio"}));
  }
  // Here the parts begin with the length of the pause, so that one cell gathers the counts of
  // three different pauses.
  table.row(by_strain(table, strains, "`delay_ms`(7 / 50 / 100): pauses over 1.03, of 60",
                      "console.delay_ms_", {"7.over_1_03", "50.over_1_03", "100.over_1_03"},
                      "%.0f"));
  // The figures in this row and the next three are looked up as ratios already; the nominal
  // seconds (8.15, 0.80 and 1.79) only appear in the labels and divide nothing here.
  table.row(by_strain(table, strains, format("art page's rise, 163 × 50 ms = %.2f s", kArtNominal),
                      "art_page", {".ratio"}));
  table.row(by_strain(
      table, strains,
      format("the prompt's sweep, 8 × 100 ms = %.2f s, fastest / slowest of 4", kSweepNominal),
      "prompt_sweep", {".min_ratio", ".max_ratio"}));
  table.row(by_strain(table, strains, format("exit fade, 256 × 7 ms = %.2f s", kFadeNominal),
                      "exit_fade", {".ratio"}));
  table.row(by_strain(table, strains,
                      format("E to the cleared screen, against the fade's %.2f s", kFadeNominal),
                      "exit_to_cleared_screen", {".ratio"}));
  table.row(by_strain(table, strains,
                      "the counted pause alone (what the calibration measures), 50 ms",
                      "console.counted_delay_ms_50", {".median_ratio", ".max_ratio"}));
  std::vector<std::string> heading{"pause, measured / nominal"};
  for (const Strain& strain : strains) {
    // The last branch takes every name not tested before it. A strain added to parse_strains needs
    // its own case here, or its column would be headed as the sleeping one.
    heading.push_back(strain.name == "plain"    ? "plain"
                      : strain.name == "pinned" ? "pinned"
                      : strain.name == "busy"   ? "every processor busy"
                                                : "sleeping (`TALVIK_WAIT=sleep`)");
  }
  table.print(heading);
}

}  // namespace

void print_tables(const Figures& figures, const std::vector<Strain>& strains, bool markdown) {
  std::printf("\n");
  print_pauses(figures, strains, markdown);
  // The rows below ask for names without a strain prefix, which belong to the plain run. Without
  // that run each lookup would print "not measured" and add a name to the missing ones.
  if (std::none_of(strains.begin(), strains.end(),
                   [](const Strain& strain) { return strain.name == "plain"; })) {
    return;
  }
  Table table(figures, markdown);
  table.row({"start to the title screen",
             table.show("start_to_title.median", "%.0f ms") + " (most of it the pause calibration)",
             table.show_if("less", "`less`, 100-line text, to its first screen: ",
                           "less.start_to_screen.median", "%.1f ms")});
  table.row({"calibration of the pause", table.show("console.calibration", "%.0f ms"), ""});
  // The "sleep." figures are looked up only if that strain was run, for the same reason.
  const bool sleeping = std::any_of(strains.begin(), strains.end(),
                                    [](const Strain& strain) { return strain.name == "sleep"; });
  // Gives an addition to a cell, starting with its own "; ", or an empty string, so it can be
  // appended without a test at the place of use.
  const auto and_sleeping = [&](const std::string& name, const char* pattern) {
    return sleeping ? "; " + table.show("sleep." + name, pattern) + " with `TALVIK_WAIT=sleep`"
                    : std::string();
  };
  table.row({"bytes to the terminal per second, menu idle, clock running",
             table.show("menu.bytes_per_s", "%.1f B/s") + " (the clock's seconds)",
             table.show_if("less", "`less` at its prompt: ", "less.bytes_per_s", "%.0f B/s")});
  table.row(
      {"wake-ups a second of the program thread, menu idle",
       table.show("menu.program_thread_wakeups_per_s", "%.1f") + " (the busy poll never sleeps)" +
           (sleeping
                ? "; " + table.show("sleep.menu.program_thread_wakeups_per_s", "%.1f") +
                      " with `TALVIK_WAIT=sleep`, its processor time " +
                      table.show("sleep.menu.program_thread_cpu_us_per_s", "%.0f µs") + " a second"
                : std::string()),
       ""});
  table.row({format("the clock's change on the terminal after its second, menu idle, median / "
                    "worst of %d",
                    kIdleSeconds),
             table.show("menu.clock_late_ms.median", "%.1f ms") + " / " +
                 table.show("menu.clock_late_ms.max", "%.1f ms") +
                 (sleeping ? "; " + table.show("sleep.menu.clock_late_ms.median", "%.1f ms") +
                                 " / " + table.show("sleep.menu.clock_late_ms.max", "%.1f ms") +
                                 " with `TALVIK_WAIT=sleep`"
                           : std::string()),
             ""});
  table.row({"system calls per second, menu idle (strace; a lower bound)",
             table.show("menu.syscalls_per_s", "%.0f") + " in all, " +
                 table.show("menu.program_thread_syscalls_per_s", "%.0f") +
                 " on the program thread" + and_sleeping("menu.syscalls_per_s", "%.0f in all"),
             ""});
  // Each program is checked on its own, so one cell can hold a figure for one and "not installed"
  // for another.
  table.row({"resident memory at a menu, music playing", table.show("menu.resident", "%.1f MB"),
             table.show_if("less", "`less`: ", "less.resident", "%.1f MB") + "; " +
                 table.show_if("xmp", "`xmp` playing the tune: ", "xmp.resident", "%.1f MB") +
                 ", " +
                 table.show_if("openmpt123", "`openmpt123`: ", "openmpt.resident", "%.1f MB")});
  // The patterns go through printf formatting, so a percent sign in the output has to be written
  // twice.
  table.row({"CPU at an idle menu",
             table.show("menu.cpu_percent", "%.0f %% of one core") + " (the menus' busy poll)" +
                 and_sleeping("menu.cpu_percent", "%.2f %%"),
             table.show_if("less", "`less`: ", "less.cpu_percent", "%.0f %%")});
  // The CPU figures in this row are scaled by 1e-3 from microseconds to milliseconds.
  table.row({"CPU per second of audio, 16-bit stereo at 10 kHz",
             table.show("music_callback_cpu_real_time", "%.2f ms", 1e-3) + " in the callback, " +
                 table.show("menu.audio_thread_us_per_s", "%.1f ms", 1e-3) +
                 " for SDL's whole audio thread",
             table.show_if("xmp", "`xmp` playing at the same rate: ", "xmp.realtime_us_per_audio_s",
                           "%.1f ms", 1e-3) +
                 "; " +
                 table.show_if("openmpt123", "`openmpt123`: ", "openmpt.realtime_us_per_audio_s",
                               "%.1f ms", 1e-3)});
  // The 51 ms is fixed text, not worked out from the player's buffer size; if that size or the
  // rate changes, this has to change with it.
  table.row({"time from `start_music` to the first audible sample",
             table.show("music_first_audible_median", "%.1f ms") +
                 " (plus one 51 ms buffer on a real device)",
             ""});
  table.row(
      {"time from the program's start to its first sound (SDL's disk output, seen from "
       "outside), median / worst of 5",
       table.show("first_sample_from_start.median", "%.0f ms") + " / " +
           table.show("first_sample_from_start.max", "%.0f ms") +
           " (the pause calibration comes first)",
       ""});
  table.print({"figure", "TALVIK", "what a user would otherwise run"});
}

}  // namespace bench
