// placeholder until the catalogue lookup lands
#include "reader/catalogue.h"
namespace reader {
const CatalogueEntry* find_entry(std::uint8_t, std::uint8_t) { return nullptr; }
}  // namespace reader
