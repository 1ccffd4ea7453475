// The document as one plain HTML page, for the browser page's readers who want it as text: a
// section for each section and entry (its id the number the reader's links use), the lines of
// every entry as its pages show them, in the reader's colours.
#pragma once

#include <string>
#include <string_view>

#include "reader/document_text.h"

namespace reader {

// UTF-8 text made safe inside an element or a quoted attribute: & < > " escaped.
std::string html_escaped(std::string_view text);

// The whole page. It stands beside the reader's page, index.html, and links back to it.
std::string document_html(const DocumentText& document);

}  // namespace reader
