// The invented names the document speaks of, and the texts built from them at compile time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace reader {

// A text fixed at compile time that can stand as a template argument, so texts that hold a name
// can be joined from it (`joined<"  ", kChannel, " is ...">`) and stay constant data.
template <std::size_t N>
struct FixedText {
  char chars[N]{};
  constexpr FixedText() = default;
  constexpr FixedText(const char (&text)[N]) { std::copy_n(text, N, chars); }
  constexpr std::size_t size() const { return N - 1; }
  constexpr operator std::string_view() const { return {chars, N - 1}; }
  friend constexpr bool operator==(std::string_view text, const FixedText& fixed) {
    return text == std::string_view(fixed);
  }
};

// The parts one after another, as a FixedText that can be joined again.
template <FixedText... Parts>
inline constexpr auto kJoined = [] {
  FixedText<(Parts.size() + ... + 0) + 1> out;
  std::size_t at = 0;
  ((std::copy_n(Parts.chars, Parts.size(), out.chars + at), at += Parts.size()), ...);
  return out;
}();

// The parts one after another, in storage that lasts for the whole run.
template <FixedText... Parts>
inline constexpr std::string_view joined = kJoined<Parts...>;

// Everyone and everything named in the document is made up.
inline constexpr FixedText kAuthor = "Korvex";
inline constexpr FixedText kChannel = "#EmuDen";
inline constexpr FixedText kNetwork = "KiteNet";
inline constexpr FixedText kSecondNetwork = "LarkNet";
inline constexpr FixedText kBannedUser = "ModemLord";

inline constexpr FixedText kDocumentDate = "03/20/97";

// Main-menu titles of sections 5 to 7.
inline constexpr std::string_view kMainTitle5 = joined<kChannel, " @", kNetwork>;
inline constexpr std::string_view kMainTitle6 = joined<kChannel, " @", kSecondNetwork>;
inline constexpr std::string_view kMainTitle7 = joined<kAuthor, "'s list of Lamers">;

// Section-5 questions whose wording is ours; the entry headings are "5.n " + the question.
inline constexpr auto kQuestion5_1 = kJoined<"What is ", kChannel, " @", kNetwork, "?">;
inline constexpr auto kQuestion5_5 = kJoined<"Why am I banned on ", kChannel, "?">;
inline constexpr auto kQuestion5_6 =
    kJoined<"Who is ", kBannedUser, ", and why is he banned for good?">;
inline constexpr auto kQuestion5_7 = kJoined<"Where's ", kChannel, "'s official page?">;

// The title screen's credit line (line 8, after 49 spaces).
inline constexpr std::string_view kTitleCredit = joined<kAuthor, " of ", kChannel, " @", kNetwork>;

static_assert(kMainTitle5.size() == 16 && kMainTitle6.size() == 16 && kMainTitle7.size() == 23);
static_assert(kQuestion5_1.size() == 25 && kQuestion5_5.size() == 27);
static_assert(kQuestion5_6.size() == 48 && kQuestion5_7.size() == 32);
static_assert(kTitleCredit.size() == 26);

}  // namespace reader
