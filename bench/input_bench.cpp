// Figures for the keyboard path: how fast the input thread drains a paste of garbage, how long a
// key takes from the terminal to the keyboard buffer, what a flood of keys costs a byte while the
// program thread polls the buffer, and how fast the decoder runs.
// Prints one "name value unit" line per figure.
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/host/key_queue.h"
#include "console/host/write_all.h"
#include "console/stream/key_decoder.h"
#include "console/terminal/input_reader.h"

namespace {

using Clock = std::chrono::steady_clock;
using console::host::KeyQueue;
using console::stream::KeyDecoder;
using console::terminal::InputReader;

double us_since(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Pipe {
  Pipe() {
    if (::pipe(fds) != 0) std::perror("pipe");
  }
  ~Pipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  void write_all(const std::string& bytes) const { console::host::write_all(fds[1], bytes); }
  int fds[2];
};

// The median of 20 runs, each on a fresh input thread reading a pipe: from the first of `bytes`
// written to the pipe until `done(queue, reader, start)` returns.
template <typename Done>
double median_run_us(const std::string& bytes, Done done) {
  std::vector<double> runs;
  for (int run = 0; run < 20; ++run) {
    Pipe pipe;
    KeyQueue queue;
    InputReader reader(pipe.fds[0], queue, KeyDecoder::Options{});
    reader.start();
    const auto start = Clock::now();
    std::jthread writer([&] { pipe.write_all(bytes); });
    done(queue, reader, start);
    runs.push_back(us_since(start));
    reader.stop();
  }
  return median(runs);
}

// From the first byte of a paste written to the terminal until the Enter after it is waiting.
double paste_then_enter_us(const std::string& paste) {
  return median_run_us(paste + "\r", [](KeyQueue& queue, InputReader&, Clock::time_point) {
    // Keys that found room come first; the Enter is the first 13 in the buffer.
    for (;;) {
      const auto key = queue.wait_pop(std::chrono::seconds(5));
      if (!key || key->char_code == 13) return;
    }
  });
}

// A paste of keys: the buffer takes 15, the rest (and the Enter after them) are refused at once.
// From the first byte written until the last keystroke has been refused.
double paste_refused_us(std::size_t letters) {
  const std::uint64_t refused = letters + 1 - KeyQueue::kCapacity;
  return median_run_us(std::string(letters, 'x') + "\r",
                       [refused](KeyQueue&, InputReader& reader, Clock::time_point start) {
                         while (reader.refused() < refused && us_since(start) < 5e6) {
                           std::this_thread::yield();
                         }
                       });
}

double key_latency_us() {
  Pipe pipe;
  KeyQueue queue;
  InputReader reader(pipe.fds[0], queue, KeyDecoder::Options{});
  reader.start();
  std::vector<double> runs;
  for (int run = 0; run < 200; ++run) {
    const auto start = Clock::now();
    pipe.write_all("x");
    if (!queue.wait_pop(std::chrono::seconds(5))) break;
    runs.push_back(us_since(start));
  }
  return median(runs);
}

// A pseudo-terminal in raw mode: bytes written to the master side are read from the other.
struct RawPty {
  RawPty() {
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) std::perror("openpty");
    termios modes{};
    ::tcgetattr(slave, &modes);
    ::cfmakeraw(&modes);
    ::tcsetattr(slave, TCSANOW, &modes);
  }
  ~RawPty() {
    ::close(master);
    ::close(slave);
  }
  int master = -1, slave = -1;
};

constexpr std::size_t kFloodBytes = 2'000'000;

// The median over 5 runs of the nanoseconds a byte of a flood of letters written to a terminal
// costs until `drain(pty, start)` returns.
template <typename Drain>
double flood_ns_per_byte(Drain drain) {
  const std::string flood(kFloodBytes, 'x');
  std::vector<double> runs;
  for (int run = 0; run < 5; ++run) {
    RawPty pty;
    const auto start = Clock::now();
    std::jthread writer([&] { console::host::write_all(pty.master, flood); });
    drain(pty, start);
    runs.push_back(us_since(start) * 1000.0 / static_cast<double>(kFloodBytes));
  }
  return median(runs);
}

// The floor: a thread that only reads the terminal, as `cat` would.
double flood_read_only_ns_per_byte() {
  return flood_ns_per_byte([](RawPty& pty, Clock::time_point) {
    std::array<char, 4096> buffer;
    std::size_t got = 0;
    while (got < kFloodBytes) {
      const ssize_t n = ::read(pty.slave, buffer.data(), buffer.size());
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  });
}

// The input thread decodes the flood into the buffer while the program thread polls it with no
// pause between passes, as a menu does, and reads every key it finds.
double flood_polled_ns_per_byte() {
  return flood_ns_per_byte([](RawPty& pty, Clock::time_point start) {
    KeyQueue queue;
    InputReader reader(pty.slave, queue, KeyDecoder::Options{});
    reader.start();
    std::uint64_t read = 0;
    for (std::uint64_t pass = 1;; ++pass) {
      if (queue.waiting() && queue.pop()) ++read;
      // Whether the flood is over is looked at now and then, so the passes touch nothing the
      // input thread writes besides the buffer.
      if (pass % 1024 == 0 && (read + reader.refused() >= kFloodBytes || us_since(start) > 60e6)) {
        break;
      }
    }
    reader.stop();
  });
}

double decoder_mb_per_s() {
  std::string input;
  while (input.size() < 1'000'000) {
    input += "hello \xc3\xa9\xe2\x95\x90\x1b[A\x1b[15~\x1b[<0;3;4M\xff\r";
  }
  KeyDecoder decoder;
  std::vector<console::KeyStroke> keys;
  keys.reserve(input.size());
  const auto start = Clock::now();
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  for (int round = 0; round < 20; ++round) {
    keys.clear();
    decoder.feed(bytes, 0, keys);
  }
  const double seconds = us_since(start) / 1e6;
  return 20.0 * static_cast<double>(input.size()) / 1e6 / seconds;
}

}  // namespace

// With arguments, only the figures whose names start with one of them.
int main(int argc, char** argv) {
  const auto wanted = [&](const char* name) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i) {
      if (std::string_view(name).starts_with(argv[i])) return true;
    }
    return false;
  };
  if (wanted("paste_32000_invalid_bytes_then_enter")) {
    std::printf("paste_32000_invalid_bytes_then_enter %.0f us\n",
                paste_then_enter_us(std::string(32'000, '\xff')));
  }
  if (wanted("paste_32000_letters_refused")) {
    std::printf("paste_32000_letters_refused %.0f us\n", paste_refused_us(32'000));
  }
  if (wanted("key_pipe_to_buffer_latency")) {
    std::printf("key_pipe_to_buffer_latency %.0f us\n", key_latency_us());
  }
  if (wanted("flood_pty_read_only")) {
    std::printf("flood_pty_read_only %.1f ns/byte\n", flood_read_only_ns_per_byte());
  }
  if (wanted("flood_pty_to_polled_buffer")) {
    std::printf("flood_pty_to_polled_buffer %.1f ns/byte\n", flood_polled_ns_per_byte());
  }
  if (wanted("key_decoder_throughput")) {
    std::printf("key_decoder_throughput %.0f MB/s\n", decoder_mb_per_s());
  }
  return 0;
}
