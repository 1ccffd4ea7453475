#include "music/sdl_module_player.h"

#include <SDL.h>
#include <xmp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "console/host/session_bus.h"
#include "console/host/stderr_hold.h"

namespace music {
namespace {

// SDL's own messages go to stderr, where the player's calls hold them unless they are asked for.
void log_to_stderr(void*, int, SDL_LogPriority, const char* message) {
  std::fprintf(stderr, "talvik: audio: %s\n", message);
}

bool asked_for(const char* value) {
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

}  // namespace

SdlModulePlayer::SdlModulePlayer(std::vector<std::string> module_folders)
    : LibxmpModulePlayer(XMP_MIN_SRATE, XMP_MAX_SRATE, std::move(module_folders)),
      show_sound_log_(asked_for(std::getenv(kSoundLogVariable))) {
  present_[kSilentOutput] = true;
}

SdlModulePlayer::~SdlModulePlayer() {
  stop_module();
  finish_closing();
  if (audio_ready_) {
    const console::host::StderrHold hold(sound_log());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
}

void SdlModulePlayer::detect_sound_devices() {
  finish_closing();
  const console::host::StderrHold hold(sound_log());
  if (!audio_ready_) {
    // Ctrl-C, SIGTERM and SIGHUP belong to the program's own handlers, not to SDL's events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_LogSetOutputFunction(log_to_stderr, nullptr);
    console::host::prevent_session_bus_launch();
    audio_ready_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audio_ready_) audio_failure_ = SDL_GetError();
  }
  present_.fill(false);
  names_.fill({});
  if (audio_ready_) {
    present_[kDefaultOutput] = true;
    const int named = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < named && kDefaultOutput + 1 + i < kSilentOutput; ++i) {
      if (const char* name = SDL_GetAudioDeviceName(i, 0)) {
        present_[kDefaultOutput + 1 + i] = true;
        names_[kDefaultOutput + 1 + i] = name;
      }
    }
  }
  present_[kSilentOutput] = true;
}

int SdlModulePlayer::start_output(std::uint8_t device, int rate) {
  finish_closing();
  measuring_ = meter_;
  int position = std::min<int>(device, kSilentOutput);
  bool tried = false;
  {
    const console::host::StderrHold hold(sound_log());
    for (; !(present_[position] && open_output(position, rate)); ++position) {
      tried = tried || present_[position];
    }
  }
  // Asked for an output, given silence: either no audio at all or every output refused.
  if (position == kSilentOutput && device < kSilentOutput && (tried || !audio_ready_) &&
      !audio_failure_.empty()) {
    say("no music: no sound output could be opened (" + audio_failure_ + ")");
  }
  // Nothing is rendered before the output is unpaused.
  if (measuring_ != nullptr) measuring_->start();
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
  return position;
}

bool SdlModulePlayer::open_output(int position, int sample_rate) {
  if (position == kSilentOutput) return true;
  SDL_AudioSpec wanted{};
  wanted.freq = sample_rate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kFramesPerBuffer;
  wanted.callback = measuring_ != nullptr ? measured_callback : audio_callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  const char* name = position == kDefaultOutput ? nullptr : names_[position].c_str();
  // No changes allowed: SDL converts to whatever the device wants, the callback sees this format.
  device_ = SDL_OpenAudioDevice(name, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    const char* why = SDL_GetError();
    audio_failure_ = why != nullptr && *why != '\0' ? why : "no reason given";
  }
  return device_ != 0;
}

void SdlModulePlayer::audio_callback(void* user, std::uint8_t* stream, int length) {
  const auto& player = *static_cast<const SdlModulePlayer*>(user);
  player.playing()->tune.render(stream, length, player.volumes());
}

// The plain callback, timed, then what it rendered handed to the meter. The meter's own work is
// not part of the time taken.
void SdlModulePlayer::measured_callback(void* user, std::uint8_t* stream, int length) {
  const std::uint64_t cpu_start = thread_cpu_ns();
  audio_callback(user, stream, length);
  const std::uint64_t cpu_ns = thread_cpu_ns() - cpu_start;
  const auto& player = *static_cast<const SdlModulePlayer*>(user);
  int loop_count = -1, order = 0;
  player.playing()->tune.position(loop_count, order);
  const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
  player.measuring_->rendered({samples, static_cast<std::size_t>(length) / sizeof(std::int16_t)},
                              cpu_ns, loop_count, order);
}

void SdlModulePlayer::stop_output() {
  if (device_ == 0) return;
  // Silent at once, and the tune is the program thread's again: SDL calls the callback under the
  // device's lock and looks at the pause there, so once the pause is set no call is under way
  // and none comes.
  SDL_PauseAudioDevice(device_, 1);
  const std::uint32_t device = std::exchange(device_, 0);
  // Closing waits for SDL's audio thread to end, which first sleeps two buffers' worth of time
  // (about 100 ms at 10 kHz) for a drain that a paused device does not need: the program does
  // not wait for it.
  try {
    closing_ = std::thread([this, device] {
      const console::host::StderrHold hold(show_sound_log_ ? nullptr : &closing_log_);
      SDL_CloseAudioDevice(device);
    });
  } catch (const std::system_error&) {
    const console::host::StderrHold hold(sound_log());
    SDL_CloseAudioDevice(device);
  }
}

void SdlModulePlayer::finish_closing() {
  if (!closing_.joinable()) return;
  closing_.join();
  held_sound_log_ += std::exchange(closing_log_, {});
  if (held_sound_log_.size() > console::host::StderrHold::kMaxKept) {
    held_sound_log_.erase(0, held_sound_log_.size() - console::host::StderrHold::kMaxKept);
  }
}

void SdlModulePlayer::pause_output(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

bool SdlModulePlayer::output_present(int position) const {
  return position >= 0 && position < kOutputCount && present_[position];
}

}  // namespace music
