/*
 * Gives the benches their common tools: formatted text, spreads of repeated runs, and figures that
 * pass between programs as text lines. A figure leaves through print_figure and comes back through
 * add_output, which files it in a map by name; get looks it up there and notes what it lacks.
 */
#include "bench_support.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace bench {

// Text past 511 bytes is cut, since the buffer also holds the closing null.
std::string format(const char* pattern, ...) {
  char buffer[512];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  return buffer;
}

// Works on its own copy, because it sorts. An even count averages the middle two: {9, 1, 4, 2}
// gives (2 + 4) / 2 = 3. No values leaves zeros and a count of 0.
Spread spread_of(std::vector<double> values) {
  Spread result;
  if (values.empty()) return result;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  result.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  result.low = values.front();
  result.high = values.back();
  result.count = n;
  return result;
}

void print_figure(std::string_view name, double value, std::string_view unit) {
  // Whole numbers (counts) in full, the rest to six significant digits.
  const bool whole = value == static_cast<double>(static_cast<long long>(value));
  std::printf(whole ? "%.*s %.0f %.*s\n" : "%.*s %.6g %.*s\n", static_cast<int>(name.size()),
              name.data(), value, static_cast<int>(unit.size()), unit.data());
  std::fflush(stdout);
}

void Figures::add(const std::string& name, double value, const std::string& unit) {
  print_figure(name, value, unit);
  // A later figure of the same name replaces the earlier one.
  figures_[name] = Figure{value, unit};
}

void Figures::add_output(std::string_view output, const std::string& prefix, bool print) {
  std::istringstream lines{std::string(output)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string name, value, unit, more;
    if (!(fields >> name >> value >> unit) || (fields >> more)) continue;
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // The whole word must be a number, so the console bench's line "phase settle 123" is passed
    // over here.
    if (end == value.c_str() || *end != '\0') continue;
    if (print) {
      add(prefix + name, number, unit);
    } else {
      figures_[prefix + name] = Figure{number, unit};
    }
  }
}

std::optional<double> Figures::get(const std::string& name) const {
  const auto found = figures_.find(name);
  if (found != figures_.end()) return found->second.value;
  // A name is noted once however often it is asked for, in the order first asked.
  if (std::find(missing_.begin(), missing_.end(), name) == missing_.end()) {
    missing_.push_back(name);
  }
  return std::nullopt;
}

std::vector<std::string> Strain::wrap(std::vector<std::string> argv) const {
  if (name == "pinned") {
    const std::vector<int> allowed = testing_support::allowed_processors();
    const int first = allowed.empty() ? 0 : allowed.front();
    // With 2 as the first allowed processor, {"prog"} becomes {"taskset", "-c", "2", "prog"}.
    argv.insert(argv.begin(), {"taskset", "-c", std::to_string(first)});
  }
  if (name == "sleep") argv.insert(argv.begin(), {"env", "TALVIK_WAIT=sleep"});
  return argv;
}

std::unique_ptr<testing_support::BusyProcesses> Strain::begin() const {
  if (name != "busy") return nullptr;
  return std::make_unique<testing_support::BusyProcesses>(testing_support::allowed_processors());
}

std::optional<std::vector<Strain>> parse_strains(std::string_view list) {
  std::vector<Strain> strains;
  std::istringstream names{std::string(list)};
  for (std::string name; std::getline(names, name, ',');) {
    // An empty list gives no strains, but "plain,,busy" fails here on its empty middle name.
    if (name != "plain" && name != "pinned" && name != "busy" && name != "sleep") {
      return std::nullopt;
    }
    strains.push_back(Strain{name});
  }
  return strains;
}

}  // namespace bench
