// The one reader of tunes: which files are refused and in what words, the same from the reader
// and from both players, the native one and the page's.
#include "music/module_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "music/libxmp_module_player.h"
#include "music/mod_image.h"
#include "music/sdl_module_player.h"
#include "music/web_module_player.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using music::kModuleHeaderBytes;
using music::kPatternBytes;

// An even number, since a module counts sample lengths in two-byte words.
constexpr std::size_t kSampleBytes = 32;
// 1084 bytes of header, 1024 of pattern and 32 of sample.
constexpr std::size_t kTuneBytes = kModuleHeaderBytes + kPatternBytes + kSampleBytes;  // 2140
// The instrument records follow the 20-byte title, 30 bytes each.
constexpr std::size_t kFirstInstrument = 20;
// The byte after the 31 instrument records: 20 + 930 = 950.
constexpr std::size_t kSongLength = 20 + 31 * 30;

// A module of one pattern that plays one looped 32-byte square wave on its first row.
std::vector<char> small_tune() {
  // What stays zero matters too: the other 30 instruments have no sample data, and the song's
  // single position plays pattern 0.
  std::vector<char> tune(kTuneBytes, 0);
  // Lengths are big-endian words, so this is the low byte of the pair at 22 and 23: 16 words, or
  // 32 bytes.
  tune[kFirstInstrument + 23] = kSampleBytes / 2;  // sample length in words
  tune[kFirstInstrument + 25] = 64;                // volume
  tune[kFirstInstrument + 29] = kSampleBytes / 2;  // repeat length in words
  tune[kSongLength] = 1;
  std::memcpy(&tune[music::kSignatureOffset], "M.K.", 4);
  // The period is spread over the first two bytes, 0x1AC being 428; the high half of the third
  // byte is the instrument's number.
  const char note[] = {0x01, static_cast<char>(0xAC), 0x10, 0x00};  // instrument 1, period 428
  std::memcpy(&tune[kModuleHeaderBytes], note, 4);
  // Samples are signed bytes: 16 at 60, then 16 at -60, make one cycle of the wave.
  for (std::size_t i = 0; i < kSampleBytes; ++i) {
    tune[kModuleHeaderBytes + kPatternBytes + i] =
        static_cast<char>(i < kSampleBytes / 2 ? 60 : -60);
  }
  return tune;
}

