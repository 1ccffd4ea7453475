/*
 * Starts a driver program as a child and talks to it over two pipes, one line per command and one
 * line per answer. The calls that press keys or fetch frames, sound and exit status all go through
 * command(), which writes the line and waits in read_line() for the reply, so commands and answers
 * stay paired by order alone. Pixels and samples are too bulky for that channel: the driver writes
 * them to files in a temporary folder, which are read once its answer has come. The destructor
 * ends the child before it removes that folder.
 */
#include "testing/browser_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A file that cannot be opened gives an empty vector, not an exception.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes only 0-9 and lower-case a-f, without checking: 'c' gives 99 - 97 + 10 = 12.
std::uint8_t hex_digit(char c) {
  return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10);
}

}  // namespace

BrowserSession::BrowserSession(const BrowserSetup& setup) {
  if (!setup.missing.empty()) throw std::runtime_error(setup.missing);
  // mkdtemp replaces the six X's in place, hence a mutable string whose final value is kept in
  // folder_.
  std::string folder = (std::filesystem::temp_directory_path() / "talvik-browser-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = folder;
  int in[2], out[2];
  // Close-on-exec drops the child's spare pipe ends at execv, while the dup2 copies on its
  // standard input and output stay open. Were the child to keep in[1], it would never see its own
  // input end.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const std::vector<std::string> argv = {setup.node,         setup.driver,  setup.page,
                                         setup.node_modules, setup.browser, setup.executable};
  // Parent and child both call setpgid, so the group exists whichever runs first; the destructor's
  // kill(-pid_) relies on it.
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // A group of its own, so the browser it starts goes with it; and gone when we are.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    // execv wants a null-terminated array of mutable pointers; they point into argv's strings,
    // which live until the exec replaces the process.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    // Leaves without running the exit handlers or flushing the stdio buffers copied from the
    // parent.
    _exit(127);
  }
  ::setpgid(pid_, pid_);
  ::close(in[0]);
  ::close(out[1]);
  // Since the parent has closed out[1], the driver's death reaches read_line() as end of file,
  // with no need to wait out the timeout.
  to_driver_ = in[1];
  from_driver_ = out[0];
}

BrowserSession::~BrowserSession() {
  if (to_driver_ >= 0) {
    const std::string quit = "quit\n";
    // A failed write is ignored here: the waits below deal with a driver that has already ended.
    [[maybe_unused]] const ssize_t n = ::write(to_driver_, quit.data(), quit.size());
    ::close(to_driver_);
  }
  if (pid_ > 0) {
    // The driver closes the browser on "quit", and on SIGTERM too (puppeteer's own handler):
    // the browser runs in a process group of its own, which only the driver knows.
    auto ended_within = [this](std::chrono::milliseconds wait) {
      const auto until = Clock::now() + wait;
      int status = 0;
      // waitpid gives 0 only while the child runs. The pid, once reaped, and -1, when there is no
      // child to wait for, both count as ended.
      while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(20ms);
      }
      return true;
    };
    if (!ended_within(10s)) {
      ::kill(pid_, SIGTERM);
      if (!ended_within(5s)) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
      }
    }
  }
  if (from_driver_ >= 0) ::close(from_driver_);
  // With an error_code remove_all reports failure there and does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// pending_ keeps what was read past a newline: from "ok 1\nok" this returns "ok 1" and leaves "ok"
