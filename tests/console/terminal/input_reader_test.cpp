// The input thread: bytes from a pipe reach the keyboard buffer as they arrive.
#include "console/terminal/input_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "console/keys.h"

namespace {

using console::host::KeyQueue;
using console::terminal::InputReader;
using console::terminal::KeyDecoder;
using namespace std::chrono_literals;

// The pipe is made before the reader that reads from it.
struct Pipe {
  Pipe() {
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
  }
  int fds[2];
};

class InputReaderTest : public ::testing::Test {
 protected:
  ~InputReaderTest() override {
    reader_.stop();
    ::close(fds_[0]);
    if (fds_[1] >= 0) ::close(fds_[1]);
  }

  void type(const std::string& bytes) {
    ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void hang_up() {
    ::close(fds_[1]);
    fds_[1] = -1;
  }

  // What Ctrl-C and Ctrl-Z did, in order.
  std::string controls() {
    const std::lock_guard lock(controls_mutex_);
    return controls_;
  }
  void note(char what) {
    const std::lock_guard lock(controls_mutex_);
    controls_ += what;
  }

  Pipe pipe_;
  int (&fds_)[2] = pipe_.fds;
  KeyQueue queue_;
  std::mutex controls_mutex_;
  std::string controls_;
  // A press stands for the key of its column's digit, as the host would push one.
  InputReader reader_{fds_[0], queue_, KeyDecoder::Options{},
                      console::terminal::ControlKeys{
                          [this] { note('C'); }, [this] { note('Z'); },
                          [this](const console::PointerAction& action) {
                            if (action.kind == console::PointerAction::Kind::kPress) {
                              queue_.push({static_cast<std::uint8_t>('0' + action.column), 0});
                            }
                          }}};
};

TEST_F(InputReaderTest, AFloodOfInvalidBytesIsDrainedAndTheEnterAfterItArrives) {
  reader_.start();
  const auto start = std::chrono::steady_clock::now();
  type(std::string(32'000, '\xff') + "\r");
  const auto key = queue_.wait_pop(5s);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->char_code, console::keys::kEnter);
  EXPECT_LT(took, 500ms);
}

// The terminal sends no signals for them: Ctrl-C and Ctrl-Z are acted on in their place among
// the keys, and never queued; Ctrl-\ is a key like others.
TEST_F(InputReaderTest, CtrlCAndCtrlZAreActedOnAndCtrlBackslashIsAKey) {
  reader_.start();
  type(
      "a\x03"
      "b\x1a\x1c\x1b[A\x03");
  std::string keys;
  for (int i = 0; i < 4; ++i) {
    const auto key = queue_.wait_pop(5s);
    ASSERT_TRUE(key.has_value()) << keys;
    keys += std::to_string(key->char_code) + ":" + std::to_string(key->scan_code) + " ";
  }
  EXPECT_EQ(keys, "97:0 98:0 28:0 0:72 ");
  for (int i = 0; i < 200 && controls().size() < 3; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(controls(), "CZC");
  EXPECT_FALSE(queue_.waiting());
}

// A mouse report's key goes in between the keys typed before and after it, in both encodings.
TEST_F(InputReaderTest, MouseReportsTakeTheirPlaceAmongTheKeys) {
  reader_.start();
  type("a\x1b[<0;5;3Mb\x1b[<0;5;3mc\x1b[M !#d\x1b[M#!#e");
  std::string keys;
  for (int i = 0; i < 7; ++i) {
    const auto key = queue_.wait_pop(5s);
    ASSERT_TRUE(key.has_value()) << keys;
    keys += static_cast<char>(key->char_code);
  }
  EXPECT_EQ(keys, "a5bc1de");
  EXPECT_FALSE(queue_.waiting());
}

TEST_F(InputReaderTest, WhatDoesNotFitIsRefusedAtOnce) {
  reader_.start();
  type("\r" + std::string(3000, 'x'));
  for (int i = 0; i < 200 && reader_.refused() < 2986; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(reader_.refused(), 3000u + 1 - KeyQueue::kCapacity);
  EXPECT_EQ(queue_.pop()->char_code, console::keys::kEnter);
}

TEST_F(InputReaderTest, ALoneEscArrivesAfterTheDelayAndAStopKeepsNothingReading) {
  reader_.start();
  type("\x1b");
  const auto key = queue_.wait_pop(5s);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->char_code, console::keys::kEsc);

  reader_.stop();
  type("a");
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(queue_.waiting());
  reader_.start();  // what came while stopped is read on resuming
  const auto later = queue_.wait_pop(5s);
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->char_code, 'a');
}

TEST_F(InputReaderTest, AHangUpIsReportedAndWakesTheWaiter) {
  reader_.start();
  std::jthread closer([this] {
    std::this_thread::sleep_for(20ms);
    hang_up();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(queue_.wait_pop(10s).has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_TRUE(reader_.hung_up());
}

}  // namespace
