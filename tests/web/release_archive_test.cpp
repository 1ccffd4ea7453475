// The page's release archives: the page's folder, its licence and notice and a README, which
// runs unpacked at any path of a plain static server, then offline, its plain version linking
// back into it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "support/screen_dump.h"
#include "support/temp_folder.h"
#include "testing/browser_session.h"

#if !defined(TALVIK_WEB_DIST) || !defined(TALVIK_WEB_DIST_NAME) || !defined(TALVIK_PAGE_FILES) || \
    !defined(TALVIK_CMAKE)
#error "TALVIK_WEB_DIST, TALVIK_WEB_DIST_NAME, TALVIK_PAGE_FILES and TALVIK_CMAKE must be defined"
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::BrowserSession;
using testing_support::configured_browser;
using testing_support::ShownFrame;

std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each file under `folder` by its path there, with its bytes.
std::map<std::string, std::string> files_under(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), folder).string()] = read_all(entry.path());
    }
  }
  return files;
}

// `archive` unpacked into `folder` (made here), by cmake's own tar, which reads a zip too.
void unpack(const fs::path& archive, const fs::path& folder) {
  fs::create_directories(folder);
  const std::string command =
      "cd '" + folder.string() + "' && '" + TALVIK_CMAKE + "' -E tar xf '" + archive.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

bool shows_entry_3_2(const ShownFrame& shown) {
  for (int row = 1; row <= 25; ++row) {
    if (testing_support::row_text(shown.cells, row).find("3.2 Sega Master System and Game Gear") !=
        std::string::npos) {
      return true;
    }
  }
  return false;
}

class ReleaseArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!configured_browser().missing.empty()) GTEST_SKIP() << configured_browser().missing;
    ASSERT_TRUE(fs::is_regular_file(archive(".tar.gz")))
        << "cmake --build . --target talvik_web_dist";
  }
  static fs::path archive(const std::string& ending) { return TALVIK_WEB_DIST + ending; }

  testing_support::TempFolder folder_{"talvik-release"};
};

TEST_F(ReleaseArchive, BothHoldThePagesFolderItsLicenceItsNoticeAndAReadme) {
  std::set<std::string> expected;
  std::istringstream page_files(TALVIK_PAGE_FILES);
  for (std::string name; std::getline(page_files, name, '|');) expected.insert(name);
  expected.insert({"service_worker.js", "COPYING", "NOTICE", "README"});

  unpack(archive(".tar.gz"), folder_ / "tar");
  unpack(archive(".zip"), folder_ / "zip");
  const fs::path page = configured_browser().page;
  const auto tar = files_under(folder_ / "tar");
  EXPECT_EQ(tar, files_under(folder_ / "zip"));
  std::set<std::string> names;
  for (const auto& [path, bytes] : tar) {
    const fs::path file(path);
    ASSERT_EQ(file.parent_path(), TALVIK_WEB_DIST_NAME) << path;
    names.insert(file.filename().string());
    if (fs::exists(page / file.filename())) {
      EXPECT_EQ(bytes, read_all(page / file.filename())) << path << " is not the page's";
    }
  }
  EXPECT_EQ(names, expected);
  const std::string readme = tar.at(std::string(TALVIK_WEB_DIST_NAME) + "/README");
  EXPECT_NE(readme.find("https://example.org/some/path/talvik/"), std::string::npos) << readme;
}

// Unpacked under some/path/ of a plain static server (Python's: no headers of its own), the page
// opened at some/path/talvik/#3.2 reaches entry 3.2; its worker, scoped to that folder, keeps it
// for a reload with the server stopped, and faq.html links back to the same place in it.
TEST_F(ReleaseArchive, UnpackedAtAnyPathOfAPlainHostItRunsThenRunsOffline) {
  const fs::path site = folder_ / "site";
  unpack(archive(".tar.gz"), site / "some/path");
  fs::rename(site / "some/path" / TALVIK_WEB_DIST_NAME, site / "some/path/talvik");

  testing_support::BrowserSetup setup = configured_browser();
  setup.page = site.string();
  BrowserSession page(setup);
  page.command("plain-server");
  page.command("at-path some/path/talvik/");
  page.open("#3.2");
  ASSERT_TRUE(page.wait_frame(shows_entry_3_2, 10s)) << "entry 3.2 not shown";
  EXPECT_EQ(page.eval("location.pathname"), "\"/some/path/talvik/\"");

  ASSERT_EQ(page.eval("navigator.serviceWorker.ready.then((r) => new URL(r.scope).pathname)"),
            "\"/some/path/talvik/\"");
  const std::string origin = page.eval("location.origin");
  ASSERT_GT(origin.size(), 2u);
  const std::string link_to_3_2 =
      "fetch('faq.html').then((r) => r.text()).then((html) => {"
      " const link = new DOMParser().parseFromString(html, 'text/html')"
      "   .querySelector('a[href$=\"#3.2\"]:not([href^=\"#\"])');"
      " return link && new URL(link.getAttribute('href'), new URL('faq.html', location.href)).href;"
      "})";
  const std::string wanted =
      origin.substr(0, origin.size() - 1) + "/some/path/talvik/index.html#3.2\"";
  EXPECT_EQ(page.eval(link_to_3_2), wanted);
  // Once the worker serves the page, every file it keeps is there for the visit without a server.
  ASSERT_EQ(page.eval("navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller"
                      " ? true : new Promise((resolve) => navigator.serviceWorker"
                      ".addEventListener('controllerchange', () => resolve(true))))"),
            "true");

  page.command("stop-server");
  page.command("reload");
  ASSERT_TRUE(page.wait_frame(shows_entry_3_2, 10s)) << "entry 3.2 not shown offline";
  EXPECT_EQ(page.eval(link_to_3_2), wanted);
  EXPECT_EQ(page.eval("fetch('index.html').then((r) => r.ok)"), "true");
}

}  // namespace
