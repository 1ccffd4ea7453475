// Figures of the real program on a pseudo-terminal, side by side with what a user would otherwise
// run (less for a text, openmpt123 for the tune), all measured in one run and printed as a table.
// Usage: reader_bench [runs of each start, 5 unless given]; it takes well under a minute.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifndef TALVIK_BINARY
#error "TALVIK_BINARY must name the program to measure"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::string_view kTitleText = "Updated:03/20/97";
constexpr std::string_view kMainMenuText = "Credits";
constexpr std::string_view kSectionMenuText = "Kewl Ascii Art";
constexpr std::string_view kArtHeading = "8.2 Kewl Ascii Art";
constexpr std::string_view kPromptText = "-=Enter=-";
constexpr int kPromptRow = 24, kPromptColumn = 35;
constexpr double kArtNominalSeconds = 163 * 0.050;
constexpr auto kIdleWindow = 5s;
constexpr auto kMenuSettle = 500ms;
constexpr int kTextLines = 100;
// openmpt123's defaults, passed explicitly so the pace of reading its output is known.
constexpr int kOpenmptRate = 48000;
constexpr double kOpenmptBytesPerSecond = kOpenmptRate * 2 * 4.0;
constexpr std::chrono::milliseconds kOpenmptPlay = 3s, kOpenmptWarmUp = 500ms;

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  char buffer[512];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  return buffer;
}

double seconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

struct Spread {
  double median = 0, low = 0, high = 0;
  std::size_t count = 0;
};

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

std::string describe_ms(const Spread& s) {
  if (s.count == 0) return "not measured";
  return format("%.1f ms (%.1f-%.1f, %zu runs)", s.median * 1e3, s.low * 1e3, s.high * 1e3,
                s.count);
}

std::string read_text_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// --- What /proc says about a process ---------------------------------------------------------

