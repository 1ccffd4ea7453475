// The page on any static host: its service worker, which isolates it, keeps its files and runs it
// offline; what a first visit fetches; the manifest and the icon that install it; a new build's
// files; and the FAQ as plain text beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "reader/document_html.h"
#include "reader/document_text.h"
#include "support/e2e_support.h"
#include "support/screen_dump.h"
#include "support/temp_folder.h"
#include "testing/browser_session.h"
#include "testing/proc_stats.h"
#include "web/page_goldens.h"

namespace web_test {
namespace {

using namespace std::chrono_literals;

// A response the browser received from the network (not from a cache), whichever of the page's
// targets (the page, its threads, its service worker) asked for it.
struct NetworkResponse {
  std::string path;  // of the address, "/talvik.js"
  int status = 0;
  long bytes = 0;  // headers and body, as they came over the wire
  std::string target;
};

std::vector<NetworkResponse> network_responses(BrowserSession& page) {
  static const std::regex kOne(
      R"re(\{"path":"([^"]*)","status":(\d+),"bytes":(\d+),"target":"([^"]*)"\})re");
  const std::string json = page.command("responses");
  std::vector<NetworkResponse> found;
  for (std::sregex_iterator it(json.begin(), json.end(), kOne), end; it != end; ++it) {
    // The page is opened as its folder.
    const std::string path = (*it)[1] == "/" ? "/index.html" : (*it)[1].str();
    found.push_back({path, std::stoi((*it)[2]), std::stol((*it)[3]), (*it)[4]});
  }
  return found;
}

// How many times each file was fetched, "/talvik.js 1, ..." in the order of the first.
std::string fetch_counts(const std::vector<NetworkResponse>& responses) {
  std::vector<std::pair<std::string, int>> counts;
  for (const NetworkResponse& response : responses) {
    auto at = std::find_if(counts.begin(), counts.end(),
                           [&](const auto& count) { return count.first == response.path; });
    if (at == counts.end())
      counts.emplace_back(response.path, 1);
    else
      ++at->second;
  }
  std::string text;
  for (const auto& [path, count] : counts) {
    text += (text.empty() ? "" : ", ") + path + " " + std::to_string(count);
  }
  return text;
}

// The files of a page's folder, "/index.html ..." sorted.
std::set<std::string> folder_files(const std::filesystem::path& folder) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files.insert("/" + entry.path().filename().string());
  }
  return files;
}

std::set<std::string> paths_of(const std::vector<NetworkResponse>& responses) {
  std::set<std::string> paths;
  for (const NetworkResponse& response : responses) paths.insert(response.path);
  return paths;
}

// The page's service worker has kept the page's files and serves the page.
constexpr const char* kWorkerServes =
    "navigator.serviceWorker.ready"
    ".then(() => navigator.serviceWorker.controller || new Promise((resolve) =>"
    " navigator.serviceWorker.addEventListener('controllerchange', resolve)))"
    ".then(() => true)";

// The files the page's service worker keeps, by their caches' names.
constexpr const char* kKeptFiles =
    "caches.keys().then((names) => Promise.all(names.map(async (name) =>"
    " [name.replace(/.* /, ''), ...(await (await caches.open(name)).keys())"
    ".map((request) => new URL(request.url).pathname).sort()].join(' '))))";

std::string kept_files(const std::set<std::string>& files, const std::string& version) {
  std::string text = "[\"" + version;
  for (const std::string& file : files) {
    if (file != "/service_worker.js") text += " " + file;
  }
  return text + "\"]";
}

// The version the page's folder holds its worker at.
std::string worker_version(const std::filesystem::path& folder) {
  static const std::regex kVersion("const VERSION = '([0-9a-f]+)';");
  const std::string worker =
      testing_support::read_text_file((folder / "service_worker.js").string());
  std::smatch match;
  return std::regex_search(worker, match, kVersion) ? match[1].str() : "";
}

