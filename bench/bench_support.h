// What the benches share: figures printed as "name value unit" lines and read back, spreads of
// repeated measurements, and the strains a measurement is repeated under.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/child_process.h"

namespace bench {

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

struct Spread {
  double median = 0, low = 0, high = 0;
  std::size_t count = 0;
};
Spread spread_of(std::vector<double> values);

// A figure is one line "name value unit": the name has no spaces, the value is a number, and the
// unit is one word ("ms", "s", "B/s", "ratio", ...). Benches print nothing else on standard
// output, so that another program can read every figure back by name.
void print_figure(std::string_view name, double value, std::string_view unit);

struct Figure {
  double value;
  std::string unit;
};

class Figures {
 public:
  // Prints the figure and keeps it.
  void add(const std::string& name, double value, const std::string& unit);
  // Keeps (and prints, when `print`) every figure line of another bench's output, its names
  // under `prefix`.
  void add_output(std::string_view output, const std::string& prefix = "", bool print = true);
  // The figure, or nullopt; a name asked for and not found is remembered as missing.
  std::optional<double> get(const std::string& name) const;
  const std::vector<std::string>& missing() const { return missing_; }

 private:
  std::map<std::string, Figure> figures_;
  mutable std::vector<std::string> missing_;
};

// How the machine is loaded while a measurement runs.
struct Strain {
  // "plain", "pinned", "busy", or "sleep" (the program's sleeping mode, TALVIK_WAIT=sleep, on an
  // otherwise plain machine); figure names of a strained run start with it.
  std::string name;
  // What a measured program is run under: nothing, taskset pinning it to the first processor it
  // may use (testing_support::allowed_processors), or env setting TALVIK_WAIT=sleep.
  std::vector<std::string> wrap(std::vector<std::string> argv) const;
  // Starts what the strain needs (busy processes, one bound to each processor the bench may use)
  // until the result is gone.
  std::unique_ptr<testing_support::BusyProcesses> begin() const;
  // "" for the plain run, else the name and a dot.
  std::string prefix() const { return name == "plain" ? "" : name + "."; }
};
// Parses "plain,pinned,busy,sleep" (any of them, in any order); nullopt for an unknown name.
std::optional<std::vector<Strain>> parse_strains(std::string_view list);

}  // namespace bench