// utime + stime of all the process's threads, in seconds (clock-tick resolution).
double process_cpu_seconds(pid_t pid) {
  const std::string stat = read_text_file(format("/proc/%d/stat", pid));
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // After the name come the state (field 3) and so on; utime and stime are fields 14 and 15.
  for (int number = 3; fields >> field && number <= 15; ++number) {
    if (number == 14) utime = std::stoull(field);
    if (number == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Nanoseconds on a CPU of the threads whose name starts with `prefix` (all of them when empty),
// from the scheduler's own accounting, which is far finer than clock ticks.
std::optional<double> threads_cpu_ns(pid_t pid, std::string_view prefix) {
  const std::string folder = format("/proc/%d/task", pid);
  DIR* tasks = ::opendir(folder.c_str());
  if (tasks == nullptr) return std::nullopt;
  std::optional<double> total;
  while (const dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = folder + "/" + entry->d_name;
    const std::string name = read_text_file(task + "/comm");
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::istringstream schedstat(read_text_file(task + "/schedstat"));
    double ns = 0;
    if (schedstat >> ns) total = total.value_or(0) + ns;
  }
  ::closedir(tasks);
  return total;
}

std::optional<long> resident_kb(pid_t pid) {
  std::istringstream status(read_text_file(format("/proc/%d/status", pid)));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return std::nullopt;
}

std::string describe_kb(std::optional<long> kb) {
  return kb ? format("%.1f MB VmRSS", static_cast<double>(*kb) / 1024) : "not measured";
}

// --- A program on a pseudo-terminal ----------------------------------------------------------

class PtyProgram {
 public:
  struct Chunk {
    std::size_t end;  // offset just past the chunk in output()
    Clock::time_point arrived;
  };

  PtyProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& cwd) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) {
      std::perror("forkpty");
      std::exit(1);
    }
    if (pid_ == 0) {
      if (::chdir(cwd.c_str()) != 0) _exit(126);
      clearenv();
      setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
      setenv("LANG", "C.UTF-8", 1);
      setenv("TERM", "xterm-256color", 1);
      setenv("HOME", "/tmp", 1);
      for (const std::string& entry : env) putenv(strdup(entry.c_str()));
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;
  ~PtyProgram() {
    stop(SIGKILL, 1s);
    ::close(master_);
  }

  // Reads what the programs write, for `duration`, or until the first bytes arrive when
  // `until_data` is set.
  static void pump_all(std::initializer_list<PtyProgram*> programs, Clock::duration duration,
                       bool until_data = false) {
    const auto end = Clock::now() + duration;
    for (;;) {
      std::vector<pollfd> fds;
      for (PtyProgram* program : programs) fds.push_back({program->master_, POLLIN, 0});
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      const int ready =
          ::poll(fds.data(), fds.size(), static_cast<int>(std::max(left, 0ms).count()));
      std::size_t index = 0;
      for (PtyProgram* program : programs) {
        if (fds[index++].revents & (POLLIN | POLLHUP)) program->read_all();
      }
      if ((until_data && ready > 0) || Clock::now() >= end) return;
    }
  }
  void pump(Clock::duration timeout) { pump_all({this}, timeout, true); }

  // When the chunk that completed the first `needle` at or after `from` arrived.
  std::optional<Clock::time_point> wait_for(std::string_view needle, std::size_t from,
                                            Clock::duration timeout) {
    const auto end = Clock::now() + timeout;
    for (;;) {
      const std::size_t at = output_.find(needle, from);
      if (at != std::string::npos) return arrival(at + needle.size());
      if (Clock::now() >= end) return std::nullopt;
      pump(10ms);
    }
  }

  Clock::time_point arrival(std::size_t end) const {
    for (const Chunk& chunk : chunks_) {
      if (chunk.end >= end) return chunk.arrived;
    }
    return Clock::now();
  }

  void type(std::string_view bytes) {
    if (::write(master_, bytes.data(), bytes.size()) < 0) std::perror("write to terminal");
  }

  // Sends `sig` unless the program has ended; reaps it, with SIGKILL after `timeout`.
  void stop(int sig, Clock::duration timeout) {
    if (ended_) return;
    ::kill(pid_, sig);
    const auto end = Clock::now() + timeout;
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (Clock::now() >= end) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        break;
      }
      pump(10ms);
    }
    ended_ = true;
  }
  // Waits for the program to end by itself; false after the timeout.
  bool wait_exit(Clock::duration timeout) {
    const auto end = Clock::now() + timeout;
    while (!ended_ && Clock::now() < end) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) ended_ = true;
      pump(10ms);
    }
    return ended_;
  }

  pid_t pid() const { return pid_; }
  Clock::time_point started() const { return started_; }
  const std::string& output() const { return output_; }
  const std::vector<Chunk>& chunks() const { return chunks_; }

 private:
  void read_all() {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      output_.append(buffer, static_cast<std::size_t>(n));
      chunks_.push_back({output_.size(), Clock::now()});
    }
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  Clock::time_point started_;
  std::string output_;
  std::vector<Chunk> chunks_;
};

// Follows the cursor through what a curses program writes, to tell which glyph lands in which
// cell. It knows the cursor moves ncurses uses on an xterm; erasing is ignored, so a test of a
// row must start from a fresh tracker fed from a known point (a clear screen and a home).
class CursorTracker {
 public:
  void feed(std::string_view bytes) {
    for (const char c : bytes) step(static_cast<unsigned char>(c));
  }
  std::string text(int row, int first, int last) const {
    std::string result;
    for (int column = first; column <= last; ++column) {
      const std::string& glyph = cells_[row - 1][column - 1];
      result += glyph.empty() ? " " : glyph;
    }
    return result;
  }

 private:
  enum class State { kText, kEscape, kCsi, kSkipOne, kString };

  void step(unsigned char c) {
    switch (state_) {
      case State::kText: return text_byte(c);
      case State::kEscape:
        state_ = State::kText;
        if (c == '[') {
          state_ = State::kCsi;
          params_.clear();
        } else if (c == '(' || c == ')' || c == '#') {
          state_ = State::kSkipOne;
        } else if (c == ']' || c == 'P') {
          state_ = State::kString;
        } else if (c == '7') {
          saved_row_ = row_, saved_column_ = column_;
        } else if (c == '8') {
          row_ = saved_row_, column_ = saved_column_;
        } else if (c == 'M') {
          row_ = std::max(1, row_ - 1);
        }
        return;
      case State::kCsi:
        if (c >= 0x40 && c <= 0x7E) {
          state_ = State::kText;
          csi(static_cast<char>(c));
        } else {
          params_ += static_cast<char>(c);
        }
        return;
      case State::kSkipOne: state_ = State::kText; return;
      case State::kString:
        if (c == 0x07 || c == '\\') state_ = State::kText;
        return;
    }
  }

