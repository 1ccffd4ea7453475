/*
 * Takes a module from a file name to a running output: the bytes are read, loaded into libxmp and
 * started, and only then does the derived player's start_output get the tune. A step that fails
 * before that stores its result and a message through refuse, and the half-built tune is freed on
 * return, so no output is started for it. Stopping goes the other way, output first and tune
 * second.
 */
#include "music/xmp_player.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "music/mod_image.h"

namespace music {
namespace {

constexpr std::size_t kMaxFileName = 52;

enum class ReadOutcome { kRead, kUnusable, kTooLarge };

ReadOutcome read_whole_file(const std::string& name, std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return ReadOutcome::kUnusable;
  ReadOutcome outcome = ReadOutcome::kRead;
  std::uint8_t buffer[16384];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    if (got == 0) break;
    // Checked before the insert, so the vector never outgrows the limit: a file of exactly 8388608
    // bytes passes, one byte more is kTooLarge.
    if (bytes.size() + got > XmpPlayer::kMaxModuleBytes) {
      outcome = ReadOutcome::kTooLarge;
      break;
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  // fread returns 0 at the end of the file and on an error alike; without this test a partly read
  // file would pass as whole.
  if (std::ferror(file)) outcome = ReadOutcome::kUnusable;
  std::fclose(file);
  return outcome;
}

}  // namespace

void XmpPlayer::set_channel_volumes(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3,
                                    std::uint8_t v4) {
  volumes_.set(v1, v2, v3, v4);
}

void XmpPlayer::refuse(std::uint16_t& result, PlayResult outcome, std::string why) {
  result = outcome;
  say("no music: " + std::move(why));
}

bool XmpPlayer::read_module(const std::string& name, std::vector<std::uint8_t>& image,
                            std::string& at, std::uint16_t& result) {
  at = name;
  ReadOutcome outcome = ReadOutcome::kUnusable;
  try {
    outcome = read_whole_file(name, image);
  } catch (const std::bad_alloc&) {
    outcome = ReadOutcome::kTooLarge;
  }
  switch (outcome) {
    case ReadOutcome::kRead: break;
    case ReadOutcome::kUnusable: refuse(result, kFileUnusable, "cannot read " + name); return false;
    case ReadOutcome::kTooLarge: refuse(result, kNoMemory, "no memory for " + name); return false;
  }
  if (image.size() < required_module_size(image)) {
    refuse(result, kFileUnusable, name + " is cut short");
    return false;
  }
  return true;
}

void XmpPlayer::play_module(std::uint16_t& result, std::uint8_t device, std::uint16_t sample_rate,
                            std::uint8_t skip_volume_slides, std::uint8_t end_mode,
                            std::string_view file_name) {
  if (playing_) {
    result = kAlreadyPlaying;
    return;
  }
  const std::string name(file_name.substr(0, std::min(file_name.size(), kMaxFileName)));
  std::vector<std::uint8_t> image;
  std::string at;
  if (!read_module(name, image, at, result)) return;
  std::unique_ptr<Playing> playing;
  try {
    playing = std::make_unique<Playing>();
  } catch (const std::bad_alloc&) {
    refuse(result, kNoMemory, "not enough memory for the tune at " + at);
    return;
  }
  // Every file is read as a plain 4-channel module, whatever its signature says.
  switch (playing->tune.load(image, skip_volume_slides != 0)) {
    case XmpTune::Loaded::kYes: break;
    case XmpTune::Loaded::kNoMemory:
      refuse(result, kNoMemory, "not enough memory for the tune at " + at);
      return;
    case XmpTune::Loaded::kNotAModule:
      refuse(result, kFileUnusable, "the tune at " + at + " is not a 4-channel MOD module");
      return;
  }
  // With both bounds at 44100, as the browser's player has them, a request for 8000 gives 44100.
  const int rate = std::clamp(int{sample_rate}, lowest_rate_, highest_rate_);
  if (!playing->tune.start(rate, end_mode == kLoopForever)) {
    refuse(result, kNoMemory, "not enough memory to play the tune at " + at);
    return;
  }
  // Loading sets every channel to the general level; the renderer applies it first thing.
  volumes_.loaded();
  // Must come before start_output: the rendering thread reaches the tune through playing() and may
  // do so before that call returns.
  playing_ = std::move(playing);
  playing_->position = start_output(device, rate);
  result = kPlaying;
}

void XmpPlayer::stop_module() {
  if (!playing_) return;
  // The output must be stopped first, since its thread may still be rendering from the tune that
  // reset() destroys.
  stop_output();
  playing_.reset();
}

}  // namespace music
