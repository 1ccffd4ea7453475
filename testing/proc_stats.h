// What /proc says about a running process: its CPU time, its threads' CPU time, its memory.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The whole file, or "" when it cannot be read.
std::string read_text_file(const std::string& path);
// utime + stime of all the process's threads, in seconds (clock-tick resolution).
double process_cpu_seconds(pid_t pid);
// Nanoseconds on a processor of the threads whose name starts with `prefix` (all of them when
// empty), from the scheduler's own accounting, which is far finer than clock ticks.
std::optional<double> threads_cpu_ns(pid_t pid, std::string_view prefix);
std::optional<long> resident_kb(pid_t pid);
// The scheduler's state letter of one thread ('R' running or runnable, 'S' asleep, ...), or
// nullopt when it has gone.
std::optional<char> thread_state(pid_t pid, pid_t tid);
// Nanoseconds one thread has run on a processor, from the scheduler's accounting; nullopt when it
// has gone.
std::optional<double> thread_cpu_ns(pid_t pid, pid_t tid);
// How often one thread has gone to sleep of its own accord (voluntary_ctxt_switches): each is a
// wake-up to come. nullopt when it has gone.
std::optional<long> thread_sleeps(pid_t pid, pid_t tid);
// The process's threads, in the order of their ids (the first is the main thread): each one's
// name and id.
struct ThreadName {
  pid_t tid;
  std::string name;
};
std::vector<ThreadName> thread_names(pid_t pid);
// The three load averages, as /proc/loadavg gives them.
std::string load_average();

}  // namespace testing_support
