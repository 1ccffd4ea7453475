// The program installed with cmake --install into a fresh prefix, then moved and run from there.
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"
#include "testing/disk_audio.h"
#include "testing/pty_session.h"

#if !defined(TALVIK_BUILD_DIR) || !defined(TALVIK_CMAKE) || !defined(TALVIK_TUNE) || \
    !defined(TALVIK_MANUAL) || !defined(TALVIK_APP_ID)
#error \
    "TALVIK_BUILD_DIR, TALVIK_CMAKE, TALVIK_TUNE, TALVIK_MANUAL and TALVIK_APP_ID must be defined"
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::PtySession;

// Frames per second that the sound check reckons with; a stereo frame is two samples.
constexpr std::size_t kRate = 10000;

// A file that cannot be opened gives an empty string rather than an error, so the tune and the
// manual are asserted to exist before their bytes are compared.
std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs `argv` with its output in `log`; returns the wait status.
int run(const std::vector<std::string>& argv, const fs::path& log) {
  const pid_t pid = ::fork();
  // The child sends both output streams to the log before it becomes the other program, so
  // whatever that program prints on failure can be shown by the caller.
  if (pid == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    // execv wants mutable pointers and a null at the end of the list. The pointers borrow the
    // strings in `argv`, which stay alive because nothing here changes it.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the parent test process, and 127 fails the caller's check for zero.
    _exit(127);
  }
  // Not the status of a normal exit, so if waitpid stores nothing the caller still sees a failure.
  int status = -1;
  ::waitpid(pid, &status, 0);
  return status;
}

// A prefix installed from the build tree, then moved to another name, so that nothing the build
// knew about the prefix can be what the program relies on.
class InstalledProgram : public testing::Test {
 protected:
  // Runs before each test, so each gets a fresh install and may rename the prefix or add and
  // remove files in it without disturbing the others.
  void SetUp() override {
    const fs::path log = root_ / "install.log";
    const int status =
        run({TALVIK_CMAKE, "--install", TALVIK_BUILD_DIR, "--prefix", (root_ / "prefix").string()},
            log);
    // WEXITSTATUS has a meaning only after WIFEXITED holds, hence the order. A failure here keeps
    // the test body from running.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_all(log);
    fs::create_directory(root_ / "folder");
  }
  // Call it once in a test at most: afterwards "prefix" is gone, and a second rename would throw.
  // Tests that only look at the installed files leave the prefix where it is.
  fs::path moved() {
    fs::rename(root_ / "prefix", root_ / "moved");
    return root_ / "moved";
  }
  fs::path output_file() const { return root_ / "out.raw"; }
  // SDL's disk driver writes the sound to a file instead of a device. That file lies in root_ and
  // not in "folder", so the program's working folder holds just what a test puts there.
  std::vector<std::string> environment() const {
    return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + output_file().string()};
  }
  // Waits until the title screen is up and the tune, if it plays, has had time to be heard.
  static void start(PtySession& session) {
    // A failed ASSERT returns from this function alone, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to end the test as well.
    ASSERT_TRUE(session.wait_for("Updated:", 10s)) << session.output();
    // Long enough for the half second of sound one test asks for, and for an output file to turn
    // up in the tests that expect none.
    std::this_thread::sleep_for(800ms);
  }
  static void end_with_ctrl_c(PtySession& session) {
    // Typed as the byte a terminal sends for Ctrl+C. The program has to end by itself with status
    // 255; death by a signal would fail WIFEXITED.
    session.type("\x03");
    const int status = session.wait_exit(5s);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 255);
  }

  // Must stay declared before root_, which is initialised from it.
  testing_support::TempFolder folder_{"talvik-install"};
  const fs::path root_ = folder_.path();
};

