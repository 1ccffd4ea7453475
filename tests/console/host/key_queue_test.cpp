// The shared keyboard buffer: its capacity rule, the break entry, refusing, waiting across threads.
#include "console/host/key_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console/host/system_clock.h"
#include "console/keys.h"

namespace {

using console::KeyStroke;
using console::host::KeyQueue;
using namespace std::chrono_literals;

// The scan code is left at 0, so a stroke made here differs from the 0/0 break entry only by its
// character, which must not be NUL. The cast keeps a char above 0x7F from turning negative before
// it becomes a byte.
KeyStroke key(char ch) { return {static_cast<std::uint8_t>(ch), 0}; }

// A full queue turns away the newest key and keeps the oldest, so an Enter typed ahead is not lost
// to the keys typed after it.
TEST(KeyQueue, WhenFullTheNewestIsRefusedAndAnEarlierEnterSurvives) {
  KeyQueue queue;
  ASSERT_TRUE(queue.push(console::keys::kEnterKey));
  // Counting starts at 1 because the Enter already holds one place; with a capacity of 15 this
  // adds 14 keys.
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
  // Popping the Enter left 14 of the 'a' keys and 'y' took the freed place, which makes 15. Had
  // either refused 'z' slipped in, the count or the last key would differ.
  EXPECT_EQ(read, 15);
  EXPECT_EQ(last, 'y');
  EXPECT_FALSE(queue.waiting());
}

// The vector form of push returns how many strokes it took, counted from the front. It does not
// refuse the whole group when only part of it fits: 10 keys wait, 5 places are left, and 5 of the
// 7 go in.
TEST(KeyQueue, KeysThatArriveTogetherFillTheRoomInOrderAndTheRestIsRefused) {
  KeyQueue queue;
  for (int i = 0; i < 10; ++i) queue.push(key('a'));
  const std::vector<KeyStroke> paste = {key('1'), key('2'), key('3'), key('4'),
                                        key('5'), key('6'), key('7')};
  EXPECT_EQ(queue.push(paste), 5u);
  EXPECT_EQ(queue.push(paste), 0u);
  // The ten 'a' keys come out first, leaving only the part of the paste that was taken.
  for (int i = 0; i < 10; ++i) queue.pop();
  std::string read;
  while (auto next = queue.pop()) read += static_cast<char>(next->char_code);
  EXPECT_EQ(read, "12345");
  // The queue is empty here, so the 0 that follows comes from refusing and not from a lack of
  // room.
  queue.set_refusing(true);
  EXPECT_EQ(queue.push(paste), 0u);
  EXPECT_FALSE(queue.waiting());
}

TEST(KeyQueue, TheBreakEntryIsAlwaysTakenEvenWhenFullOrRefusing) {
  KeyQueue queue;
  for (std::size_t i = 0; i < KeyQueue::kCapacity; ++i) queue.push(key('a'));
  // The queue is now both full and refusing, so push_break has to get past both conditions at
  // once.
  queue.set_refusing(true);
  EXPECT_FALSE(queue.push(key('b')));
  queue.push_break();
  const auto entry = queue.pop();
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->char_code, 0);
  EXPECT_EQ(entry->scan_code, 0);
  EXPECT_FALSE(queue.waiting());  // the buffer was emptied for it
  // The request is kept apart from the entry: popping the entry leaves it set, and reading it
  // clears it, so the second call returns false.
  EXPECT_TRUE(queue.take_break_request());
  EXPECT_FALSE(queue.take_break_request());
}

TEST(KeyQueue, AfterABreakTheEntryCountsAsOneOfTheFifteen) {
  KeyQueue queue;
  for (std::size_t i = 0; i < KeyQueue::kCapacity; ++i) queue.push(key('a'));
  queue.push_break();
  // The break emptied the queue and put its own entry in, so 14 places are left, and the loop
  // starts at 1 to fill just those.
  for (std::size_t i = 1; i < KeyQueue::kCapacity; ++i) EXPECT_TRUE(queue.push(key('b'))) << i;
  EXPECT_FALSE(queue.push(key('c')));
  EXPECT_EQ(queue.pop()->char_code, 0);
  int read = 0;
  while (auto next = queue.pop()) {
    EXPECT_EQ(next->char_code, 'b');
    ++read;
  }
  EXPECT_EQ(read, 14);
}