  void text_byte(unsigned char c) {
    if (c == 0x1B) {
      state_ = State::kEscape;
    } else if (c == '\r') {
      column_ = 1;
    } else if (c == '\n') {
      if (row_ == kRows) {
        std::rotate(cells_.begin(), cells_.begin() + 1, cells_.end());
        cells_.back().fill({});
      } else {
        ++row_;
      }
    } else if (c == '\b') {
      column_ = std::max(1, column_ - 1);
    } else if (c >= 0x80 && c < 0xC0) {
      if (!last_glyph_.empty()) cells_[last_row_ - 1][last_column_ - 1] += static_cast<char>(c);
    } else if (c >= 0x20 && c != 0x7F) {
      last_row_ = row_;
      last_column_ = column_;
      last_glyph_ = std::string(1, static_cast<char>(c));
      cells_[row_ - 1][column_ - 1] = last_glyph_;
      column_ = std::min(kColumns, column_ + 1);
    }
  }

  int param(std::size_t index, int fallback) const {
    std::vector<int> values;
    std::istringstream in(params_);
    for (std::string part; std::getline(in, part, ';');) {
      values.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
    }
    return index < values.size() && values[index] > 0 ? values[index] : fallback;
  }

  void csi(char final) {
    if (!params_.empty() && (params_[0] == '?' || params_[0] == '>')) return;
    switch (final) {
      case 'H':
      case 'f': row_ = param(0, 1), column_ = param(1, 1); break;
      case 'd': row_ = param(0, 1); break;
      case 'G':
      case '`': column_ = param(0, 1); break;
      case 'A': row_ -= param(0, 1); break;
      case 'B': row_ += param(0, 1); break;
      case 'C': column_ += param(0, 1); break;
      case 'D': column_ -= param(0, 1); break;
      case 'E': row_ += param(0, 1), column_ = 1; break;
      case 'F': row_ -= param(0, 1), column_ = 1; break;
      default: break;
    }
    row_ = std::clamp(row_, 1, kRows);
    column_ = std::clamp(column_, 1, kColumns);
  }

  static constexpr int kRows = 25, kColumns = 80;
  std::array<std::array<std::string, kColumns>, kRows> cells_{};
  State state_ = State::kText;
  std::string params_;
  int row_ = 1, column_ = 1, saved_row_ = 1, saved_column_ = 1;
  int last_row_ = 1, last_column_ = 1;
  std::string last_glyph_;
};

// --- Plain child processes -------------------------------------------------------------------

struct Finished {
  int status = -1;
  std::string output;  // kept only when asked for
  std::size_t bytes = 0;
  double cpu_seconds = 0;
};

// Runs `argv` with its standard output to us and standard error to nowhere.
Finished run_to_end(const std::vector<std::string>& argv, bool keep_output,
                    const std::string& cwd = ".") {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 2);
    ::dup2(out[1], 1);
    ::close(out[0]);
    if (::chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  ::close(out[1]);
  Finished result;
  char buffer[65536];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
    result.bytes += static_cast<std::size_t>(n);
    if (keep_output) result.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  rusage usage{};
  ::wait4(pid, &result.status, 0, &usage);
  result.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return result;
}

bool on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// --- The measurements ------------------------------------------------------------------------

struct Row {
  std::string figure, talvik, comparison;
};

std::string program_folder() {
  const std::string binary = TALVIK_BINARY;
  return binary.substr(0, binary.rfind('/'));
}

std::vector<std::string> talvik_environment() {
  return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"};
}

struct StartFigures {
  std::vector<double> to_title, first_output_to_title;
};

