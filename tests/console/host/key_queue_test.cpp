// The shared keyboard buffer: its capacity rule, the break entry, refusing, waiting across threads.
#include "console/host/key_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "console/keys.h"

namespace {

using console::KeyStroke;
using console::host::KeyQueue;
using namespace std::chrono_literals;

KeyStroke key(char ch) { return {static_cast<std::uint8_t>(ch), 0}; }

TEST(KeyQueue, WhenFullTheNewestIsRefusedAndAnEarlierEnterSurvives) {
  KeyQueue queue;
  ASSERT_TRUE(queue.push(console::keys::kEnterKey));
  for (std::size_t i = 1; i < KeyQueue::kCapacity; ++i) ASSERT_TRUE(queue.push(key('a')));
  EXPECT_FALSE(queue.push(key('z')));
  EXPECT_FALSE(queue.push(key('z')));
  EXPECT_EQ(queue.pop()->char_code, console::keys::kEnter);
  EXPECT_TRUE(queue.push(key('y')));  // one place freed, one accepted
  EXPECT_FALSE(queue.push(key('z')));
  int read = 0;
  char last = 0;
  while (auto next = queue.pop()) {
    ++read;
    last = static_cast<char>(next->char_code);
  }
  EXPECT_EQ(read, 15);
  EXPECT_EQ(last, 'y');
  EXPECT_FALSE(queue.waiting());
}

TEST(KeyQueue, TheBreakEntryIsAlwaysTakenEvenWhenFullOrRefusing) {
  KeyQueue queue;
  for (std::size_t i = 0; i < KeyQueue::kCapacity; ++i) queue.push(key('a'));
  queue.set_refusing(true);
  EXPECT_FALSE(queue.push(key('b')));
  queue.push_break();
  const auto entry = queue.pop();
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->char_code, 0);
  EXPECT_EQ(entry->scan_code, 0);
  EXPECT_FALSE(queue.waiting());  // the buffer was emptied for it
  EXPECT_TRUE(queue.take_break_request());
  EXPECT_FALSE(queue.take_break_request());
}

TEST(KeyQueue, RefusingKeepsWhatWaitsAndRefusesTheRest) {
  KeyQueue queue;
  queue.push(key('3'));
  queue.set_refusing(true);
  EXPECT_FALSE(queue.push(key('2')));
  queue.set_refusing(false);
  EXPECT_TRUE(queue.push(key('E')));
  EXPECT_EQ(queue.pop()->char_code, '3');
  EXPECT_EQ(queue.pop()->char_code, 'E');
}

TEST(KeyQueue, WaitPopTimesOutOrTakesAKeyFromAnotherThread) {
  KeyQueue queue;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(queue.wait_pop(20ms).has_value());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);

  std::jthread typist([&] {
    std::this_thread::sleep_for(10ms);
    queue.push(key('x'));
  });
  const auto got = queue.wait_pop(10s);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->char_code, 'x');

  std::jthread waker([&] {
    std::this_thread::sleep_for(10ms);
    queue.wake();
  });
  const auto woken_at = std::chrono::steady_clock::now();
  EXPECT_FALSE(queue.wait_pop(10s).has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - woken_at, 5s);
}

}  // namespace
