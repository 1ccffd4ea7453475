// A fresh folder of a test's own under the system's temporary folder, removed at the end.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class TempFolder {
 public:
  // Creates <tmp>/<prefix>-XXXXXX; throws std::filesystem::filesystem_error when it cannot.
  explicit TempFolder(const std::string& prefix = "talvik");
  // Removes the folder and everything in it, ignoring errors.
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
