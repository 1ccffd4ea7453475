// The version is the project's everywhere it is shown or written: the program's answers, the
// header bar, the manual page, the AppStream release and the package's changelog.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>

#include "console/offscreen/offscreen_platform.h"
#include "support/screen_dump.h"
#include "widgets/desktop.h"

#if !defined(TALVIK_BINARY) || !defined(TALVIK_PROJECT_VERSION) || !defined(TALVIK_MANUAL) || \
    !defined(TALVIK_METAINFO) || !defined(TALVIK_CHANGELOG)
#error \
    "TALVIK_BINARY, TALVIK_PROJECT_VERSION, TALVIK_MANUAL, TALVIK_METAINFO and TALVIK_CHANGELOG must be defined"
#endif

namespace {

// A missing file reads as empty text, which matches none of the patterns below and so fails its
// case.
std::string read_all(const char* file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The command goes through the shell, and only standard output is collected; the exit status is
// not looked at.
std::string output_of(const std::string& arguments) {
  const std::string command = std::string(TALVIK_BINARY) + " " + arguments;
  // The deleter is pclose, which also waits for the program to end; it is not called when popen
  // gave null.
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  char chunk[4096];
  for (std::size_t got; pipe && (got = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0;)
    out.append(chunk, got);
  return out;
}

std::string header_bar() {
  // Drawn offscreen, so the text is read back from the cells without a terminal.
  console::offscreen::OffscreenPlatform platform;
  console::Console console{platform};
  widgets::draw_desktop(console, widgets::ClockState{});
  return testing_support::cells_text(console.screen(), 2, 34, 45);
}

TEST(Version, EveryPlaceSaysTheProjectsVersion) {
  struct Case {
    const char* place;
    std::string text;
    const char* pattern;  // its first group is the version
  };
  // For the changelog, "talvik (1.2.0-1) " gives 1.2.0, and an earlier hyphen stays in the
  // version: 1.2-rc1-3 gives 1.2-rc1. The manual's pattern wants .TH at the start of a line after
  // the first.
  const Case cases[] = {
      {"--version", output_of("--version"), R"(^talvik (\S+)\n)"},
      {"--help", output_of("--help"), R"(This is talvik (\S+)\.\n$)"},
      {"the header bar", header_bar(), R"(^TALVIK v(\S+)$)"},
      {"the manual page", read_all(TALVIK_MANUAL), R"re(\n\.TH TALVIK 1 \S+ "talvik ([^"]+)")re"},
      {"the AppStream entry", read_all(TALVIK_METAINFO), R"re(<release version="([^"]+)")re"},
      // The package's revision follows the last hyphen.
      {"the package's changelog", read_all(TALVIK_CHANGELOG), R"(^talvik \((\S+)-[^-\s]+\) )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    std::smatch match;
    // regex_search takes the leftmost match, so of several AppStream releases the first listed is
    // compared. `match` points into c.text, which lives as long as `cases`.
    ASSERT_TRUE(std::regex_search(c.text, match, std::regex(c.pattern))) << c.text;
    EXPECT_EQ(match[1].str(), TALVIK_PROJECT_VERSION);
  }
}

}  // namespace
