// Where the player finds the module file it is asked for: the current folder, the program's
// own folder, then its installation's data folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace music {

// The data folder of an installation whose program is `executable` (an absolute path): the
// install layout's share folder for talvik (../share/talvik by default) taken from the
// program's own folder, so an installation moved elsewhere as a whole still finds it.
std::string data_folder_of(std::string_view executable);

// The folders to look in after the current one: the running program's own folder, then its
// data folder (data_folder_of), both found from /proc/self/exe; none when the kernel does not
// say where the program is. Nothing from the environment has a say in it.
std::vector<std::string> installed_module_folders();

// The paths tried for `name`, in order: the name as given (a relative one is taken from the
// current folder), then, for a relative name only, the name inside each of `folders`.
std::vector<std::string> module_paths(std::string_view name,
                                      const std::vector<std::string>& folders);

// Opens the first of module_paths() that exists, read-only and without blocking. The next path
// is tried only when nothing of that name is there: a file that is there but cannot be opened,
// or a symbolic link to nothing, ends the search. Returns the descriptor, or -1 with errno from
// the last attempt; `opened` receives the path that was opened, or the last one tried.
int open_module_file(std::string_view name, const std::vector<std::string>& folders,
                     std::string* opened = nullptr);

}  // namespace music
