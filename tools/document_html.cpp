// Writes the FAQ as one plain HTML page to the file named: the browser page's text version,
// which the page's build puts beside index.html.
#include "reader/document_html.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "reader/document_text.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s FILE.html\n", argv[0]);
    return 2;
  }
  const std::string html = reader::document_html(reader::lay_out_document());
  std::FILE* out = std::fopen(argv[1], "wb");
  const bool written =
      out != nullptr && std::fwrite(html.data(), 1, html.size(), out) == html.size();
  if (out == nullptr || std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[1], std::strerror(errno));
    return 1;
  }
  return 0;
}
