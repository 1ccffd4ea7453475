#include "music/xmp_sdl_player.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xmp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <utility>
#include <vector>

#include "music/mod_image.h"
#include "music/module_file.h"

namespace music {
namespace {

constexpr std::size_t kMaxFileName = 52;
constexpr int kChannels = 4;

// SDL's own messages go where the terminal sends stderr while it owns the screen (a log).
void log_to_stderr(void*, int, SDL_LogPriority, const char* message) {
  std::fprintf(stderr, "talvik: audio: %s\n", message);
}

enum class ReadOutcome { kRead, kMissing, kUnusable, kTooLarge };

// The whole file, or why not. Opened without blocking, so that a FIFO cannot hang the start.
ReadOutcome read_whole_file(const std::string& name, const std::vector<std::string>& folders,
                            std::vector<std::uint8_t>& bytes) {
  const int fd = open_module_file(name, folders);
  if (fd < 0) {
    return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::kMissing : ReadOutcome::kUnusable;
  }
  ReadOutcome outcome = ReadOutcome::kUnusable;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size > XmpSdlPlayer::kMaxModuleBytes) {
      outcome = ReadOutcome::kTooLarge;
    } else {
      bytes.resize(size);
      std::size_t got = 0;
      while (got < size) {
        const ssize_t n = ::read(fd, bytes.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      bytes.resize(got);
      if (got == size) outcome = ReadOutcome::kRead;
    }
  }
  ::close(fd);
  return outcome;
}

}  // namespace

struct XmpSdlPlayer::Playing {
  XmpSdlPlayer* player = nullptr;
  xmp_context context = nullptr;
  bool loaded = false;
  bool started = false;
  SDL_AudioDeviceID device = 0;  // 0 on the silent output
  PlaybackMeter* meter = nullptr;
  int position = -1;
  int loops = 0;  // for xmp_play_buffer: 0 plays on for ever
  // Owned by the callback once the output runs.
  std::array<int, kChannels> applied_volumes{-1, -1, -1, -1};
  bool ended = false;

