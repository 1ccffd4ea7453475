// UTF-8 both ways: a strict decoder that takes one byte at a time, and the encoder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. Bad input follows one
// rule: a byte that can neither start nor continue a character is bad on its own, and a
// character cut short by a byte that cannot continue it is bad as far as it went, without that
// byte, which then starts afresh. So a bad piece never swallows a good character after it.
class Utf8Decoder {
 public:
  enum class Status {
    kCharacter,  // the byte completed `character()`
    kPending,    // the byte was taken; the character needs more
    kBad,        // the byte is bad on its own, and dropped
    kCut,        // the character under way is bad; the byte was not taken: feed it again
  };

  Status feed(std::uint8_t byte);
  // The character the last kCharacter completed.
  char32_t character() const { return value_; }
  // True in the middle of a character.
  bool pending() const { return needed_ != 0; }
  // Gives up a character under way (the input ended, or was cut by something else); true when
  // there was one, which is then a bad piece.
  bool cut();

 private:
  int needed_ = 0;  // continuation bytes still to come
  char32_t value_ = 0;
  // The range the next continuation byte must be in; narrower than 80-BF only for the second
  // byte after E0, ED, F0 and F4.
  std::uint8_t low_ = 0x80, high_ = 0xBF;
};

// Decodes the whole of `text`, calling `each` with every character in order, and with nullopt
// for every bad piece (a character cut short by the end of the text among them).
template <typename Each>
void decode_utf8(std::string_view text, Each&& each) {
  Utf8Decoder decoder;
  for (std::size_t at = 0; at < text.size();) {
    switch (decoder.feed(static_cast<std::uint8_t>(text[at]))) {
      case Utf8Decoder::Status::kCharacter:
        each(std::optional<char32_t>(decoder.character()));
        break;
      case Utf8Decoder::Status::kPending: break;
      case Utf8Decoder::Status::kBad: each(std::optional<char32_t>()); break;
      case Utf8Decoder::Status::kCut: each(std::optional<char32_t>()); continue;  // the byte again
    }
    ++at;
  }
  if (decoder.cut()) each(std::optional<char32_t>());
}

// Appends the UTF-8 form of a Unicode character.
void append_utf8(std::string& out, char32_t ch);

}  // namespace console
