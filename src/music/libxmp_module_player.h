// What the two libxmp players share: the module found and read (module_reader.h), loaded into
// libxmp and started, the channel volumes, the silent output and the refusals said. Each player
// adds its outputs: SDL's devices natively, the page's audio ring in the browser.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "music/module_player.h"
#include "music/module_reader.h"
#include "music/xmp_tune.h"

namespace music {

// The outputs, by position as play_module counts them: 0-2 none, keeping their places so that 3
// is the one the reader asks for; then the player's own; 15 a silent output, always present,
// where the module is loaded and kept and nothing is heard.
//
// Threads: the program's thread makes every call. Once a module plays, only the thread that
// renders (the player's output) calls into libxmp; the channel volumes reach it through atomics.
class LibxmpModulePlayer : public ModulePlayer {
 public:
  static constexpr int kSilentOutput = 15;

  LibxmpModulePlayer(const LibxmpModulePlayer&) = delete;
  LibxmpModulePlayer& operator=(const LibxmpModulePlayer&) = delete;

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
  // program's name and line end: the native program prints them once the screen is given back,
  // the page as they come. Taking them leaves none.
  std::vector<std::string> take_messages() noexcept { return std::move(messages_); }
  // Called on the program's thread whenever a play_module call leaves the run silent, as its
  // line for take_messages() is noted (a window's title can say so at once); empty for none.
  void set_silence_hook(std::function<void()> hook) { silence_hook_ = std::move(hook); }

 protected:
  // A module being played.
  struct Playing {
    XmpTune tune;  // the rendering thread's once the output runs
    int position = -1;
  };

  // The tune renders at the rate asked for, held within [lowest_rate, highest_rate]. A relative
  // module name not found in the current folder is looked for in each of `module_folders` in
  // turn (see module_file.h).
  LibxmpModulePlayer(int lowest_rate, int highest_rate, std::vector<std::string> module_folders)
      : lowest_rate_(lowest_rate),
        highest_rate_(highest_rate),
        module_folders_(std::move(module_folders)) {}
  // A player stops its module in its own destructor, while its output is still there.
  ~LibxmpModulePlayer() override = default;

  const ChannelVolumes& volumes() const { return volumes_; }
  // The module playing; null when none plays. Set before start_output, cleared after
  // stop_output.
  Playing* playing() const { return playing_.get(); }
  void say(std::string message) {
    messages_.push_back(std::move(message));
    if (silence_hook_) silence_hook_();
  }
  // Sends playing()'s started tune to the first output at or after `device` that opens, the
  // silent one if none does; returns its position.
  virtual int start_output(std::uint8_t device, int rate) = 0;
  // Silences the output at once; after it, libxmp is the program thread's again (the output
  // itself may take longer to close).
  virtual void stop_output() = 0;

 private:
  // Stores the refusal's outcome and says why, after "no music: ".
  void refuse(std::uint16_t& result, Refusal refusal);

  int lowest_rate_, highest_rate_;
  std::vector<std::string> module_folders_;
  std::vector<std::string> messages_;
  std::function<void()> silence_hook_;
  ChannelVolumes volumes_;
  std::unique_ptr<Playing> playing_;
};

}  // namespace music
