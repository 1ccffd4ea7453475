/*
 * Turns bytes into Unicode characters and back. The decoder keeps its state between calls: a lead
 * byte sets how many continuation bytes must follow and the range allowed for the next one, and
 * each continuation byte then adds six bits. The encoder keeps no state.
 */
#include "console/utf8.h"

namespace console {

Utf8Decoder::Status Utf8Decoder::feed(std::uint8_t byte) {
  if (needed_ != 0) {
    // The lead byte narrows this range, so a bad second byte is refused at once: E0 80 is cut at
    // the 80, which, fed again, is bad on its own.
    if (byte < low_ || byte > high_) {
      needed_ = 0;
      return Status::kCut;
    }
    // E2 82 AC builds 0x2, then 0x82, then 0x20AC.
    value_ = (value_ << 6) | (byte & 0x3F);
    // A narrowed range holds for the second byte only; later ones may be anything from 80 to BF.
    low_ = 0x80;
    high_ = 0xBF;
    return --needed_ == 0 ? Status::kCharacter : Status::kPending;
  }
  if (byte < 0x80) {
    value_ = byte;
    return Status::kCharacter;
  }
  low_ = 0x80;
  high_ = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    needed_ = 1;
    value_ = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    needed_ = 2;
    value_ = byte & 0x0F;
    if (byte == 0xE0) low_ = 0xA0;   // below U+0800: overlong
    if (byte == 0xED) high_ = 0x9F;  // U+D800 to U+DFFF: surrogates
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    needed_ = 3;
    value_ = byte & 0x07;
    if (byte == 0xF0) low_ = 0x90;   // below U+10000: overlong
    if (byte == 0xF4) high_ = 0x8F;  // above U+10FFFF
  } else {
    return Status::kBad;  // a continuation byte, C0 and C1 (always overlong), F5 to FF
  }
  return Status::kPending;
}

bool Utf8Decoder::cut() {
  const bool was_pending = needed_ != 0;
  needed_ = 0;
  return was_pending;
}

// Does not check `ch`: a surrogate would be encoded as three bytes, which the decoder here
// refuses.
void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

}  // namespace console
