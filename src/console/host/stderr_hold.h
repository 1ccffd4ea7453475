// Keeps what is written to standard error during a stretch of the program's own calls.
#pragma once

#include <cstddef>
#include <string>

namespace console::host {

// From construction to destruction, fd 2 points at an anonymous file in memory (or, where the
// system has none, an unlinked one in /tmp); destruction points it back where it was and adds
// what was written meanwhile to `kept`, of which at most kMaxKept bytes are kept (the oldest go
// first). With `kept` null nothing is held and stderr stays as it is. When no file can be made,
// stderr also stays as it is.
//
// fd 2 belongs to the whole process: what another thread writes meanwhile is held too. Holds
// nest: an inner one takes what is written within it.
class StderrHold {
 public:
  static constexpr std::size_t kMaxKept = 64 * 1024;

  explicit StderrHold(std::string* kept);
  ~StderrHold();
  StderrHold(const StderrHold&) = delete;
  StderrHold& operator=(const StderrHold&) = delete;

 private:
  std::string* kept_;
  int saved_ = -1;  // where fd 2 pointed before
  int held_ = -1;   // what is written meanwhile
};

}  // namespace console::host
