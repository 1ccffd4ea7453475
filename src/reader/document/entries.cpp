/*
 * Scans both entry tables in turn for a section and subsection pair.
 */
#include "reader/document/document.h"

namespace reader {

const CatalogueEntry* find_entry(std::uint8_t section, std::uint8_t subsection) {
  for (const auto part : {entries_sections_1_to_4(), entries_sections_5_to_7()}) {
    for (const CatalogueEntry& entry : part) {
      // The pointer outlives the loop's span copies, because the rows are static.
      if (entry.section == section && entry.subsection == subsection) return &entry;
    }
  }
  return nullptr;
}

}  // namespace reader