TEST_F(InstalledProgram, PutsTheProgramTheTuneTheManualAndTheLicenceInPlace) {
  const fs::path prefix = root_ / "prefix";
  const fs::path program = prefix / TALVIK_INSTALL_BINDIR / "talvik";
  ASSERT_TRUE(fs::is_regular_file(program));
  // A plain copy could lose the execute permission, which is_regular_file would not notice.
  EXPECT_EQ(::access(program.c_str(), X_OK), 0);

  const fs::path tune = prefix / TALVIK_INSTALL_DATADIR / "talvik/TALVIK.DAT";
  ASSERT_TRUE(fs::is_regular_file(tune));
  EXPECT_EQ(read_all(tune), read_all(TALVIK_TUNE));

  const fs::path manual = prefix / TALVIK_INSTALL_MANDIR / "man1/talvik.1";
  ASSERT_TRUE(fs::is_regular_file(manual));
  EXPECT_EQ(read_all(manual), read_all(TALVIK_MANUAL));

  // The licence, and the notice naming the glyphs' own.
  const fs::path doc = prefix / TALVIK_INSTALL_DATADIR / "doc/talvik";
  // rfind with position 0 can match only at the very start, so this asks that the file begin with
  // the licence's heading.
  EXPECT_EQ(read_all(doc / "COPYING")
                .rfind("                    GNU GENERAL PUBLIC LICENSE\n"
                       "                       Version 3, 29 June 2007\n",
                       0),
            0u);
  const std::string notice = read_all(doc / "NOTICE");
  for (const char* text : {"GPL-3.0-or-later", "Px_IBM_VGA8.ttf", "VileR", "CC BY-SA 4.0"})
    EXPECT_NE(notice.find(text), std::string::npos) << text << " not in\n" << notice;
}

TEST_F(InstalledProgram, PutsTheDesktopEntryTheIconsAndTheAppStreamEntryInPlace) {
  const fs::path share = root_ / "prefix" / TALVIK_INSTALL_DATADIR;
  const std::string id = TALVIK_APP_ID;
  const std::string entry = read_all(share / "applications" / (id + ".desktop"));
  // The newline closes each value: "Exec=talvik\n" would not match a line that goes on with an
  // option after the name.
  for (const char* line : {"Exec=talvik\n", "Icon=talvik\n", "Terminal=false\n"}) {
    EXPECT_NE(entry.find(line), std::string::npos) << line << "in\n" << entry;
  }
  for (const char* size : {"48x48", "256x256"}) {
    EXPECT_TRUE(fs::is_regular_file(share / "icons/hicolor" / size / "apps/talvik.png")) << size;
  }
  // The AppStream entry launches the desktop entry by its name.
  const std::string metainfo = read_all(share / "metainfo" / (id + ".metainfo.xml"));
  EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"),
            std::string::npos)
      << metainfo;
}

TEST_F(InstalledProgram, StartedFromAnEmptyFolderItPlaysItsOwnTune) {
  // With the working folder empty and no tune beside the program, sound can come only from the
  // data folder, found from where the program lies now.
  const fs::path program = moved() / TALVIK_INSTALL_BINDIR / "talvik";
  PtySession session(program.string(), environment(), (root_ / "folder").string());
  ASSERT_NO_FATAL_FAILURE(start(session));
  const std::vector<std::int16_t> sound = testing_support::read_samples(output_file());
  // 10000 / 2 * 2 is 10000 samples, or 5000 frames of two samples each.
  EXPECT_GT(sound.size(), kRate / 2 * 2);  // more than half a second of stereo frames
  // The length alone would be met by silence, so the loudness is checked too.
  EXPECT_GT(testing_support::level(sound, 0, sound.size() / 2), 500);
  end_with_ctrl_c(session);
}

TEST_F(InstalledProgram, ATuneInTheCurrentFolderComesFirstEvenWhenItCannotPlay) {
  const fs::path program = moved() / TALVIK_INSTALL_BINDIR / "talvik";
  // This text cannot play, while the installed tune still could. If the search went on past a bad
  // file, the installed tune would sound and the output file would appear.
  std::ofstream(root_ / "folder/TALVIK.DAT") << "not a module";
  PtySession session(program.string(), environment(), (root_ / "folder").string());
  ASSERT_NO_FATAL_FAILURE(start(session));
  // The player gives up before it opens any output, so the disk driver makes no file.
  EXPECT_FALSE(fs::exists(output_file()));
  end_with_ctrl_c(session);
}