  ~Playing() {
    if (started) xmp_end_player(context);
    if (loaded) xmp_release_module(context);
    if (context != nullptr) xmp_free_context(context);
  }
};

XmpSdlPlayer::XmpSdlPlayer(std::vector<std::string> module_folders)
    : module_folders_(std::move(module_folders)) {
  present_[kSilentOutput] = true;
}

XmpSdlPlayer::~XmpSdlPlayer() {
  stop_module();
  if (audio_ready_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
}

void XmpSdlPlayer::detect_sound_devices() {
  if (!audio_ready_) {
    // Ctrl-C, SIGTERM and SIGHUP belong to the program's own handlers, not to SDL's events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_LogSetOutputFunction(log_to_stderr, nullptr);
    audio_ready_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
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

void XmpSdlPlayer::set_channel_volumes(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3,
                                       std::uint8_t v4) {
  general_volume_ = 255;
  const std::array<std::uint8_t, kChannels> volumes{v1, v2, v3, v4};
  for (int i = 0; i < kChannels; ++i) {
    channel_volumes_[i].store(volumes[i], std::memory_order_relaxed);
  }
}

void XmpSdlPlayer::play_module(std::uint16_t& result, std::uint8_t device,
                               std::uint16_t sample_rate, std::uint8_t skip_volume_slides,
                               std::uint8_t end_mode, std::string_view file_name) {
  if (playing_) {
    result = kAlreadyPlaying;
    return;
  }
  std::vector<std::uint8_t> image;
  std::unique_ptr<Playing> playing;
  try {
    const std::string name(file_name.substr(0, std::min(file_name.size(), kMaxFileName)));
    switch (read_whole_file(name, module_folders_, image)) {
      case ReadOutcome::kRead: break;
      case ReadOutcome::kMissing:
        missing_module_paths_ = module_paths(name, module_folders_);
        // The first is the name as given, taken from the current folder.
        if (std::error_code error; true) {
          const auto absolute = std::filesystem::absolute(name, error);
          if (!error) missing_module_paths_.front() = absolute.lexically_normal().string();
        }
        result = kFileUnusable;
        return;
      case ReadOutcome::kUnusable: result = kFileUnusable; return;
      case ReadOutcome::kTooLarge: result = kNoMemory; return;
    }
    playing = std::make_unique<Playing>();
  } catch (const std::bad_alloc&) {
    result = kNoMemory;
    return;
  }
  if (image.size() < required_module_size(image)) {
    result = kFileUnusable;
    return;
  }
  if (skip_volume_slides != 0) strip_volume_slides(image);

  playing->player = this;
  playing->meter = meter_;
  playing->context = xmp_create_context();
  if (playing->context == nullptr) {
    result = kNoMemory;
    return;
  }
  if (xmp_load_module_from_memory(playing->context, image.data(),
                                  static_cast<long>(image.size())) != 0) {
    result = kFileUnusable;
    return;
  }
  playing->loaded = true;
  image = {};
  const int rate = std::clamp(int{sample_rate}, XMP_MIN_SRATE, XMP_MAX_SRATE);
  if (xmp_start_player(playing->context, rate, 0) != 0) {
    result = kNoMemory;
    return;
  }
  playing->started = true;
  // The player's personality can only be chosen once it plays; nothing is rendered yet.
  xmp_set_player(playing->context, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
  playing->loops = end_mode == kLoopForever ? 0 : 1;

  // Loading sets every channel to the general level; the callback applies it first thing.
  for (auto& volume : channel_volumes_) volume.store(general_volume_, std::memory_order_relaxed);
  int position = std::min<int>(device, kSilentOutput);
  while (!(present_[position] && open_output(*playing, position, rate))) ++position;
  playing->position = position;
  // Nothing is rendered before the output is unpaused.
  if (playing->meter != nullptr) playing->meter->start();
  playing_ = std::move(playing);
  if (playing_->device != 0) SDL_PauseAudioDevice(playing_->device, 0);
  result = kPlaying;
}

bool XmpSdlPlayer::open_output(Playing& playing, int position, int sample_rate) {
  if (position == kSilentOutput) return true;
  SDL_AudioSpec wanted{};
  wanted.freq = sample_rate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kFramesPerBuffer;
  wanted.callback = playing.meter != nullptr ? measured_callback : audio_callback;
  wanted.userdata = &playing;
  SDL_AudioSpec obtained{};
  const char* name = position == kDefaultOutput ? nullptr : names_[position].c_str();
  // No changes allowed: SDL converts to whatever the device wants, the callback sees this format.
  playing.device = SDL_OpenAudioDevice(name, 0, &wanted, &obtained, 0);
  return playing.device != 0;
}

void XmpSdlPlayer::audio_callback(void* user, std::uint8_t* stream, int length) {
  Playing& playing = *static_cast<Playing*>(user);
  XmpSdlPlayer& player = *playing.player;
  for (int i = 0; i < kChannels; ++i) {
    const int volume = player.channel_volumes_[i].load(std::memory_order_relaxed);
    if (volume != playing.applied_volumes[i]) {
      // libxmp counts a channel's volume in 0-100; v/256 of full, truncated.
      xmp_channel_vol(playing.context, i, volume * 100 / 256);
      playing.applied_volumes[i] = volume;
    }
  }
  if (playing.ended || xmp_play_buffer(playing.context, stream, length, playing.loops) != 0) {
    playing.ended = true;
    std::memset(stream, 0, static_cast<std::size_t>(length));
  }
}

// The plain callback, timed, then what it rendered handed to the meter. The meter's own work is
// not part of the time taken.
void XmpSdlPlayer::measured_callback(void* user, std::uint8_t* stream, int length) {
  const std::uint64_t cpu_start = thread_cpu_ns();
  audio_callback(user, stream, length);
  const std::uint64_t cpu_ns = thread_cpu_ns() - cpu_start;
  const Playing& playing = *static_cast<const Playing*>(user);
  xmp_frame_info info{};
  info.loop_count = -1;
  if (!playing.ended) xmp_get_frame_info(playing.context, &info);
  const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
  playing.meter->rendered({samples, static_cast<std::size_t>(length) / sizeof(std::int16_t)},
                          cpu_ns, info.loop_count, info.pos);
}

void XmpSdlPlayer::stop_module() {
  if (!playing_) return;
  // Closing waits for a callback under way to finish; after it, libxmp is ours again.
  if (playing_->device != 0) SDL_CloseAudioDevice(playing_->device);
  playing_.reset();
}

void XmpSdlPlayer::pause_output(bool paused) {
  if (playing_ && playing_->device != 0) SDL_PauseAudioDevice(playing_->device, paused ? 1 : 0);
}

bool XmpSdlPlayer::output_present(int position) const {
  return position >= 0 && position < kOutputCount && present_[position];
}

int XmpSdlPlayer::output_position() const { return playing_ ? playing_->position : -1; }

}  // namespace music
