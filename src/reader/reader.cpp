/*
 * Wires the parts in member declaration order, because music_ and program_ take references to
 * members built earlier.
 */
#include "reader/reader.h"

#include "reader/presentation.h"

namespace reader {

Reader::Reader(console::Platform& platform, music::ModulePlayer& player)
    : console_(platform), music_(console_, player, multiplex_), program_(console_, music_) {
  console_.set_wait_mode(wait_mode_from(console_.get_env(kWaitVariable)));
}

}  // namespace reader