// Each test runs in a folder of its own, where it puts whatever TALVIK.DAT it needs.
class ModuleReader : public testing::Test {
 protected:
  void SetUp() override {
    // The working directory belongs to the whole process, so it is kept here for TearDown to put
    // back.
    previous_dir_ = fs::current_path();
    fs::current_path(folder_.path());
    // Built from current_path() and not from folder_, whose path may spell the same folder
    // differently, as when it passes through a link.
    file_ = fs::current_path() / "TALVIK.DAT";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    fs::current_path(previous_dir_);
    // Often there is no file left by now; the error code keeps that from throwing.
    std::error_code ignored;
    fs::permissions(file_, fs::perms::owner_all, ignored);
    ::unsetenv("SDL_AUDIODRIVER");
  }
  // Replaces whatever the file held; an empty vector leaves a file of zero bytes.
  void write_module(const std::vector<char>& bytes) const {
    std::ofstream(file_, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
  }
  // Clears whatever a case made, be it a file, a folder, a pipe or a link, and accepts that
  // nothing is there. remove_all deletes a link itself and not what it points at.
  void remove_module() const {
    std::error_code ignored;
    fs::permissions(file_, fs::perms::owner_all, ignored);
    fs::remove_all(file_, ignored);
  }

  testing_support::TempFolder folder_{"talvik-reader"};
  fs::path file_;  // as messages name it
  fs::path previous_dir_;
};

// One way for the file to be unusable: `make` sets it up, and the reader and both players must
// then agree on `result` and `why`.
struct Unusable {
  const char* what;
  std::function<void()> make;
  music::PlayResult result;
  std::string why;  // the whole message after "no music: "
};

TEST_F(ModuleReader, UnusableFilesAreRefusedInTheSameWordsByBothPlayers) {
  const std::vector<char> tune = small_tune();
  // The tune cut to its first n bytes; n may not exceed its 2140.
  auto first = [&](std::size_t n) { return std::vector<char>(tune.begin(), tune.begin() + n); };
  // A copy with one byte replaced, so that each such case breaks a single rule of an otherwise
  // good module.
  auto changed = [&](std::size_t at, char value) {
    std::vector<char> bytes = tune;
    bytes[at] = value;
    return bytes;
  };
  // Longer than the whole small tune, so it is refused for what it holds and not for its size. The
  // fixed starting value gives the same bytes on every run.
  std::vector<char> garbage(4000);
  std::uint32_t x = 2463534242u;
  for (char& c : garbage) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x);
  }
  const std::string the_tune = "the tune at " + file_.string();
  const std::string no_module = the_tune + " is not a 4-channel MOD module";
  const std::string cut_short = the_tune + " is cut short: ";
  // Completes cut_short, as in "is cut short: 1500 of the 2140 bytes its header calls for".
  const std::string of_its =
      " of the " + std::to_string(kTuneBytes) + " bytes its header calls for";
  // Root opens any file, but not a link that points at itself.
  const bool root = ::geteuid() == 0;
  // The finetune case writes to byte 20 + 4 * 30 + 24 = 164, in the fifth instrument's record,
  // where values run from 0 to 15 and 16 is the first one out of range.
  const Unusable cases[] = {
      {"missing", [] {}, music::kFileUnusable, "found no tune at " + file_.string()},
      {"empty", [&] { write_module({}); }, music::kFileUnusable, the_tune + " is empty"},
      {"a few words",
       [&] {
         write_module({'n', 'o', ' ', 'm', 'o', 'd', 'u', 'l', 'e'});
       },
       music::kFileUnusable, the_tune + " is too short for a module: 9 bytes"},
      {"garbage", [&] { write_module(garbage); }, music::kFileUnusable, no_module},
      {"text", [&] { write_module(std::vector<char>(3000, 'a')); }, music::kFileUnusable,
       no_module},
      {"a finetune out of range",
       [&] { write_module(changed(kFirstInstrument + 4 * 30 + 24, 16)); }, music::kFileUnusable,
       no_module},
      {"a song of no positions", [&] { write_module(changed(kSongLength, 0)); },
       music::kFileUnusable, no_module},
      {"the header only", [&] { write_module(first(kModuleHeaderBytes)); }, music::kFileUnusable,
       cut_short + "1084" + of_its},
      {"cut in the pattern", [&] { write_module(first(1500)); }, music::kFileUnusable,
       cut_short + "1500" + of_its},
      {"cut in the sample", [&] { write_module(first(kTuneBytes - 1)); }, music::kFileUnusable,
       cut_short + std::to_string(kTuneBytes - 1) + of_its},
      {"a folder", [&] { fs::create_directory(file_); }, music::kFileUnusable,
       the_tune + " is a folder"},
      {"unreadable",
       [&] {
         if (root) {
           // The link names itself, so opening it fails with ELOOP for every user; permissions of
           // none would not stop root.
           fs::create_symlink("TALVIK.DAT", file_);
         } else {
           write_module(tune);
           fs::permissions(file_, fs::perms::none);
         }
       },
       music::kFileUnusable,
       "cannot read " + the_tune + ": " + std::strerror(root ? ELOOP : EACCES)},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0); }, music::kFileUnusable,
       the_tune + " is not a file"},
      {"a link to nothing", [&] { fs::create_symlink("/nowhere/tune.mod", file_); },
       music::kFileUnusable, the_tune + " is a link to /nowhere/tune.mod, which is not there"},
      {"larger than any module",
       [&] {
         // The header stays that of a good tune and the file ends one byte past the limit, so size
         // is the one reason left to refuse it.
         write_module(tune);
         fs::resize_file(file_, music::kMaxModuleBytes + 1);
       },
       music::kNoMemory,
       the_tune + " is too large for a module: " + std::to_string(music::kMaxModuleBytes + 1) +
           " bytes, more than " + std::to_string(music::kMaxModuleBytes)},
  };
  music::SdlModulePlayer native;
  music::WebModulePlayer page;
  // Both are driven through their common base, so the same calls and the same expectations hold
  // for each.
  music::LibxmpModulePlayer* const players[] = {&native, &page};
  for (music::LibxmpModulePlayer* player : players) {
    player->detect_sound_devices();
    player->set_channel_volumes(255, 255, 255, 255);
  }
  // The players are shared by all the cases, so a refusal must also leave them ready for the next
  // file.
  for (const Unusable& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    const music::ModuleRead read = music::read_module("TALVIK.DAT", {});
    // Must end the test on failure, as `refusal` is dereferenced next.
    ASSERT_TRUE(read.refusal);
    EXPECT_EQ(read.refusal->outcome, c.result);
    EXPECT_EQ(read.refusal->why, c.why);
    EXPECT_TRUE(read.image.empty());
    for (music::LibxmpModulePlayer* player : players) {
      SCOPED_TRACE(player == &native ? "the native player" : "the page's player");
      // Players hand their messages over through take_messages and must print nothing themselves.
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      // A value no case expects, so a result left unwritten shows up.
      std::uint16_t result = 99;
      player->play_module(result, music::kDefaultDevice, 10000, 0, music::kLoopForever,
                          "TALVIK.DAT");
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(player->output_position(), -1);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      // Exactly one message, with the reader's own words after the prefix.
      EXPECT_EQ(player->take_messages(), std::vector<std::string>{"no music: " + c.why});
    }
    // The next case needs the name free: mkfifo and create_symlink fail when something already has
    // it.
    remove_module();
  }

  // The same players still play a good file, and refuse a second one while it plays.
  write_module(tune);
  const music::ModuleRead read = music::read_module("TALVIK.DAT", {});
  EXPECT_FALSE(read.refusal);
  EXPECT_EQ(read.at, file_.string());
  EXPECT_EQ(read.image.size(), kTuneBytes);
  for (music::LibxmpModulePlayer* player : players) {
    std::uint16_t result = 99;
    player->play_module(result, music::kDefaultDevice, 10000, 0, music::kLoopForever, "TALVIK.DAT");
    EXPECT_EQ(result, music::kPlaying);
    // The player is still looping the first tune, so this call is turned down, and the position
    // checked below shows that the tune goes on.
    player->play_module(result, music::kDefaultDevice, 10000, 0, music::kLoopForever, "TALVIK.DAT");
    EXPECT_EQ(result, music::kAlreadyPlaying);
    EXPECT_NE(player->output_position(), -1);
    player->stop_module();
    // Neither playing a tune nor turning down a second one leaves a message.
    EXPECT_TRUE(player->take_messages().empty());
  }
}