// Starts the program `runs` times; every run but the last is ended at its title screen, the
// last is handed back still showing it.
std::unique_ptr<PtyProgram> start_talvik(int runs, StartFigures& figures) {
  for (int run = 1;; ++run) {
    auto program = std::make_unique<PtyProgram>(std::vector<std::string>{TALVIK_BINARY},
                                                talvik_environment(), program_folder());
    const auto title = program->wait_for(kTitleText, 0, 10s);
    if (title && !program->chunks().empty()) {
      figures.to_title.push_back(seconds_between(program->started(), *title));
      figures.first_output_to_title.push_back(
          seconds_between(program->chunks().front().arrived, *title));
    }
    if (run == runs || !title) return program;
    program->stop(SIGTERM, 2s);
  }
}

std::string write_text_file(const std::string& folder) {
  const std::string path = folder + "/hundred_lines.txt";
  std::ofstream out(path);
  for (int line = 1; line <= kTextLines; ++line) {
    out << format("%03d  A line of plain text, the kind a reader pages through; %d of %d.\n", line,
                  line, kTextLines);
  }
  return path;
}

// Starts less `runs` times on the text; the first screen is complete when its prompt, which
// names the file, follows the last line that fits. The last run is handed back still open.
std::unique_ptr<PtyProgram> start_less(int runs, const std::string& text, Spread& start) {
  const std::string last_line = format("%03d  A line", 24);
  const std::string prompt = text.substr(text.rfind('/') + 1);
  std::vector<double> times;
  for (int run = 1;; ++run) {
    auto program = std::make_unique<PtyProgram>(std::vector<std::string>{"less", text},
                                                std::vector<std::string>{"LESSHISTFILE=-"}, "/");
    std::optional<Clock::time_point> shown;
    if (program->wait_for(last_line, 0, 5s)) {
      shown = program->wait_for(prompt, program->output().find(last_line), 5s);
    }
    if (shown) times.push_back(seconds_between(program->started(), *shown));
    if (run == runs || !shown) {
      start = spread_of(times);
      return program;
    }
    program->type("q");
    if (!program->wait_exit(2s)) program->stop(SIGKILL, 1s);
  }
}

struct IdleFigures {
  double talvik_bytes_per_second = 0, less_bytes_per_second = 0;
  double talvik_cpu_percent = 0, less_cpu_percent = 0;
  std::optional<double> audio_thread_us_per_second;
  std::optional<long> talvik_kb, less_kb;
  bool less_running = false;
};

// Both programs sit idle for the same seconds: the menu with its clock, and less at its prompt.
IdleFigures measure_idle(PtyProgram& talvik, PtyProgram* less) {
  IdleFigures figures;
  const std::size_t talvik_bytes = talvik.output().size();
  const std::size_t less_bytes = less ? less->output().size() : 0;
  const double talvik_cpu = process_cpu_seconds(talvik.pid());
  const double less_cpu = less ? process_cpu_seconds(less->pid()) : 0;
  const auto audio_ns = threads_cpu_ns(talvik.pid(), "SDLAudio");
  const auto begin = Clock::now();
  if (less) {
    PtyProgram::pump_all({&talvik, less}, kIdleWindow);
  } else {
    PtyProgram::pump_all({&talvik}, kIdleWindow);
  }
  const double wall = seconds_between(begin, Clock::now());
  figures.talvik_bytes_per_second =
      static_cast<double>(talvik.output().size() - talvik_bytes) / wall;
  figures.talvik_cpu_percent = 100 * (process_cpu_seconds(talvik.pid()) - talvik_cpu) / wall;
  const auto audio_ns_after = threads_cpu_ns(talvik.pid(), "SDLAudio");
  if (audio_ns && audio_ns_after) {
    figures.audio_thread_us_per_second = (*audio_ns_after - *audio_ns) / 1e3 / wall;
  }
  figures.talvik_kb = resident_kb(talvik.pid());
  if (less) {
    figures.less_running = true;
    figures.less_bytes_per_second = static_cast<double>(less->output().size() - less_bytes) / wall;
    figures.less_cpu_percent = 100 * (process_cpu_seconds(less->pid()) - less_cpu) / wall;
    figures.less_kb = resident_kb(less->pid());
  }
  return figures;
}

