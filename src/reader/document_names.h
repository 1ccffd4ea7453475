// The invented names the document speaks of, and the content titles built from them.
#pragma once

#include <string_view>

namespace reader {

// Everyone and everything named in the document is made up.
inline constexpr std::string_view kAuthor = "Korvex";
inline constexpr std::string_view kChannel = "#EmuDen";
inline constexpr std::string_view kNetwork = "KiteNet";
inline constexpr std::string_view kSecondNetwork = "LarkNet";
inline constexpr std::string_view kBannedUser = "ModemLord";

inline constexpr std::string_view kDocumentDate = "03/20/97";
inline constexpr std::string_view kVersion = "2.05";

// Main-menu titles of sections 5 to 7.
inline constexpr std::string_view kMainTitle5 = "#EmuDen @KiteNet";
inline constexpr std::string_view kMainTitle6 = "#EmuDen @LarkNet";
inline constexpr std::string_view kMainTitle7 = "Korvex's list of Lamers";

// Section-5 questions whose wording is ours; the entry headings are "5.n " + the question.
inline constexpr std::string_view kQuestion5_1 = "What is #EmuDen @KiteNet?";
inline constexpr std::string_view kQuestion5_5 = "Why am I banned on #EmuDen?";
inline constexpr std::string_view kQuestion5_6 = "Who is ModemLord, and why is he banned for good?";
inline constexpr std::string_view kQuestion5_7 = "Where's #EmuDen's official page?";

// The title screen's credit line (line 8, after 49 spaces).
inline constexpr std::string_view kTitleCredit = "Korvex of #EmuDen @KiteNet";

static_assert(kMainTitle5.size() == 16 && kMainTitle6.size() == 16 && kMainTitle7.size() == 23);
static_assert(kQuestion5_1.size() == 25 && kQuestion5_5.size() == 27);
static_assert(kQuestion5_6.size() == 48 && kQuestion5_7.size() == 32);
static_assert(kTitleCredit.size() == 26);

}  // namespace reader
