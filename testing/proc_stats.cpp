/*
 * Reads small text files under /proc afresh on each call and picks single values out of them.
 * Processes and threads may end between two reads; read_text_file() then gives "", which the
 * parsers turn into nullopt, zero or an empty name instead of an error. Per-thread figures come
 * from the process's task folder, which holds one numbered entry for each thread.
 */
#include "testing/proc_stats.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testing_support {

namespace {
std::string proc_path(pid_t pid, const char* leaf) {
  return "/proc/" + std::to_string(pid) + "/" + leaf;
}
}  // namespace

std::string read_text_file(const std::string& path) {
  std::ifstream in(path);
  // Copies to the end of the stream without asking for a size, since /proc files report a size of
  // 0.
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {
// The fields of a stat file after the name, which sits in parentheses and may hold spaces.
std::optional<std::istringstream> stat_fields(const std::string& path) {
  const std::string stat = read_text_file(path);
  // The last ')' is the one that ends the name, as the name may hold others: "12 (a) b) S 1"
  // leaves "S 1". The check below keeps substr from throwing on a text cut short.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 > stat.size()) return std::nullopt;
  return std::istringstream(stat.substr(close + 2));
}
}  // namespace

std::optional<char> thread_state(pid_t pid, pid_t tid) {
  auto fields =
      stat_fields("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/stat");
  char state = 0;
  // The state is the first field after the name.
  if (!fields || !(*fields >> state)) return std::nullopt;
  return state;
}

std::optional<long> thread_sleeps(pid_t pid, pid_t tid) {
  std::istringstream status(
      read_text_file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    constexpr std::string_view kKey = "voluntary_ctxt_switches:";
    // Matching only at the line's start keeps out "nonvoluntary_ctxt_switches:", which contains
    // the same words.
    if (line.rfind(kKey, 0) == 0) return std::stol(line.substr(kKey.size()));
  }
  return std::nullopt;
}

// A process that has gone counts as 0 seconds, so callers cannot tell it from one that has used no
// time yet.
double process_cpu_seconds(pid_t pid) {
  auto stat = stat_fields(proc_path(pid, "stat"));
  if (!stat) return 0;
  std::istringstream& fields = *stat;
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // After the name come the state (field 3) and so on; utime and stime are fields 14 and 15.
  for (int number = 3; fields >> field && number <= 15; ++number) {
    if (number == 14) utime = std::stoull(field);
    if (number == 15) stime = std::stoull(field);
  }
  // Ticks to seconds: at 100 ticks a second, 250 ticks are 2.5.
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::optional<double> threads_cpu_ns(pid_t pid, std::string_view prefix) {
  const std::string folder = proc_path(pid, "task");
  DIR* tasks = ::opendir(folder.c_str());
  if (tasks == nullptr) return std::nullopt;
  // Stays empty until a thread matches, which tells "no such thread" from threads that have run
  // for 0 ns.
  std::optional<double> total;
  while (const dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = folder + "/" + entry->d_name;
    const std::string name = read_text_file(task + "/comm");
    // A name shorter than the prefix does not match; an empty prefix matches every name, even the
    // "" of a thread just gone, which the failed schedstat read then leaves out.
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::istringstream schedstat(read_text_file(task + "/schedstat"));
    double ns = 0;
    if (schedstat >> ns) total = total.value_or(0) + ns;
  }
  ::closedir(tasks);
  return total;
}

std::optional<double> thread_cpu_ns(pid_t pid, pid_t tid) {
  std::istringstream schedstat(read_text_file("/proc/" + std::to_string(pid) + "/task/" +
                                              std::to_string(tid) + "/schedstat"));
  // The first number in schedstat is the time spent on a processor.
  double ns = 0;
  if (!(schedstat >> ns)) return std::nullopt;
  return ns;
}

std::optional<long> resident_kb(pid_t pid) {
  std::istringstream status(read_text_file(proc_path(pid, "status")));
  for (std::string line; std::getline(status, line);) {
    // Skips the six characters of "VmRSS:"; atol passes over the blanks and stops at the unit, so
    // "VmRSS:  1234 kB" gives 1234.
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return std::nullopt;
}

std::vector<ThreadName> thread_names(pid_t pid) {
  std::vector<ThreadName> threads;
  const std::string folder = proc_path(pid, "task");
  DIR* tasks = ::opendir(folder.c_str());
  if (tasks == nullptr) return threads;
  while (const dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::string name = read_text_file(folder + "/" + entry->d_name + "/comm");
    // comm ends in a newline that is not part of the name. A thread that ended since the listing
    // is still added, with an empty name.
    if (!name.empty() && name.back() == '\n') name.pop_back();
    threads.push_back({static_cast<pid_t>(std::atoi(entry->d_name)), name});
  }
  ::closedir(tasks);
  // readdir promises no order.
  std::sort(threads.begin(), threads.end(),
            [](const ThreadName& a, const ThreadName& b) { return a.tid < b.tid; });
  return threads;
}

std::string load_average() {
  std::istringstream load(read_text_file("/proc/loadavg"));
  std::string one, five, fifteen;
  load >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace testing_support
