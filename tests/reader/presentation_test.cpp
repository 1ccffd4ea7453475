// Choosing the presentation from the table: by name, else the first that suits and opens, and
// what is said when none does.
#include "reader/presentation.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "console/offscreen/offscreen_platform.h"
#include "console/startup_error.h"

namespace {

// Three presentations whose answers each case sets.
struct Fake {
  bool suits = false;
  const char* failure = nullptr;  // what opening it throws, if anything
  int opened = 0;
};
// The functions in kTable capture nothing, so their answers and counts live here, where both they
// and the test can reach them. Index i belongs to row i of kTable.
std::array<Fake, 3> g_fakes;

template <int kIndex>
bool suits() {
  return g_fakes[kIndex].suits;
}

template <int kIndex>
std::unique_ptr<console::Platform> open() {
  // Counted before the throw, so an attempt that fails still shows as tried.
  ++g_fakes[kIndex].opened;
  if (g_fakes[kIndex].failure != nullptr) throw console::StartupError(g_fakes[kIndex].failure);
  return std::make_unique<console::offscreen::OffscreenPlatform>();
}

// Row order matters to the cases: with b and c both suiting and no name given, b is expected to
// open and c to stay untouched.
constexpr console::PresentationRow kTable[] = {
    {"a", suits<0>, open<0>},
    {"b", suits<1>, open<1>},
    {"c", suits<2>, open<2>},
};

TEST(Presentation, TheNamedOneOrTheFirstThatSuitsAndOpens) {
  struct Case {
    const char* what;
    const char* requested;
    std::array<bool, 3> suits;
    // What opening each row throws; a null entry lets that row open.
    std::array<const char*, 3> failures;
    std::array<int, 3> opened;  // how often each was tried
    const char* error;          // nullptr: one of them opened
  };
  const char* no = nullptr;
  const Case cases[] = {
      {"the first that suits", "", {false, true, true}, {no, no, no}, {0, 1, 0}, nullptr},
      {"an unknown name counts as none",
       "window",
       {false, false, true},
       {no, no, no},
       {0, 0, 1},
       nullptr},
      {"named, though it does not suit",
       "a",
       {false, true, true},
       {no, no, no},
       {1, 0, 0},
       nullptr},
      {"named, it fails alone", "b", {true, true, true}, {"A!", "B!", no}, {0, 1, 0}, "B!"},
      {"one that fails gives way", "", {true, false, true}, {"A!", no, no}, {1, 0, 1}, nullptr},
      {"all that suit fail: the last first",
       "",
       {true, false, true},
       {"A!", no, "C!"},
       {1, 0, 1},
       "C!\nA!"},
      {"none suits",
       "",
       {false, false, false},
       {no, no, no},
       {0, 0, 0},
       "talvik: no presentation suits here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Replacing the whole Fake also sets its count back to 0, so no case sees the attempts of the
    // one before.
    for (int i = 0; i < 3; ++i) g_fakes[i] = Fake{c.suits[i], c.failures[i], 0};
    std::string error;
    // Stays null when open_presentation throws, which the check after the catch relies on.
    std::unique_ptr<console::Platform> platform;
    try {
      platform = reader::open_presentation(kTable, c.requested);
    } catch (const console::StartupError& thrown) {
      error = thrown.what();
    }
    // A null error becomes an empty string, since a std::string must not be compared with a null
    // pointer.
    EXPECT_EQ(error, c.error ? c.error : "");
    EXPECT_EQ(platform != nullptr, c.error == nullptr);
    // Exact counts also catch needless attempts: {0, 1, 0} fails if c is opened after b succeeded.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_fakes[i].opened, c.opened[i]) << kTable[i].name;
  }
}

}  // namespace