// Keys numbered 1, 2, 3, ... in their two bytes, pushed from one thread with a break now and
// then, popped on another: what comes out is the break entry or a key later than any before it.
TEST(KeyQueue, PopsRacingPushesAndBreaksNeverRepeatOrReorderAKey) {
  KeyQueue queue;
  // The count must stay below 65536 for a number to fit the two bytes, and numbering from 1 leaves
  // 0 for the break entry alone. Key 1000 is 0x03E8: it travels as character 0xE8 and scan code 3,
  // and the reader joins them to 1000 again.
  constexpr int kKeys = 60'000;
  std::atomic<bool> done{false};
  std::jthread typist([&](std::stop_token stop) {
    for (int n = 1; n <= kKeys; ++n) {
      while (!queue.push(
          KeyStroke{static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8)})) {
        // A failed ASSERT below leaves the test body, and the jthread's destructor then asks for a
        // stop and joins. Without this check the typist would retry on a full queue for good and
        // the join would hang.
        if (stop.stop_requested()) return;  // the test has failed and reads no more
        std::this_thread::yield();
      }
      // A break discards the keys that wait, so the reader may see gaps. The last break comes
      // after key 59820 (60 times 997), so nothing wipes out key 60000 or that last break entry,
      // and the final checks hold on every schedule.
      if (n % 997 == 0) queue.push_break();
    }
    done = true;
  });
  int last = 0, breaks = 0;
  for (;;) {
    // The flag is read before the queue is drained. Read afterwards, it could turn true just after
    // the last empty pop, and keys pushed in between would be left behind.
    const bool finished = done;
    while (auto next = queue.pop()) {
      const int n = next->char_code | (next->scan_code << 8);
      if (n == 0) {
        ++breaks;
        continue;
      }
      // Greater, not exactly one more, because breaks drop keys; a repeated or reordered key would
      // still fail.
      ASSERT_GT(n, last);
      last = n;
    }
    if (finished) break;
  }
  EXPECT_EQ(last, kKeys);
  EXPECT_GE(breaks, 1);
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
  // The timeout is far longer than the typist's 10 ms, so a key returned here was handed over
  // during the wait or just before it.
  const auto got = queue.wait_pop(10s);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->char_code, 'x');

  std::jthread waker([&] {
    std::this_thread::sleep_for(10ms);
    queue.wake();
  });
  const auto woken_at = std::chrono::steady_clock::now();
  EXPECT_FALSE(queue.wait_pop(10s).has_value());
  // A wake gives no key, just as a timeout does, so only the elapsed time tells them apart: under
  // 5 s, the 10 s limit cannot have ended the wait.
  EXPECT_LT(std::chrono::steady_clock::now() - woken_at, 5s);
}

TEST(KeyQueue, WaitUntilEndsOnAKeyTheDeadlineOrAWakeAndTakesNothing) {
  constexpr std::uint64_t kMs = 1'000'000;
  enum class Before { kNothing, kKeyWaiting, kWoken };
  enum class During { kNothing, kKeyPushed, kWake, kPipe };
  struct Case {
    const char* what;
    Before before;
    During during;             // 20 ms after the wait began, from another thread
    std::int64_t deadline_ms;  // from the start of the wait; negative is in the past
    bool result;
    // The lower bound of 15 ms sits a little under the other thread's 20 ms delay and shows that
    // the wait really slept. The upper bounds stay well below the 10 s deadline, so an early end
    // cannot be mistaken for a timeout.
    std::uint64_t least_ms, most_ms;  // how long the wait took
  };
  const Case cases[] = {
      {"a key before the deadline", Before::kNothing, During::kKeyPushed, 10'000, true, 15, 5'000},
      {"the deadline first", Before::kNothing, During::kNothing, 30, false, 30, 5'000},
      {"a deadline in the past", Before::kNothing, During::kNothing, -1'000, false, 0, 1'000},
      {"a key already waiting", Before::kKeyWaiting, During::kNothing, 10'000, true, 0, 1'000},
      {"a wake", Before::kNothing, During::kWake, 10'000, false, 15, 5'000},
      {"a wake nobody waited for", Before::kWoken, During::kNothing, 10'000, false, 0, 1'000},
      {"the pipe it also watches", Before::kNothing, During::kPipe, 10'000, false, 15, 5'000},
  };
  for (const Case& c : cases) {
    KeyQueue queue;
    const console::host::Waker also;
    if (c.before == Before::kKeyWaiting) queue.push(key('k'));
    if (c.before == Before::kWoken) queue.wake();
    const std::uint64_t start = console::host::monotonic_ns();
    std::jthread other([&] {
      if (c.during == During::kNothing) return;
      std::this_thread::sleep_for(20ms);
      if (c.during == During::kKeyPushed) queue.push(key('k'));
      if (c.during == During::kWake) queue.wake();
      if (c.during == During::kPipe) also.wake();
    });
    // The sum is done in signed numbers because deadline_ms may be negative: -1000 gives a point
    // one second before start.
    const bool result =
        queue.wait_until(static_cast<std::uint64_t>(static_cast<std::int64_t>(start) +
                                                    c.deadline_ms * static_cast<std::int64_t>(kMs)),
                         &also);
    const std::uint64_t took = console::host::monotonic_ns() - start;
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_GE(took, c.least_ms * kMs) << c.what;
    EXPECT_LE(took, c.most_ms * kMs) << c.what;
    // The other thread must be finished before the queue and the pipe are examined, so that
    // nothing it does can fall between the checks.
    other.join();
    // The wait took nothing: a key that was there is still there. It drained the pipe it woke for.
    EXPECT_EQ(queue.waiting(), c.result) << c.what;
    // Deadline 0 has already passed, so this only looks and does not sleep. A pipe still raised
    // would give 1, the bit of the first waker in the list.
    EXPECT_EQ(console::host::sleep_until(0, {&also}), 0u) << c.what;
  }
}

}  // namespace
