// What the browser page reads of the program's memory, told to it once at start-up: where the
// bridge of frames and the audio ring lie, and the offsets of their fields, taken from the
// structures themselves; and the glyph of each CP437 code, for the page's text of the screen. The
// page and its audio worklet hold no offsets and no code page of their own.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "console/cp437.h"
#include "console/raster/rasteriser.h"
#include "console/text_screen.h"
#include "console/web/page_bridge.h"
#include "music/web_module_player.h"

namespace {

using console::web::PageBridge;
using console::web::PageFrame;
using music::AudioRing;

// The page reads each field as the type asserted here: 32-bit words (atomically where they are
// atomics), bytes, 64-bit floats, 16-bit samples.
static_assert(sizeof(PageBridge::middle) == 4 && sizeof(PageBridge::bells) == 4 &&
              sizeof(PageBridge::wanted_wait) == 4 && sizeof(PageBridge::reduced_motion) == 4);
static_assert(std::is_same_v<decltype(PageFrame::sequence), std::uint32_t>);
static_assert(std::is_same_v<decltype(PageFrame::cursor_column), std::int32_t>);
static_assert(std::is_same_v<decltype(PageFrame::cursor_start), std::uint8_t>);
static_assert(std::is_same_v<decltype(PageFrame::published_ms), double>);
static_assert(std::is_same_v<decltype(PageFrame::show_ms), double>);
static_assert(sizeof(PageFrame::cells) == console::kCells * 2);
static_assert(std::is_same_v<decltype(PageFrame::location), std::uint32_t>);
static_assert(std::is_same_v<decltype(PageFrame::meaning_sequence), std::uint32_t> &&
              std::is_same_v<decltype(PageFrame::meaning_length), std::uint32_t>);
static_assert(sizeof(AudioRing::written) == 4 && sizeof(AudioRing::output_available) == 4);
static_assert(sizeof(AudioRing::frames) == AudioRing::kFrames * 2 * sizeof(std::int16_t));

struct Field {
  const char* name;
  std::uintptr_t value;
};

// A JSON object of numbers.
std::string object(std::initializer_list<Field> fields) {
  std::string text = "{";
  for (const Field& field : fields) {
    if (text.size() > 1) text += ',';
    text += '"' + std::string(field.name) + "\":" + std::to_string(field.value);
  }
  return text + '}';
}

// The Unicode code point of every CP437 code's glyph, as a JSON array.
std::string glyphs() {
  std::string text = "[";
  for (const char32_t glyph : console::kCp437Glyphs) {
    if (text.size() > 1) text += ',';
    text += std::to_string(static_cast<std::uint32_t>(glyph));
  }
  return text + ']';
}

std::string layout() {
  const PageBridge& bridge = console::web::page_bridge();
  const AudioRing& ring = music::audio_ring();
  // `frames` is where an array of frames starts, `frameCount` how many it holds: pictures in
  // the bridge, stereo sample pairs in the ring.
  return "{\"bridge\":" +
         object({{"address", reinterpret_cast<std::uintptr_t>(&bridge)},
                 {"middle", offsetof(PageBridge, middle)},
                 {"bells", offsetof(PageBridge, bells)},
                 {"wantedWait", offsetof(PageBridge, wanted_wait)},
                 {"waitBusy", PageBridge::kWaitBusy},
                 {"waitSleep", PageBridge::kWaitSleep},
                 {"reducedMotion", offsetof(PageBridge, reduced_motion)},
                 {"frames", offsetof(PageBridge, frames)},
                 {"frameCount", bridge.frames.size()},
                 {"frameSize", sizeof(PageFrame)},
                 {"fresh", PageBridge::kFresh}}) +
         ",\"frame\":" +
         object({{"sequence", offsetof(PageFrame, sequence)},
                 {"cursorColumn", offsetof(PageFrame, cursor_column)},
                 {"cursorRow", offsetof(PageFrame, cursor_row)},
                 {"cursorStart", offsetof(PageFrame, cursor_start)},
                 {"cursorEnd", offsetof(PageFrame, cursor_end)},
                 {"cursorVisible", offsetof(PageFrame, cursor_visible)},
                 {"blinkPhase", offsetof(PageFrame, blink_phase_visible)},
                 {"cursorPhase", offsetof(PageFrame, cursor_phase_visible)},
                 {"publishedMs", offsetof(PageFrame, published_ms)},
                 {"showMs", offsetof(PageFrame, show_ms)},
                 {"cells", offsetof(PageFrame, cells)},
                 {"location", offsetof(PageFrame, location)},
                 {"placed", PageFrame::kPlaced},
                 {"title", offsetof(PageFrame, title)},
                 {"cellBytes", sizeof(PageFrame::cells)},
                 {"rgba", offsetof(PageFrame, rgba)},
                 {"columns", console::kColumns},
                 {"rows", console::kRows},
                 {"width", console::raster::kScreenWidth},
                 {"height", console::raster::kScreenHeight}}) +
         // The screen's meaning in each frame: JSON text of `bytes` at most
         // (doc/screen-meaning.md).
         ",\"meaning\":" +
         object({{"sequence", offsetof(PageFrame, meaning_sequence)},
                 {"length", offsetof(PageFrame, meaning_length)},
                 {"text", offsetof(PageFrame, meaning)},
                 {"bytes", sizeof(PageFrame::meaning)},
                 {"version", console::kMeaningJsonVersion}}) +
         ",\"ring\":" +
         object({{"address", reinterpret_cast<std::uintptr_t>(&ring)},
                 {"written", offsetof(AudioRing, written)},
                 {"played", offsetof(AudioRing, played)},
                 {"state", offsetof(AudioRing, state)},
                 {"outputAvailable", offsetof(AudioRing, output_available)},
                 {"frames", offsetof(AudioRing, frames)},
                 {"frameCount", AudioRing::kFrames},
                 {"sampleRate", AudioRing::kSampleRate},
                 {"sounding", AudioRing::kSounding}}) +
         ",\"glyphs\":" + glyphs() + "}";
}

}  // namespace

// For the page, once at start-up: the layout as JSON text.
extern "C" const char* talvik_page_layout() {
  static const std::string text = layout();
  return text.c_str();
}