// for the next call. The buffer is searched before the clock is checked, so a line already
// complete is returned even with a zero timeout.
std::optional<std::string> BrowserSession::read_line(std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  for (;;) {
    if (const auto end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    // Also keeps a negative wait from poll, which would take it as no limit.
    if (left.count() <= 0) return std::nullopt;
    pollfd fd{from_driver_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the time left is worked out
    // afresh.
    if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[65536];
    const ssize_t n = ::read(from_driver_, buffer, sizeof buffer);
    // End of file and a read error look like a timeout to the caller.
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string BrowserSession::command(const std::string& line, std::chrono::milliseconds timeout) {
  const std::string text = line + "\n";
  if (::write(to_driver_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("the browser driver is gone");
  }
  const std::optional<std::string> answer = read_line(timeout);
  if (!answer) throw std::runtime_error("no answer from the browser driver to: " + line);
  // "ok 7" gives "7"; a bare "ok" gives "". Anything that does not start with "ok" is thrown with
  // the command that caused it.
  if (answer->rfind("ok", 0) == 0) return answer->size() > 3 ? answer->substr(3) : "";
  throw std::runtime_error("browser driver: " + line + ": " + *answer);
}

void BrowserSession::press(const std::vector<std::string>& keys) {
  std::string line = "press";
  for (const std::string& key : keys) line += " " + key;
  command(line);
}

std::optional<ShownFrame> BrowserSession::frame(std::vector<std::uint8_t>* pixels) {
  const auto path = folder_ / "canvas.rgba";
  const std::string answer = command(pixels ? "frame " + path.string() : "frame");
  if (answer == "none") return std::nullopt;
  std::istringstream fields(answer);
  ShownFrame shown;
  // Read as int because >> into a std::uint8_t would take a single character, not a number.
  int start = 0, end = 0, visible = 0, blink = 0, cursor = 0;
  std::string hex;
  fields >> shown.sequence >> shown.cursor_column >> shown.cursor_row >> start >> end >> visible >>
      blink >> cursor >> shown.published_ms >> shown.drawn_ms >> hex;
  // The length check, two digits for each byte of the cells, is what keeps the indexing of hex
  // below in range.
  if (!fields || hex.size() != sizeof shown.cells * 2) {
    throw std::runtime_error("a frame the driver described badly: " + answer.substr(0, 200));
  }
  shown.cursor_shape = console::CursorShape{static_cast<std::uint8_t>(start),
                                            static_cast<std::uint8_t>(end), visible == 1};
  shown.blink_phase = blink == 1;
  shown.cursor_phase = cursor == 1;
  // Fills the cells byte by byte as they lie in memory, "41" becoming 0x41. The loop runs for
  // sizeof shown.cells from the array's start, so the array must fill the whole TextScreen.
  auto* bytes = reinterpret_cast<std::uint8_t*>(shown.cells.cells.data());
  for (std::size_t i = 0; i < sizeof shown.cells; ++i) {
    bytes[i] = static_cast<std::uint8_t>(hex_digit(hex[2 * i]) << 4 | hex_digit(hex[2 * i + 1]));
  }
  if (pixels) *pixels = read_bytes(path);
  return shown;
}

// Asks at least once, even with a zero timeout. The frame returned after the timeout may not
// satisfy `wanted`, so callers must test it again.
std::optional<ShownFrame> BrowserSession::wait_frame(
    const std::function<bool(const ShownFrame&)>& wanted, std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  std::optional<ShownFrame> last;
  do {
    last = frame();
    if (last && wanted(*last)) return last;
    std::this_thread::sleep_for(20ms);
  } while (Clock::now() < until);
  return last;
}

std::vector<std::int16_t> BrowserSession::samples() {
  const auto path = folder_ / "samples.raw";
  command("samples " + path.string());
  const std::vector<std::uint8_t> bytes = read_bytes(path);
  std::vector<std::int16_t> out(bytes.size() / 2);
  // Low byte first: 0x34 0x12 becomes 0x1234, and 0xFF 0xFF becomes -1. An odd last byte is
  // dropped.
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  return out;
}

std::optional<int> BrowserSession::status() {
  const std::string answer = command("status");
  if (answer == "none") return std::nullopt;
  return std::atoi(answer.c_str());
}

std::optional<int> BrowserSession::wait_status(std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  // The status is asked before the clock is checked, so a program that has already ended is
  // reported whatever the timeout.
  for (;;) {
    if (const std::optional<int> ended = status()) return ended;
    if (Clock::now() > until) return std::nullopt;
    std::this_thread::sleep_for(50ms);
  }
}

// strtod gives 0 for an answer that does not begin with a number, such as "null".
double BrowserSession::eval_number(const std::string& expression) {
  return std::strtod(eval(expression).c_str(), nullptr);
}

}  // namespace testing_support
