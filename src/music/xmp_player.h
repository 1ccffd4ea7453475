// What the two libxmp players share: the module loaded into libxmp and started, the channel
// volumes, the silent output and the words for a refusal. Each player adds how it reads the file
// and its outputs: SDL's devices natively, the page's audio ring in the browser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "music/module_player.h"
#include "music/xmp_tune.h"

namespace music {

// The outputs, by position as play_module counts them: 0-2 none, keeping their places so that 3
// is the one the reader asks for; then the player's own; 15 a silent output, always present,
// where the module is loaded and kept and nothing is heard.
//
// Threads: the program's thread makes every call. Once a module plays, only the thread that
// renders (the player's output) calls into libxmp; the channel volumes reach it through atomics.
class XmpPlayer : public ModulePlayer {
 public:
  static constexpr int kSilentOutput = 15;
  // Larger files cannot be a 4-channel module; they are refused as memory the player won't take.
  static constexpr std::size_t kMaxModuleBytes = 8u << 20;

  XmpPlayer(const XmpPlayer&) = delete;
  XmpPlayer& operator=(const XmpPlayer&) = delete;

  void set_channel_volumes(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3,
                           std::uint8_t v4) final;
  void play_module(std::uint16_t& result, std::uint8_t device, std::uint16_t sample_rate,
                   std::uint8_t skip_volume_slides, std::uint8_t end_mode,
                   std::string_view file_name) final;
  void stop_module() final;

  // Where the playing module goes; -1 when none plays.
  int output_position() const { return playing_ ? playing_->position : -1; }
  // One line for each play_module call that left the output silent, saying why ("no music:
  // found no tune at ...", "no music: no sound output could be opened (...)"), without the
  // program's name and line end; for the program to print once the screen is given back.
  // Taking them leaves none.
  std::vector<std::string> take_messages() noexcept { return std::move(messages_); }

 protected:
  // A module being played; a player's own kind adds how it reaches its output.
  struct Playing {
    virtual ~Playing() = default;
    XmpTune tune;  // the rendering thread's once the output runs
    int position = -1;
  };

  XmpPlayer() = default;
  // A player stops its module in its own destructor, while its output is still there.
  ~XmpPlayer() override = default;

  const ChannelVolumes& volumes() const { return volumes_; }
  // The module playing, of the player's own kind; null when none plays.
  Playing* playing() const { return playing_.get(); }
  void say(std::string message) { messages_.push_back(std::move(message)); }
  // Stores `outcome` and says why, after "no music: ".
  void refuse(std::uint16_t& result, PlayResult outcome, std::string why);

  // ---- What a player does of its own ----

  // Reads the whole file `name` (its first 52 characters) into `image` and sets `at` to the file
  // as messages name it. False when it cannot be played: then it has refused (refuse()).
  virtual bool read_module(const std::string& name, std::vector<std::uint8_t>& image,
                           std::string& at, std::uint16_t& result) = 0;
  // A Playing of the player's kind, nothing started yet.
  virtual std::unique_ptr<Playing> new_playing() = 0;
  // The rate the tune renders at when `asked` is asked for.
  virtual int rate_for(std::uint16_t asked) const = 0;
  // Sends the started tune to the first output at or after `device` that opens, the silent one
  // if none does, and says where in `playing.position`.
  virtual void start_output(Playing& playing, std::uint8_t device, int rate) = 0;
  // Stops the output at once; after it, libxmp is the program thread's again.
  virtual void stop_output(Playing& playing) = 0;

 private:
  std::vector<std::string> messages_;
  ChannelVolumes volumes_;
  std::unique_ptr<Playing> playing_;
};

}  // namespace music