// On a plain static server (Python's, which sends no isolation headers and compresses nothing)
// the page loads itself again once, through its service worker, and runs; on one that sends the
// headers it runs at once. Either way the worker then keeps every file of the page, and with the
// server stopped, a reload shows the title again. No file of the page is fetched twice.
TEST_P(EveryBrowser, AnyStaticHostRunsThePageWhichThenRunsOffline) {
  struct Host {
    const char* name;
    const char* option;  // for the driver, before `open`
    int loads;
  };
  const Host hosts[] = {
      {"a plain static server", "plain-server", 2},
      {"a server sending the two headers", nullptr, 1},
  };
  const std::set<std::string> files = folder_files(setup().page);
  for (const Host& host : hosts) {
    SCOPED_TRACE(host.name);
    BrowserSession session(setup());
    if (host.option != nullptr) session.command(host.option);
    session.open();
    expect_screen(session, "e2e_title", true);
    EXPECT_EQ(session.eval("crossOriginIsolated"), "true");
    EXPECT_EQ(session.command("loads"), std::to_string(host.loads));
    ASSERT_EQ(session.eval(kWorkerServes), "true");
    EXPECT_EQ(session.eval(kKeptFiles), kept_files(files, worker_version(setup().page)));
    const std::vector<NetworkResponse> visit = network_responses(session);
    EXPECT_EQ(paths_of(visit), files);
    // The worker's own script may be asked for again by the browser's check for a new worker as
    // the page loads once more (firefox's does so; chromium's may), and by nothing else.
    const auto worker_fetches = std::count_if(
        visit.begin(), visit.end(), [](const auto& r) { return r.path == "/service_worker.js"; });
    EXPECT_LE(worker_fetches, host.loads) << fetch_counts(visit);
    EXPECT_EQ(visit.size() - static_cast<std::size_t>(worker_fetches), files.size() - 1)
        << fetch_counts(visit);
    // Addresses that do not decode are bad requests, from the worker as from the server.
    EXPECT_EQ(session.eval("Promise.all(['%ZZ', 'a%E0%A4'].map((address) =>"
                           " fetch(address).then((r) => r.status, () => 'failed')))"),
              "[400,400]");

    session.command("stop-server");
    session.command("reload");
    expect_screen(session, "e2e_title", true);
    EXPECT_EQ(session.command("loads"), std::to_string(host.loads + 1));
  }
}

// Where the worker cannot help, the page says which headers it needs in the screen's place, and
// loads itself no more than once: in a browser without service workers at once, and where the
// worker's answers do not reach the page after the one time it loads itself again.
TEST_F(Browser, WhereItsWorkerCannotIsolateThePageItSaysWhatItNeeds) {
  struct Case {
    const char* name;
    const char* option;
    int loads;
  };
  const Case cases[] = {
      {"no service workers", "no-service-worker", 1},
      {"the worker bypassed", "bypass-service-worker", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrowserSession session(configured_browser());
    session.command("no-isolation");
    session.command(c.option);
    session.open();
    EXPECT_EQ(session.eval("document.getElementById('unisolated').hidden"), "false");
    // In the screen's place, with the plain version.
    EXPECT_EQ(session.eval("[document.getElementById('cannot-run').dataset.cause,"
                           " document.getElementById('screen-box').hidden,"
                           " document.querySelector('#cannot-run a').getAttribute('href')]"),
              "[\"unisolated\",true,\"faq.html\"]");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(session.command("loads"), std::to_string(c.loads));
    EXPECT_EQ(session.eval("talvik.framesDrawn"), "0");
  }
}

// A link with a fragment and a query on a plain static server: the page keeps both through the
// time it loads itself again.
TEST_F(Browser, LoadingItselfAgainThePageKeepsItsAddress) {
  page().command("plain-server");
  page().open("WINDIR=C%3A%5CWINDOWS#3.2");
  EXPECT_EQ(page().command("loads"), "2");
  const std::string address = page().eval("location.href");
  EXPECT_NE(address.find("/?WINDIR=C%3A%5CWINDOWS#3.2\""), std::string::npos) << address;
  const auto warned =
      page().wait_frame([](const ShownFrame& f) { return e2e::prompt_shown(f.cells); }, 10s);
  ASSERT_TRUE(warned);
  EXPECT_EQ(testing_support::row_text(warned->cells, 1).substr(0, 42),
            "Sound will not be played while in Windows.");
}

// A first visit, on the server that compresses: every file of the page comes over the wire once,
// the threads' and the worker's fetches counted, in at most 300 KB; a second visit takes them all
// from the worker.
TEST_F(Browser, AFirstVisitFetchesEveryFileOnceInAtMost300KB) {
  page().open();
  expect_screen(page(), "e2e_title", true);
  ASSERT_EQ(page().eval(kWorkerServes), "true");
  const std::vector<NetworkResponse> first = network_responses(page());
  EXPECT_EQ(paths_of(first), folder_files(configured_browser().page));
  EXPECT_EQ(first.size(), paths_of(first).size()) << fetch_counts(first);
  long bytes = 0;
  for (const NetworkResponse& response : first) {
    EXPECT_EQ(response.status, 200) << response.path;
    bytes += response.bytes;
  }
  EXPECT_LE(bytes, 300'000) << fetch_counts(first);
  RecordProperty("first_visit_bytes", std::to_string(bytes));
  std::cout << "a first visit: " << bytes << " bytes\n";

  page().command("reload");
  expect_screen(page(), "e2e_title", true);
  const std::vector<NetworkResponse> both = network_responses(page());
  const std::vector<NetworkResponse> second(
      both.begin() + static_cast<std::ptrdiff_t>(first.size()), both.end());
  for (const NetworkResponse& response : second) {
    EXPECT_EQ(response.path, "/service_worker.js") << "fetched again on a second visit";
  }
}

// The manifest makes the page installable, as chromium judges it; its fields are the page's,
// and its icons are the PNGs of the sizes it names.
TEST_F(Browser, TheManifestMakesThePageInstallable) {
  page().open();
  const std::string found = page().command("installability");
  EXPECT_NE(found.find("\"errors\":[],\"installability\":[]"), std::string::npos) << found;
  EXPECT_EQ(page().eval("fetch('manifest.webmanifest').then((r) => r.json()).then((m) =>"
                        " [m.name, m.short_name, m.start_url, m.scope, m.display,"
                        " m.background_color, m.theme_color].join(' '))"),
            "\"TALVIK TALVIK ./ ./ standalone #000000 #000000\"");
  // Each icon: its bytes begin as a PNG's, and the browser decodes it at the size named.
  EXPECT_EQ(page().eval("fetch('manifest.webmanifest').then((r) => r.json()).then((m) =>"
                        " Promise.all(m.icons.map(async (icon) => {"
                        " const blob = await (await fetch(icon.src)).blob();"
                        " const head = new Uint8Array(await blob.slice(0, 8).arrayBuffer());"
                        " const png = head.join() === '137,80,78,71,13,10,26,10';"
                        " const image = await createImageBitmap(blob);"
                        " return `${icon.src} ${icon.type} ${icon.sizes} ${png ? 'PNG' : 'not PNG'}"
                        " ${image.width}x${image.height}`; })))"),
            "[\"talvik_192.png image/png 192x192 PNG 192x192\","
            "\"talvik_512.png image/png 512x512 PNG 512x512\","
            "\"talvik_padded_512.png image/png 512x512 PNG 512x512\"]");
}

std::string base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = group << 8 | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      text += k <= n ? kDigits[group >> (18 - 6 * k) & 63] : '=';
    }
  }
  return text;
}