// The folders after the current one: the first that holds the tune gives it, and a name found
// nowhere lists every place looked at.
TEST_F(ModuleReader, TheFoldersAreSearchedInOrderAndAllNamedWhenNoneHasTheTune) {
  testing_support::TempFolder shared{"talvik-share"}, other{"talvik-other"};
  const std::vector<std::string> folders = {shared.path().string(), other.path().string()};
  // The current folder is searched first though it is not in the list, so the message names three
  // places for two folders.
  const music::ModuleRead missing = music::read_module("TALVIK.DAT", folders);
  ASSERT_TRUE(missing.refusal);
  EXPECT_EQ(missing.refusal->why, "found no tune at " + file_.string() + ", " +
                                      (shared / "TALVIK.DAT").string() + " or " +
                                      (other / "TALVIK.DAT").string());

  const std::vector<char> tune = small_tune();
  // Only the last folder gets the tune, so the search has to pass two places without it.
  std::ofstream(other / "TALVIK.DAT", std::ios::binary).write(tune.data(), tune.size());
  const music::ModuleRead found = music::read_module("TALVIK.DAT", folders);
  EXPECT_FALSE(found.refusal);
  EXPECT_EQ(found.at, (other / "TALVIK.DAT").string());
  // Compared as unsigned bytes: the sample value -60 comes back as 196.
  EXPECT_EQ(found.image, std::vector<std::uint8_t>(tune.begin(), tune.end()));
}

}  // namespace
