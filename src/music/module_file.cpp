/*
 * Turns a module name into an open descriptor by building a list of candidate paths and trying
 * them in order. The folders are worked out separately from the running program's location and
 * passed in by the caller, so the search can be run against other folders.
 */
#include "music/module_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#ifndef TALVIK_DATA_FROM_PROGRAM
#define TALVIK_DATA_FROM_PROGRAM "../share/talvik"
#endif

namespace music {
namespace {

constexpr std::string_view kDataFromProgram = TALVIK_DATA_FROM_PROGRAM;

bool does_not_exist(int error) { return error == ENOENT || error == ENOTDIR; }

// Something of that name is there: a link whose target is missing names a tune all the same.
bool name_taken(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string data_folder_of(std::string_view executable) {
  const std::filesystem::path program(executable);
  // With the default setting, /opt/t/bin/talvik gives /opt/t/bin/../share/talvik and then
  // /opt/t/share/talvik; the ".." is resolved in the text alone, without following links.
  return (program.parent_path() / kDataFromProgram).lexically_normal().string();
}

std::vector<std::string> installed_module_folders() {
  std::string target(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size());
  // A full buffer may be a cut-off name; a path that long is not worth guessing at.
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size() || target[0] != '/') {
    return {};
  }
  // readlink writes no terminating null, so its return value is the only mark of where the path
  // ends.
  target.resize(static_cast<std::size_t>(length));
  return {std::filesystem::path(target).parent_path().string(), data_folder_of(target)};
}

std::vector<std::string> module_paths(std::string_view name,
                                      const std::vector<std::string>& folders) {
  std::vector<std::string> paths{std::string(name)};
  // An empty name yields one empty path, whose open fails with ENOENT.
  if (name.empty() || name.front() == '/') return paths;
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    paths.push_back((std::filesystem::path(folder) / name).string());
  }
  return paths;
}

int open_module_file(std::string_view name, const std::vector<std::string>& folders,
                     std::string* opened) {
  int error = ENOENT;
  for (const std::string& path : module_paths(name, folders)) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Saved at once because the lstat in name_taken can overwrite errno; after a successful open
    // the value is not used.
    error = errno;
    if (opened != nullptr) *opened = path;
    if (fd >= 0) return fd;
    if (!does_not_exist(error) || name_taken(path)) break;
  }
  errno = error;
  return -1;
}

}  // namespace music