// The tab's icon and the home screen's are written into the page (a file of their own would be
// fetched once more by the browser on a first visit): each must be the icon tool's.
TEST(Page, TheTabsIconIsTheProgramsIcon) {
  const std::string page = testing_support::read_text_file(TALVIK_WEB_SOURCE "/index.html");
  for (const char* name : {"talvik_48.png", "talvik_padded_180.png"}) {
    const std::string icon =
        "href=\"data:image/png;base64," +
        base64(testing_support::read_text_file(std::string(TALVIK_ICON_DIR "/") + name)) + "\"";
    EXPECT_NE(page.find(icon), std::string::npos)
        << "web/index.html's icon is not data/icons/" << name
        << ": write it in again as data:image/png;base64,$(base64 -w0 data/icons/" << name << ")";
  }
}

// A new build is a new version of the worker, which replaces the last one's files: the next
// visit picks it up, keeps the new files only, and serves them.
TEST_F(Browser, ANewBuildReplacesTheFilesKept) {
  testing_support::TempFolder folder("talvik-page");
  std::filesystem::copy(configured_browser().page, folder.path());
  testing_support::BrowserSetup setup = configured_browser();
  setup.page = folder.path().string();
  BrowserSession session(setup);
  session.command("plain-server");
  session.open();
  ASSERT_EQ(session.eval(kWorkerServes), "true");
  const std::string before = worker_version(folder.path());

  {
    std::ofstream faq(folder / "faq.html", std::ios::app);
    faq << "<!-- a new build -->\n";
  }
  const std::string write_worker =
      std::string(TALVIK_CMAKE) + " -DPAGE_DIR=" + folder.path().string() +
      " '-DFILES=" TALVIK_PAGE_FILES "' -DTEMPLATE=" TALVIK_PAGE_WORKER_TEMPLATE
      " -P " TALVIK_PAGE_WORKER_SCRIPT;
  ASSERT_EQ(std::system(write_worker.c_str()), 0) << write_worker;
  const std::string after = worker_version(folder.path());
  ASSERT_NE(after, before);

  session.command("reload");
  EXPECT_EQ(session.eval("navigator.serviceWorker.getRegistration().then((r) => r.update())"
                         ".then(() => new Promise((resolve) => {"
                         " const look = () => caches.keys().then((names) =>"
                         " names.length === 1 && names[0].endsWith(' " +
                         after +
                         "')"
                         " ? resolve(true) : setTimeout(look, 50)); look(); }))"),
            "true");
  EXPECT_EQ(session.eval(kKeptFiles), kept_files(folder_files(folder.path()), after));
  EXPECT_EQ(session.eval("fetch('faq.html').then((r) => r.text()).then((t) =>"
                         " t.endsWith('<!-- a new build -->\\n'))"),
            "true");
  session.command("reload");
  expect_screen(session, "e2e_title", true);
}

// The bar under the screen links the FAQ as plain text, which the page's folder holds as the
// document's HTML makes it, served as HTML.
TEST_F(Browser, TheBarLinksTheFaqAsPlainText) {
  page().open();
  EXPECT_EQ(page().eval("document.querySelector('#bar a[href=\"faq.html\"]')?.textContent"),
            "\"Read as plain text\"");
  EXPECT_EQ(
      page().eval("fetch('faq.html').then(r => r.status + ' ' + r.headers.get('content-type'))"),
      "\"200 text/html; charset=utf-8\"");
  EXPECT_EQ(testing_support::read_text_file(configured_browser().page + "/faq.html"),
            reader::document_html(reader::lay_out_document()));
}

}  // namespace
}  // namespace web_test