// From the art page's heading to its prompt's first frame on row 24, in seconds.
std::optional<double> measure_art_page(PtyProgram& talvik) {
  std::size_t from = talvik.output().size();
  talvik.type("8");
  if (!talvik.wait_for(kSectionMenuText, from, 5s)) return std::nullopt;
  PtyProgram::pump_all({&talvik}, 200ms);
  from = talvik.output().size();
  talvik.type("2");
  const auto heading = talvik.wait_for(kArtHeading, from, 5s);
  if (!heading) return std::nullopt;
  // The page clears the screen and homes the cursor right before its heading.
  std::size_t fed = talvik.output().find(kArtHeading, from);
  CursorTracker screen;
  const auto end = Clock::now() + 30s;
  std::size_t chunk = 0;
  while (Clock::now() < end) {
    const auto& chunks = talvik.chunks();
    for (; chunk < chunks.size(); ++chunk) {
      if (chunks[chunk].end <= fed) continue;
      screen.feed(std::string_view(talvik.output()).substr(fed, chunks[chunk].end - fed));
      fed = chunks[chunk].end;
      const int last = kPromptColumn + static_cast<int>(kPromptText.size()) - 1;
      if (screen.text(kPromptRow, kPromptColumn, last) == kPromptText) {
        return seconds_between(*heading, chunks[chunk].arrived);
      }
    }
    talvik.pump(20ms);
  }
  return std::nullopt;
}

struct OpenmptFigures {
  std::optional<double> realtime_cpu_percent;
  std::optional<long> kb;
};

// openmpt123 at real time: its raw output is read at the pace a sound card would take it.
void measure_openmpt_realtime(const std::string& tune, OpenmptFigures& figures) {
  int out[2];
  if (::pipe(out) != 0) return;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 2);
    ::dup2(out[1], 1);
    ::close(out[0]);
    const std::string rate = std::to_string(kOpenmptRate);
    execlp("openmpt123", "openmpt123", "-q", "--batch", "--stdout", "--samplerate", rate.c_str(),
           "--channels", "2", "--float", tune.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(out[1]);
  ::fcntl(out[0], F_SETFL, ::fcntl(out[0], F_GETFL) | O_NONBLOCK);
  const auto begin = Clock::now();
  double taken = 0;
  std::optional<double> cpu_ns_begin;
  Clock::time_point measure_begin;
  char buffer[65536];
  // The warm-up holds loading and the pipe filling at once; it is left out.
  while (Clock::now() - begin < kOpenmptPlay) {
    const double owed = seconds_between(begin, Clock::now()) * kOpenmptBytesPerSecond - taken;
    if (owed >= 1) {
      const ssize_t n =
          ::read(out[0], buffer, std::min(sizeof buffer, static_cast<std::size_t>(owed)));
      if (n > 0) taken += static_cast<double>(n);
    }
    if (!cpu_ns_begin && Clock::now() - begin >= kOpenmptWarmUp) {
      cpu_ns_begin = threads_cpu_ns(pid, "");
      measure_begin = Clock::now();
    }
    std::this_thread::sleep_for(5ms);
  }
  const auto cpu_ns_end = threads_cpu_ns(pid, "");
  if (cpu_ns_begin && cpu_ns_end) {
    figures.realtime_cpu_percent =
        100 * (*cpu_ns_end - *cpu_ns_begin) / 1e9 / seconds_between(measure_begin, Clock::now());
  }
  figures.kb = resident_kb(pid);
  ::kill(pid, SIGTERM);
  ::close(out[0]);
  ::waitpid(pid, nullptr, 0);
}

// The whole tune rendered as fast as it goes, as CPU time per second of audio: the whole
// process, start and loading included.
std::string openmpt_flat_out(const std::string& tune, int rate, bool floating) {
  std::vector<std::string> argv = {"openmpt123",
                                   "-q",
                                   "--batch",
                                   "--stdout",
                                   "--samplerate",
                                   std::to_string(rate),
                                   "--channels",
                                   "2",
                                   floating ? "--float" : "--no-float",
                                   tune};
  const Finished run = run_to_end(argv, false);
  const double audio_seconds = static_cast<double>(run.bytes) / (rate * 2 * (floating ? 4 : 2));
  if (run.status != 0 || audio_seconds <= 0) return "failed";
  return format("%.0f us (%d Hz %s)", run.cpu_seconds * 1e6 / audio_seconds, rate,
                floating ? "float" : "16-bit");
}