TEST_F(InstalledProgram, ATuneBesideTheProgramComesBeforeTheInstalledOne) {
  const fs::path bin = moved() / TALVIK_INSTALL_BINDIR;
  // The working folder stays empty here, so the search gets as far as the program's own folder and
  // has to stop there.
  std::ofstream(bin / "TALVIK.DAT") << "not a module";
  PtySession session((bin / "talvik").string(), environment(), (root_ / "folder").string());
  ASSERT_NO_FATAL_FAILURE(start(session));
  EXPECT_FALSE(fs::exists(output_file()));
  end_with_ctrl_c(session);
}

TEST_F(InstalledProgram, WithNoTuneAnywhereItSaysWhereItLookedOnceTheTerminalIsBack) {
  const fs::path prefix = moved();
  // Takes away the last of the three places, as neither the working folder nor the program's
  // folder has a tune.
  fs::remove(prefix / TALVIK_INSTALL_DATADIR / "talvik/TALVIK.DAT");
  const fs::path bin = prefix / TALVIK_INSTALL_BINDIR;
  PtySession session((bin / "talvik").string(), environment(), (root_ / "folder").string());
  ASSERT_NO_FATAL_FAILURE(start(session));
  // The program has to end before its output is searched, since the message is due only after the
  // screen is given back.
  end_with_ctrl_c(session);
  // The places are named in search order: working folder, program's folder, installed data.
  const std::string said = "talvik: no music: found no tune at " +
                           (root_ / "folder/TALVIK.DAT").string() + ", " +
                           (bin / "TALVIK.DAT").string() + " or " +
                           (prefix / TALVIK_INSTALL_DATADIR / "talvik/TALVIK.DAT").string();
  const std::string& out = session.output();
  const auto message = out.find(said);
  ASSERT_NE(message, std::string::npos) << out;
  // The sequence leaves the alternate screen, and its last use counts. If it was never sent, rfind
  // gives npos, the largest value, and the check fails.
  EXPECT_GT(message, out.rfind("\x1b[?1049l")) << "said while the program held the screen";
}

// The installed program has no symbol table and no debug information left.
TEST_F(InstalledProgram, TheProgramIsStripped) {
  const std::string image = read_all(root_ / "prefix" / TALVIK_INSTALL_BINDIR / "talvik");
  // Each size and offset is checked before it is used, so a damaged or foreign file fails an
  // assertion instead of being read past its end.
  ASSERT_GT(image.size(), sizeof(Elf64_Ehdr));
  Elf64_Ehdr header;
  std::memcpy(&header, image.data(), sizeof header);
  ASSERT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0);
  // The structures used below are laid out for 64-bit files only.
  ASSERT_EQ(header.e_ident[EI_CLASS], ELFCLASS64);
  ASSERT_LE(header.e_shoff + std::uint64_t{header.e_shnum} * sizeof(Elf64_Shdr), image.size());
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  // Copied out rather than cast in place, as the bytes in the string need not be aligned for
  // Elf64_Shdr.
  std::memcpy(sections.data(), image.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
  ASSERT_LT(header.e_shstrndx, sections.size());
  // Section names are offsets into this section's text, not text in the headers themselves.
  const Elf64_Shdr& names = sections[header.e_shstrndx];
  for (const Elf64_Shdr& section : sections) {
    ASSERT_LT(names.sh_offset + section.sh_name, image.size());
    // Reads up to the next zero byte; the string's own terminator ends a name that runs to the end
    // of the image.
    const std::string name = image.c_str() + names.sh_offset + section.sh_name;
    // Only the full symbol table is barred. The dynamic one has another type, SHT_DYNSYM, and may
    // stay.
    EXPECT_NE(section.sh_type, SHT_SYMTAB) << name;
    // A result of 0 means the name starts with the prefix, as ".debug_info" does.
    EXPECT_NE(name.rfind(".debug", 0), 0u) << name;
  }
}

}  // namespace
