// What the player reads from a module's bytes before loading it: its size, its volume slides.
#include "music/mod_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using music::kModuleHeaderBytes;
using music::kPatternBytes;

// Offset of the order list: a 20-byte title, 31 instrument records of 30 bytes, the song length
// and one more byte, so 20 + 930 + 2 = 952.
constexpr std::size_t kOrders = 20 + 31 * 30 + 2;

std::vector<std::uint8_t> header() { return std::vector<std::uint8_t>(kModuleHeaderBytes, 0); }

// Instruments count from 1, and the length is a big-endian number of two-byte words at byte 22 of
// the record. For instrument 31 that is offset 20 + 900 + 22 = 942.
void set_sample_words(std::vector<std::uint8_t>& image, int instrument, int words) {
  const std::size_t at = 20 + (instrument - 1) * 30 + 22;
  image[at] = static_cast<std::uint8_t>(words >> 8);
  image[at + 1] = static_cast<std::uint8_t>(words);
}

TEST(ModuleImage, RequiredSizeCountsEveryPatternTheOrderListNamesAndEverySample) {
  std::vector<std::uint8_t> image = header();
  // An order list of zeros still names pattern 0, so one pattern is counted.
  EXPECT_EQ(music::required_module_size(image), kModuleHeaderBytes + kPatternBytes);
  image[kOrders + 1] = 1;
  image[kOrders + 100] = 5;  // past the song's length, still counted
  set_sample_words(image, 1, 10);
  // 0x1234 needs both length bytes, so swapped bytes would give another size: 4660 words are 9320
  // bytes of sample.
  set_sample_words(image, 31, 0x1234);
  // The highest pattern named is 5, which makes six patterns, 0 to 5, although 2 to 4 are not in
  // the list.
  EXPECT_EQ(music::required_module_size(image),
            kModuleHeaderBytes + 6 * kPatternBytes + 2 * 10 + 2 * 0x1234);
  // An image shorter than a header asks for a header's size, whatever its bytes hold.
  EXPECT_EQ(music::required_module_size(std::vector<std::uint8_t>(100, 0xFF)), kModuleHeaderBytes);
}

TEST(ModuleImage, StrippingVolumeSlidesKeepsTheOtherEffectsAndTheInstrument) {
  std::vector<std::uint8_t> image = header();
  image[kOrders] = 0;
  image[kOrders + 1] = 1;  // two patterns, only the first held whole
  image.resize(kModuleHeaderBytes + kPatternBytes + 16, 0);
  // `at` is the start of a four-byte note. Byte 2 holds instrument bits in its high half and the
  // effect in its low half, byte 3 the parameter: 0x1A becomes 0x10, losing effect A but keeping
  // the instrument bits.
  struct Note {
    std::size_t at;
    std::uint8_t effect, parameter, effect_after, parameter_after;
  };
  const Note notes[] = {
      {kModuleHeaderBytes, 0x1A, 0x05, 0x10, 0x00},       // volume slide
      {kModuleHeaderBytes + 4, 0x05, 0x12, 0x03, 0x00},   // portamento + slide
      {kModuleHeaderBytes + 8, 0xF6, 0x34, 0xF4, 0x00},   // vibrato + slide
      {kModuleHeaderBytes + 12, 0x0C, 0x40, 0x0C, 0x40},  // set volume stays
      {kModuleHeaderBytes + 1020, 0x0A, 0x01, 0x00, 0x00},
      {kModuleHeaderBytes + kPatternBytes, 0x0A, 0x01, 0x0A, 0x01},  // not held whole
  };
  for (const Note& n : notes) {
    image[n.at + 2] = n.effect;
    image[n.at + 3] = n.parameter;
  }
  music::strip_volume_slides(image);
  for (const Note& n : notes) {
    SCOPED_TRACE(n.at);
    EXPECT_EQ(image[n.at + 2], n.effect_after);
    EXPECT_EQ(image[n.at + 3], n.parameter_after);
  }
}

// One byte set in an otherwise valid header, and whether the result still counts as a module
// header.
struct HeaderCase {
  const char* what;
  std::size_t at;
  std::uint8_t value;
  bool module;
};

TEST(ModuleImage, AHeaderIsAModuleHeaderWhenItsFieldsAreInTheirRanges) {
  constexpr std::size_t kSongLength = 20 + 31 * 30;
  // Start of record 31, at 20 + 900 = 920; checking it as well as the first shows that the check
  // reaches the end of the table.
  constexpr std::size_t kLastInstrument = 20 + 30 * 30;
  const HeaderCase cases[] = {
      {"as it is", 0, 0, true},
      {"finetune 15", 20 + 24, 0x0F, true},
      {"finetune out of range", 20 + 24, 0x10, false},
      {"the last instrument's finetune", kLastInstrument + 24, 0x61, false},
      {"volume 64", 20 + 25, 64, true},
      {"volume 65", kLastInstrument + 25, 65, false},
      {"song length 128", kSongLength, 128, true},
      {"song length 0", kSongLength, 0, false},
      {"song length 129", kSongLength, 129, false},
      {"any signature", music::kSignatureOffset, 'A', true},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> image = header();
    // An all-zero header has song length 0 and would be refused, so it is made valid before the
    // case's byte goes in, which may overwrite it.
    image[kSongLength] = 1;
    image[c.at] = c.value;
    EXPECT_EQ(music::looks_like_module_header(image), c.module);
  }
  std::vector<std::uint8_t> cut = header();
  cut[kSongLength] = 1;
  // One byte short of a header is refused even though the fields are in range.
  cut.pop_back();
  EXPECT_FALSE(music::looks_like_module_header(cut));
}

TEST(ModuleImage, EveryImageIsPresentedWithThePlainFourChannelSignature) {
  for (const char* tag : {"M.K.", "ABCD", "8CHN", "FLT4"}) {
    SCOPED_TRACE(tag);
    std::vector<std::uint8_t> image = header();
    // The filler after the header would show a write beyond the signature.
    image.resize(kModuleHeaderBytes + 10, 0x55);
    std::copy_n(tag, 4, image.begin() + music::kSignatureOffset);
    std::vector<std::uint8_t> expected = image;
    std::copy_n("M.K.", 4, expected.begin() + music::kSignatureOffset);
    music::present_as_four_channel_module(image);
    EXPECT_EQ(image, expected);
  }
  // Cut in the middle of the signature: there is no room for all four bytes, so the image must
  // stay as it was.
  std::vector<std::uint8_t> short_image(music::kSignatureOffset + 2, 0x55);
  music::present_as_four_channel_module(short_image);
  EXPECT_EQ(short_image, std::vector<std::uint8_t>(music::kSignatureOffset + 2, 0x55));
}

}  // namespace
