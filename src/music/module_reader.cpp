/*
 * Reads a module file whole and decides whether libxmp may be asked to load it. read_whole_file
 * records how the reading ended in a FileRead; refusal_of turns that, or a fault found in the
 * bytes, into a Refusal worded for the user. read_module joins the two and hands back either the
 * image or a refusal, with the path as shown in messages. The three refusals at the end also serve
 * the player once reading is done.
 */
#include "music/module_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

#include "music/mod_image.h"
#include "music/module_file.h"

namespace music {
namespace {

// A path as the user can find it: one taken from the current folder made absolute.
std::string shown_path(const std::string& path) {
  // The error_code form reports a failure, such as a current folder that is gone, without
  // throwing; the path is then shown as given. Normalising works on the text alone, so
  // "/a/./b/../c" becomes "/a/c" and links are not followed.
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

// "a", "a or b", "a, b or c".
std::string listed(const std::vector<std::string>& items) {
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The last item is tested by position: of three, the second gets ", " and the third " or ".
    if (i > 0) list += i + 1 == items.size() ? " or " : ", ";
    list += items[i];
  }
  return list;
}

struct FileRead {
  enum Outcome {
    kRead,
    kMissing,
    kLinkToNothing,
    kUnreadable,
    kFolder,
    kNotAFile,
    kTooLarge,
    kEndedEarly
  };
  // Starts as kUnreadable, so a failed fstat or read needs to set only the error before returning.
  Outcome outcome = kUnreadable;
  int error = 0;          // errno, for kUnreadable
  std::string path;       // the one opened, or the one the search ended at
  std::string target;     // where the link points, for kLinkToNothing
  std::size_t bytes = 0;  // the file's size, for kTooLarge and kEndedEarly
};

// The whole file into `bytes`, or why not. std::bad_alloc leaves `file.path` set.
void read_whole_file(std::string_view name, const std::vector<std::string>& folders, FileRead& file,
                     std::vector<std::uint8_t>& bytes) {
  const int fd = open_module_file(name, folders, &file.path);
  if (fd < 0) {
    // Saved before the filesystem calls below, which may change errno.
    file.error = errno;
    // ENOTDIR means that a part of the path is not a folder, so nothing of that name can be there
    // either.
    file.outcome = errno == ENOENT || errno == ENOTDIR ? FileRead::kMissing : FileRead::kUnreadable;
    std::error_code error;
    // Opening follows a link and gives ENOENT when its target is missing, while is_symlink looks
    // at the link itself; that tells the two cases apart.
    if (file.outcome == FileRead::kMissing && std::filesystem::is_symlink(file.path, error)) {
      file.outcome = FileRead::kLinkToNothing;
      file.target = std::filesystem::read_symlink(file.path, error).string();
    }
    return;
  }
  // Closes the descriptor on every way out, including a std::bad_alloc from the resize below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  // Asked of the open descriptor, not the path, so the answers are about the very file that is
  // read.
  if (::fstat(fd, &info) != 0) {
    file.error = errno;
    return;
  }
  if (S_ISDIR(info.st_mode)) {
    file.outcome = FileRead::kFolder;
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    file.outcome = FileRead::kNotAFile;
    return;
  }
  file.bytes = static_cast<std::size_t>(info.st_size);
  // Checked before the resize, so the limit also bounds the memory asked for.
  if (file.bytes > kMaxModuleBytes) {
    file.outcome = FileRead::kTooLarge;
    return;
  }
  bytes.resize(file.bytes);
  std::size_t got = 0;
  // A read may return fewer bytes than asked for, so it is repeated until the size from fstat is
  // reached. Bytes added to the file since then are not read.
  while (got < file.bytes) {
    const ssize_t n = ::read(fd, bytes.data() + got, file.bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.error = errno;
      return;
    }
    // The file ended before its stated size, as when it is shortened meanwhile.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // Keeps only what arrived: if 1500 of 2000 bytes came, the image holds 1500 and the outcome is
  // kEndedEarly. A file of size 0 skips the loop and counts as kRead; refusal_of turns it down as
  // empty.
  bytes.resize(got);
  file.outcome = got == file.bytes ? FileRead::kRead : FileRead::kEndedEarly;
}

// Why the file looked for as `name` cannot be played, as far as its reading and its header tell;
// nothing when libxmp may be asked to load it.
std::optional<Refusal> refusal_of(const FileRead& file, const std::vector<std::uint8_t>& image,
                                  const std::string& at, std::string_view name,
                                  const std::vector<std::string>& folders) {
  const auto size = std::to_string(image.size());
  // Every outcome but kRead returns from here, so the checks below see a completely read file.
  switch (file.outcome) {
    case FileRead::kRead: break;
    case FileRead::kMissing: {
      // Builds the list of tried paths again, so that the message can name each place.
      std::vector<std::string> looked = module_paths(name, folders);
      for (std::string& path : looked) path = shown_path(path);
      return Refusal{kFileUnusable, "found no tune at " + listed(looked)};
    }
    case FileRead::kLinkToNothing:
      return Refusal{kFileUnusable,
                     "the tune at " + at + " is a link to " + file.target + ", which is not there"};
    case FileRead::kUnreadable:
      return Refusal{kFileUnusable,
                     "cannot read the tune at " + at + ": " + std::strerror(file.error)};
    case FileRead::kFolder: return Refusal{kFileUnusable, "the tune at " + at + " is a folder"};
    case FileRead::kNotAFile: return Refusal{kFileUnusable, "the tune at " + at + " is not a file"};
    case FileRead::kTooLarge:
      return Refusal{kNoMemory, "the tune at " + at +
                                    " is too large for a module: " + std::to_string(file.bytes) +
                                    " bytes, more than " + std::to_string(kMaxModuleBytes)};
    case FileRead::kEndedEarly:
      return Refusal{kFileUnusable, "cannot read the tune at " + at + ": it ended after " + size +
                                        " of its " + std::to_string(file.bytes) + " bytes"};
  }
  if (image.empty()) {
    return Refusal{kFileUnusable, "the tune at " + at + " is empty"};
  }
  // The header takes 1084 bytes; its length is settled before its fields are looked at.
  if (image.size() < kModuleHeaderBytes) {
    return Refusal{kFileUnusable,
                   "the tune at " + at + " is too short for a module: " + size + " bytes"};
  }
  if (!looks_like_module_header(image)) return not_a_module(at);
  // Only a shortfall is refused; extra bytes at the end pass. A header naming just pattern 0 and
  // no sample data calls for 1084 + 1024 = 2108 bytes, so a file of 2000 is cut short.
  if (const std::size_t required = required_module_size(image); image.size() < required) {
    return Refusal{kFileUnusable, "the tune at " + at + " is cut short: " + size + " of the " +
                                      std::to_string(required) + " bytes its header calls for"};
  }
  return std::nullopt;
}

}  // namespace

ModuleRead read_module(std::string_view name, const std::vector<std::string>& folders) {
  ModuleRead read;
  FileRead file;
  try {
    read_whole_file(name, folders, file, read.image);
  } catch (const std::bad_alloc&) {
    // The image may already have been sized when memory ran out; a refusal goes back without
    // bytes.
    read.image = {};
    read.at = shown_path(file.path);
    read.refusal = no_memory_for(read.at);
    return read;
  }
  // Set on success too, since the player names this path if loading or starting fails.
  read.at = shown_path(file.path);
  read.refusal = refusal_of(file, read.image, read.at, name, folders);
  if (read.refusal) read.image = {};
  return read;
}

// Shared by the header check above and by the player when libxmp rejects the image.
Refusal not_a_module(std::string_view at) {
  return {kFileUnusable, "the tune at " + std::string(at) + " is not a 4-channel MOD module"};
}

Refusal no_memory_for(std::string_view at) {
  return {kNoMemory, "not enough memory for the tune at " + std::string(at)};
}

// For a tune that loaded but could not be started.
Refusal no_memory_to_play(std::string_view at) {
  return {kNoMemory, "not enough memory to play the tune at " + std::string(at)};
}

}  // namespace music
