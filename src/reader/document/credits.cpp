// The words of the credits page: the people thanked, the reader's coder in light red, and the
// author's signature.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "reader/document/document.h"
#include "reader/document/names.h"
#include "reader/document/page_step.h"

namespace reader {
namespace {

// These are indices into the 16-colour text palette, where adding 8 selects the bright half: 12 is
// 8 + 4, bright red, and 15 is 8 + 7, bright white.
constexpr std::uint8_t kLightRed = 12;
constexpr std::uint8_t kWhite = 15;

// The steps are kept in reading order: 18 stand before the page break and 24 after it, two of
// those being colour changes. The colour changes come as a pair around the two lines about the
// coder; without the second one, no step here would ask for white again for the closing lines. The
// last step passes the date apart from the signature instead of joining the two, as 7.1 does with
// its own date.
constexpr PageStep kCredits[] = {
    text_line("8.1 Thanx to...."),
    text_line("  This FAQ would never have been finished without the help of a lot"),
    text_line("  of kewl people. Big thanx go out to every one of them, in no"),
    text_line("  special order at all:"),
    blank_line(),
    text_line("  Pixelmonk: for proofreading every version of this FAQ and finding"),
    text_line("  all my typos, even the ones I swore weren't there."),
    blank_line(),
    text_line(joined<"  Brightwing: for keeping ", kChannel, " running while I was away.">),
    blank_line(),
    text_line("  Quasar_: for the info on console copiers, and for lending me his"),
    text_line("  old copier manuals."),
    blank_line(),
    text_line("  Dunemoth: for explaining the rom formats to me, twice, until I"),
    text_line("  finally got it."),
    blank_line(),
    text_line("  Hexling: for trying out the emulators of section 4 on more"),
    text_line("  machines than I knew existed."),
    break_page(),
    text_line("  Orbit8: for the kewl ascii art in section 8."),
    blank_line(),
    text_line(joined<"  Mossback: for starting ", kChannel, " on ", kSecondNetwork,
                     ", and for all the ops">),
    text_line("  there who keep it lamer-free."),
    blank_line(),
    text_line("  Rillith: for answering newbie questions all day long, so that I"),
    text_line("  didn't have to."),
    blank_line(),
    text_line("  Tamsk: for the tune that plays while you read."),
    blank_line(),
    text_line("  Snowcone: for the pizza. Lots and lots of pizza."),
    blank_line(),
    text_line("  Kestrel_: for hunting down the emulator versions and checking"),
    text_line("  every single one of them."),
    blank_line(),
    color_change(kLightRed),
    text_line("  Spindrift: for coding this reader program, and for putting up with"),
    text_line("  my \"just one more change\" mails for weeks."),
    color_change(kWhite),
    blank_line(),
    text_line(joined<"  And thanx to everyone in ", kChannel, " on ", kNetwork, " and ",
                     kSecondNetwork, "!">),
    blank_line(),
    text_line("  See you in the channel, and stay kewl!"),
    composite_line(joined<"  ", kAuthor, ", ">, kDocumentDate),
};

}  // namespace

// The array has static storage, so the span stays valid for the whole run, and it takes its length
// from the array: a line added above needs no count changed.
std::span<const PageStep> credits_steps() { return kCredits; }

}  // namespace reader
