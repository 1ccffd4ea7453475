#include "music/xmp_sdl_player.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xmp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/host/session_bus.h"
#include "console/host/stderr_hold.h"
#include "music/mod_image.h"
#include "music/module_file.h"

namespace music {
namespace {

// SDL's own messages go to stderr, where the player's calls hold them unless they are asked for.
void log_to_stderr(void*, int, SDL_LogPriority, const char* message) {
  std::fprintf(stderr, "talvik: audio: %s\n", message);
}

bool asked_for(const char* value) {
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

// A path as the user can find it: one taken from the current folder made absolute.
std::string shown_path(const std::string& path) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

// "a", "a or b", "a, b or c".
std::string listed(const std::vector<std::string>& items) {
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) list += i + 1 == items.size() ? " or " : ", ";
    list += items[i];
  }
  return list;
}

struct FileRead {
  enum Outcome {
    kRead,
    kMissing,
    kLinkToNothing,
    kUnreadable,
    kFolder,
    kNotAFile,
    kTooLarge,
    kEndedEarly
  };
  Outcome outcome = kUnreadable;
  int error = 0;          // errno, for kUnreadable
  std::string path;       // the one opened, or the one the search ended at
  std::string target;     // where the link points, for kLinkToNothing
  std::size_t bytes = 0;  // the file's size, for kTooLarge and kEndedEarly
};

// The whole file into `bytes`, or why not. Opened without blocking, so that a FIFO cannot hang
// the start. std::bad_alloc leaves `file.path` set.
void read_whole_file(const std::string& name, const std::vector<std::string>& folders,
                     FileRead& file, std::vector<std::uint8_t>& bytes) {
  const int fd = open_module_file(name, folders, &file.path);
  if (fd < 0) {
    file.error = errno;
    file.outcome = errno == ENOENT || errno == ENOTDIR ? FileRead::kMissing : FileRead::kUnreadable;
    std::error_code error;
    if (file.outcome == FileRead::kMissing && std::filesystem::is_symlink(file.path, error)) {
      file.outcome = FileRead::kLinkToNothing;
      file.target = std::filesystem::read_symlink(file.path, error).string();
    }
    return;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    file.error = errno;
    return;
  }
  if (S_ISDIR(info.st_mode)) {
    file.outcome = FileRead::kFolder;
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    file.outcome = FileRead::kNotAFile;
    return;
  }
  file.bytes = static_cast<std::size_t>(info.st_size);
  if (file.bytes > XmpPlayer::kMaxModuleBytes) {
    file.outcome = FileRead::kTooLarge;
    return;
  }
  bytes.resize(file.bytes);
  std::size_t got = 0;
  while (got < file.bytes) {
    const ssize_t n = ::read(fd, bytes.data() + got, file.bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.error = errno;
      return;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  file.outcome = got == file.bytes ? FileRead::kRead : FileRead::kEndedEarly;
}

struct Refusal {
  PlayResult outcome;
  std::string why;  // what the message says after "no music: "
};

// Why the file looked for as `name` cannot be played, as far as its reading and its header tell;
// nothing when libxmp may be asked to load it.
std::optional<Refusal> refusal_of(const FileRead& file, const std::vector<std::uint8_t>& image,
                                  const std::string& name,
                                  const std::vector<std::string>& folders) {
  const std::string at = shown_path(file.path);
  const auto size = std::to_string(image.size());
  switch (file.outcome) {
    case FileRead::kRead: break;
    case FileRead::kMissing: {
      std::vector<std::string> looked = module_paths(name, folders);
      for (std::string& path : looked) path = shown_path(path);
      return Refusal{kFileUnusable, "found no tune at " + listed(looked)};
    }
    case FileRead::kLinkToNothing:
      return Refusal{kFileUnusable,
                     "the tune at " + at + " is a link to " + file.target + ", which is not there"};
    case FileRead::kUnreadable:
      return Refusal{kFileUnusable,
                     "cannot read the tune at " + at + ": " + std::strerror(file.error)};
    case FileRead::kFolder: return Refusal{kFileUnusable, "the tune at " + at + " is a folder"};
    case FileRead::kNotAFile: return Refusal{kFileUnusable, "the tune at " + at + " is not a file"};
    case FileRead::kTooLarge:
      return Refusal{kNoMemory, "the tune at " + at + " is too large for a module: " +
                                    std::to_string(file.bytes) + " bytes, more than " +
                                    std::to_string(XmpPlayer::kMaxModuleBytes)};
    case FileRead::kEndedEarly:
      return Refusal{kFileUnusable, "cannot read the tune at " + at + ": it ended after " + size +
                                        " of its " + std::to_string(file.bytes) + " bytes"};
  }
  if (image.empty()) {
    return Refusal{kFileUnusable, "the tune at " + at + " is empty"};
  }
  if (image.size() < kModuleHeaderBytes) {
    return Refusal{kFileUnusable,
                   "the tune at " + at + " is too short for a module: " + size + " bytes"};
  }
  if (!looks_like_module_header(image)) {
    return Refusal{kFileUnusable, "the tune at " + at + " is not a 4-channel MOD module"};
  }
  if (const std::size_t required = required_module_size(image); image.size() < required) {
    return Refusal{kFileUnusable, "the tune at " + at + " is cut short: " + size + " of the " +
                                      std::to_string(required) + " bytes its header calls for"};
  }
  return std::nullopt;
}

}  // namespace

XmpSdlPlayer::XmpSdlPlayer(std::vector<std::string> module_folders)
    : XmpPlayer(XMP_MIN_SRATE, XMP_MAX_SRATE),
      module_folders_(std::move(module_folders)),
      show_sound_log_(asked_for(std::getenv(kSoundLogVariable))) {
  present_[kSilentOutput] = true;
}

XmpSdlPlayer::~XmpSdlPlayer() {
  stop_module();
  if (audio_ready_) {
    const console::host::StderrHold hold(sound_log());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
}

void XmpSdlPlayer::detect_sound_devices() {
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

bool XmpSdlPlayer::read_module(const std::string& name, std::vector<std::uint8_t>& image,
                               std::string& at, std::uint16_t& result) {
  FileRead file;
  try {
    read_whole_file(name, module_folders_, file, image);
  } catch (const std::bad_alloc&) {
    refuse(result, kNoMemory, "not enough memory for the tune at " + shown_path(file.path));
    return false;
  }
  if (auto refusal = refusal_of(file, image, name, module_folders_)) {
    refuse(result, refusal->outcome, std::move(refusal->why));
    return false;
  }
  at = shown_path(file.path);
  return true;
}

int XmpSdlPlayer::start_output(std::uint8_t device, int rate) {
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

bool XmpSdlPlayer::open_output(int position, int sample_rate) {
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

void XmpSdlPlayer::audio_callback(void* user, std::uint8_t* stream, int length) {
  const auto& player = *static_cast<const XmpSdlPlayer*>(user);
  player.playing()->tune.render(stream, length, player.volumes());
}

// The plain callback, timed, then what it rendered handed to the meter. The meter's own work is
// not part of the time taken.
void XmpSdlPlayer::measured_callback(void* user, std::uint8_t* stream, int length) {
  const std::uint64_t cpu_start = thread_cpu_ns();
  audio_callback(user, stream, length);
  const std::uint64_t cpu_ns = thread_cpu_ns() - cpu_start;
  const auto& player = *static_cast<const XmpSdlPlayer*>(user);
  int loop_count = -1, order = 0;
  player.playing()->tune.position(loop_count, order);
  const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
  player.measuring_->rendered({samples, static_cast<std::size_t>(length) / sizeof(std::int16_t)},
                              cpu_ns, loop_count, order);
}

void XmpSdlPlayer::stop_output() {
  // Closing waits for a callback under way to finish.
  if (device_ != 0) {
    const console::host::StderrHold hold(sound_log());
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
}

void XmpSdlPlayer::pause_output(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

bool XmpSdlPlayer::output_present(int position) const {
  return position >= 0 && position < kOutputCount && present_[position];
}

}  // namespace music