// A figure as another bench program printed it: the text after `label` and its spacing.
std::string quoted(const std::string& output, const std::string& label) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find(label);
    if (at == std::string::npos) continue;
    const std::size_t value = line.find_first_not_of(' ', at + label.size());
    return value == std::string::npos ? "" : line.substr(value);
  }
  return "not measured";
}

std::string quoted_callback_cost(const std::string& output, const std::string& how) {
  const std::regex pattern(how + R"(.*? ([0-9.]+) us CPU per audio second)");
  std::smatch match;
  if (!std::regex_search(output, match, pattern)) return "not measured";
  return match[1].str() + " us";
}

std::string load_average() {
  std::istringstream load(read_text_file("/proc/loadavg"));
  std::string one, five, fifteen;
  load >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

void print_table(const std::vector<Row>& rows) {
  std::size_t widths[3] = {6, 6, 10};
  for (const Row& row : rows) {
    widths[0] = std::max(widths[0], row.figure.size());
    widths[1] = std::max(widths[1], row.talvik.size());
    widths[2] = std::max(widths[2], row.comparison.size());
  }
  auto line = [&](const std::string& a, const std::string& b, const std::string& c) {
    std::printf("%-*s | %-*s | %s\n", static_cast<int>(widths[0]), a.c_str(),
                static_cast<int>(widths[1]), b.c_str(), c.c_str());
  };
  line("figure", "TALVIK", "comparison");
  std::printf("%s-+-%s-+-%s\n", std::string(widths[0], '-').c_str(),
              std::string(widths[1], '-').c_str(), std::string(widths[2], '-').c_str());
  for (const Row& row : rows) line(row.figure, row.talvik, row.comparison);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  if (argc > 1) runs = std::max(1, std::atoi(argv[1]));
  ::signal(SIGPIPE, SIG_IGN);
  const auto bench_start = Clock::now();
  const std::string load_before = load_average();

  char folder_pattern[] = "/tmp/reader-bench-XXXXXX";
  if (::mkdtemp(folder_pattern) == nullptr) return 1;
  const std::string folder = folder_pattern;
  const std::string text = write_text_file(folder);
  const bool have_less = on_path("less");
  const bool have_openmpt = on_path("openmpt123");

  // less first: its last run stays open, idle, to be measured in the same seconds as the menu.
  Spread less_start;
  std::unique_ptr<PtyProgram> less;
  if (have_less) less = start_less(runs, text, less_start);

  StartFigures start;
  std::unique_ptr<PtyProgram> talvik = start_talvik(runs, start);
  std::size_t from = talvik->output().size();
  talvik->type("\r");
  IdleFigures idle;
  std::optional<double> art_seconds;
  const bool at_menu = talvik->wait_for(kMainMenuText, from, 5s).has_value();
  if (at_menu) {
    PtyProgram::pump_all({talvik.get()}, kMenuSettle);
    idle = measure_idle(*talvik, less.get());
  }
  if (less) {
    less->type("q");
    if (!less->wait_exit(2s)) less->stop(SIGKILL, 1s);
  }
  if (at_menu) art_seconds = measure_art_page(*talvik);
  talvik->stop(SIGTERM, 2s);

  OpenmptFigures openmpt;
  std::string openmpt_flat;
  if (have_openmpt) {
    measure_openmpt_realtime(TALVIK_TUNE, openmpt);
    openmpt_flat = openmpt_flat_out(TALVIK_TUNE, 10000, false) + ", " +
                   openmpt_flat_out(TALVIK_TUNE, kOpenmptRate, true);
  }

  const Finished console = run_to_end({CONSOLE_BENCH}, true);
  const Finished music = run_to_end({MUSIC_BENCH, program_folder()}, true);

  const std::string not_installed = "not installed";
  std::vector<Row> rows;
  const Spread to_title = spread_of(start.to_title);
  rows.push_back({"start to title screen on the terminal", describe_ms(to_title),
                  have_less ? "less, start to first screen: " + describe_ms(less_start)
                            : "less: " + not_installed});
  rows.push_back({"first output to title (its calibration, music start)",
                  describe_ms(spread_of(start.first_output_to_title)), ""});
  rows.push_back(
      {"calibration time (console_bench)", quoted(console.output, "calibration time"), ""});
  for (const int ms : {7, 50, 100}) {
    rows.push_back({format("delay_ms(%d) median (console_bench)", ms),
                    quoted(console.output, format("delay_ms(%d) median measured/nominal", ms)),
                    format("nominal %d ms", ms)});
  }
  rows.push_back({"art page, heading to prompt",
                  art_seconds
                      ? format("%.2f s (%.0f%%; %.1f ms a line)", *art_seconds,
                               100 * *art_seconds / kArtNominalSeconds, *art_seconds / 163 * 1e3)
                      : "not measured",
                  format("nominal 163 x 50 ms = %.2f s", kArtNominalSeconds)});
  const std::string window = format("%.0f s", std::chrono::duration<double>(kIdleWindow).count());
  rows.push_back(
      {"bytes/s to the terminal, idle, same " + window,
       at_menu ? format("%.1f B/s (main menu, clock running)", idle.talvik_bytes_per_second)
               : "not measured",
       idle.less_running ? format("less at its prompt: %.1f B/s", idle.less_bytes_per_second)
                         : "less: " + (have_less ? "not measured" : not_installed)});
  rows.push_back({"resident memory, music playing",
                  at_menu ? describe_kb(idle.talvik_kb) + " (main menu)" : "not measured",
                  have_openmpt ? "openmpt123 playing: " + describe_kb(openmpt.kb)
                               : "openmpt123: " + not_installed});
  rows.push_back(
      {"", "", idle.less_running ? "less at its prompt: " + describe_kb(idle.less_kb) : ""});
  rows.push_back(
      {"process CPU, % of a core (utime+stime)",
       at_menu ? format("%.0f%% at the idle main menu (busy poll)", idle.talvik_cpu_percent)
               : "not measured",
       idle.less_running ? format("less at its prompt: %.1f%%", idle.less_cpu_percent) : ""});
  rows.push_back(
      {"CPU per second of audio, at real time",
       idle.audio_thread_us_per_second
           ? format("%.0f us (SDL's audio thread, at the menu)", *idle.audio_thread_us_per_second)
           : "not measured",
       !have_openmpt ? "openmpt123: " + not_installed
       : openmpt.realtime_cpu_percent
           ? format("openmpt123, whole process: %.0f us (%.3f%% of a core)",
                    *openmpt.realtime_cpu_percent * 1e4, *openmpt.realtime_cpu_percent)
           : "openmpt123: not measured"});
  rows.push_back(
      {"", quoted_callback_cost(music.output, "at real time:") + " (callback only, music_bench)",
       ""});
  rows.push_back({"CPU per second of audio, flat out",
                  quoted_callback_cost(music.output, "flat out") + " (callback only, music_bench)",
                  have_openmpt ? "openmpt123, whole process: " + openmpt_flat
                               : "openmpt123: " + not_installed});

  std::printf("reader_bench: %s on an 80x25 pseudo-terminal, TERM=xterm-256color;\n",
              TALVIK_BINARY);
  std::printf("  audio: SDL disk driver to /dev/null, paced at real time; %ld CPUs, load %s\n",
              ::sysconf(_SC_NPROCESSORS_ONLN), load_before.c_str());
  print_table(rows);
  std::printf(
      "Notes: the delay_ms rows come from console_bench's own calibration; the art page's pace "
      "comes from\n  the program's, made at its start, which is what 'first output to title' "
      "mostly is. The program's\n  CPU is its menus' busy poll, so its audio is quoted apart: the "
      "SDL audio thread's scheduler time\n  (callback, SDL's conversion and disk writes) and the "
      "callback alone (music_bench). openmpt123's\n  figures are its whole process (--stdout, "
      "48 kHz float stereo, read at real-time pace).\n");
  std::printf(
      "(%.0f s in all; a shared machine's speed varies from moment to moment, so run it "
      "again before trusting a difference)\n",
      seconds_between(bench_start, Clock::now()));

  ::unlink(text.c_str());
  ::rmdir(folder.c_str());
  return 0;
}
