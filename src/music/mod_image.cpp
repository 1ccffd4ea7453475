/*
 * Works in place on a module image held in memory: two functions read the header to judge or size
 * the file, and two rewrite bytes of it. Each first compares the image with kModuleHeaderBytes,
 * which is what keeps the fixed header offsets below inside the span. The pattern count drawn from
 * the order list feeds both the size sum and the walk over the notes.
 */
#include "music/mod_image.h"

#include <algorithm>

namespace music {
namespace {

constexpr std::size_t kFirstInstrument = 20;
constexpr std::size_t kInstrumentRecordBytes = 30;
constexpr std::size_t kSampleLengthOffset = 22;  // big-endian, in 16-bit words
constexpr std::size_t kFinetuneOffset = 24;
constexpr std::size_t kVolumeOffset = 25;
constexpr std::size_t kSongLength = 20 + 31 * 30;
constexpr std::size_t kOrderList = 20 + 31 * 30 + 2;
constexpr std::size_t kOrderEntries = 128;
constexpr std::uint8_t kMaxVolume = 64;

// Patterns are numbered from 0, so the highest entry plus one is the count: orders 0, 2, 1 and
// then zeros give 3. The caller must already know that the image holds a whole header.
std::size_t pattern_count(std::span<const std::uint8_t> image) {
  const auto orders = image.subspan(kOrderList, kOrderEntries);
  return std::size_t{*std::max_element(orders.begin(), orders.end())} + 1;
}

}  // namespace

std::size_t required_module_size(std::span<const std::uint8_t> image) {
  if (image.size() < kModuleHeaderBytes) return kModuleHeaderBytes;
  std::size_t size = kModuleHeaderBytes + pattern_count(image) * kPatternBytes;
  for (std::size_t i = 0; i < 31; ++i) {
    const std::size_t at = kFirstInstrument + i * kInstrumentRecordBytes + kSampleLengthOffset;
    // Bytes 0x01 0x02 are 258 words and add 516 bytes.
    size += 2 * ((std::size_t{image[at]} << 8) | image[at + 1]);
  }
  return size;
}

bool looks_like_module_header(std::span<const std::uint8_t> image) {
  if (image.size() < kModuleHeaderBytes) return false;
  for (std::size_t i = 0; i < 31; ++i) {
    const std::size_t record = kFirstInstrument + i * kInstrumentRecordBytes;
    if (image[record + kFinetuneOffset] > 0x0F || image[record + kVolumeOffset] > kMaxVolume) {
      return false;
    }
  }
  return image[kSongLength] >= 1 && image[kSongLength] <= kOrderEntries;
}

void present_as_four_channel_module(std::span<std::uint8_t> image) {
  if (image.size() < kModuleHeaderBytes) return;
  std::copy_n("M.K.", 4, image.begin() + kSignatureOffset);
}

void strip_volume_slides(std::span<std::uint8_t> image) {
  if (image.size() < kModuleHeaderBytes) return;
  const std::size_t held = (image.size() - kModuleHeaderBytes) / kPatternBytes;
  // The order list may name more patterns than a cut-off image holds; the smaller count keeps note
  // + 3 inside the span.
  const std::size_t patterns = std::min(pattern_count(image), held);
  for (std::size_t note = kModuleHeaderBytes; note < kModuleHeaderBytes + patterns * kPatternBytes;
       note += 4) {
    std::uint8_t& effect_byte = image[note + 2];  // high nibble: instrument bits; low: effect
    std::uint8_t& parameter = image[note + 3];
    const int effect = effect_byte & 0x0F;
    if (effect != 0x5 && effect != 0x6 && effect != 0xA) continue;
    const int kept = effect == 0x5 ? 0x3 : effect == 0x6 ? 0x4 : 0x0;
    // The high nibble belongs to the instrument number and must survive: 0x1A becomes 0x10, and
    // 0x15 becomes 0x13.
    effect_byte = static_cast<std::uint8_t>((effect_byte & 0xF0) | kept);
    parameter = 0;
  }
}

}  // namespace music
