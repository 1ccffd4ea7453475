// Reads a tune's file whole and checks it against its header, and words every refusal of a tune:
// the one reader both players use, so that the terminal, the window and the page say the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "music/module_player.h"

namespace music {

// Larger files cannot be a 4-channel module; they are refused as memory the player won't take.
inline constexpr std::size_t kMaxModuleBytes = 8u << 20;

// Why a tune is not played: the outcome play_module stores, and what its message says after
// "no music: ".
struct Refusal {
  PlayResult outcome;
  std::string why;
};

// A tune's file as read for playing.
struct ModuleRead {
  std::vector<std::uint8_t> image;  // the whole file; empty when refused
  std::string at;                   // the file as messages name it: the path opened, absolute
  std::optional<Refusal> refusal;   // why it cannot be played, as far as its reading tells
};

// Opens the first of module_paths(name, folders) there is (open_module_file), reads it whole, and
// refuses what cannot be a module: nothing found, a link to nothing, a folder or other non-file,
// a file that cannot be read, one too large, empty, shorter than a header, with a header out of
// range, or shorter than its header calls for. Opened without blocking, so a FIFO cannot hang
// the start. A file that passes may still be refused by libxmp (not_a_module).
ModuleRead read_module(std::string_view name, const std::vector<std::string>& folders);

// The refusals that come after the reading, for the tune at `at` (as ModuleRead::at names it).
Refusal not_a_module(std::string_view at);
Refusal no_memory_for(std::string_view at);
Refusal no_memory_to_play(std::string_view at);

}  // namespace music
