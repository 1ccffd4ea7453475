// The words of sections 5 to 7: the channel on KiteNet, its ops and rules on LarkNet, and the
// list of lamers.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "reader/document/document.h"
#include "reader/document/names.h"
#include "reader/document/page_step.h"

namespace reader {
namespace {

// Step 0 of each entry table here is the heading and the steps after it are the body in order, as
// CatalogueEntry expects. Lines are broken by hand, one text_line to a line. Where a shared name
// occurs, joined<...> splices it into the literal at compile time, so a longer name lengthens that
// line and may call for a new break. The closing pointer to section 6 is plain text and has to
// follow any renumbering of the ops and rules entries.
constexpr PageStep kEntry5_1[] = {
    text_line(joined<"5.1 ", kQuestion5_1>),
    text_line(joined<"  ", kChannel, " is a chat channel on ", kNetwork,
                     " for people who are into emulators.">),
    text_line("  We talk about new releases, help each other get them running, and swap"),
    text_line("  tips on joysticks, sound cards and video modes. It is NOT a place to"),
    text_line("  trade roms or warez of any kind, so please don't ask. The channel is up"),
    text_line("  day and night, and there are usually a few ops around to answer your"),
    text_line(joined<"  questions. There's a ", kChannel, " on ", kSecondNetwork,
                     " too: see section 6 for its ops">),
    text_line("  and its rules, read them before you join, and have fun in there, d00d!"),
};

// The banner promises seven types, and the body holds exactly seven paragraphs, so adding or
// dropping one means changing the banner too. break_page() comes after the first 19 steps, in the
// middle of the Warez Kiddie's sentence: "is all about" ends one page and "emulators and nothing
// else." opens the next. Text added above the break lengthens the first page, so the break may
// have to move with it.
constexpr PageStep kEntry5_2[] = {
    text_line("5.2 What is a lamer?"),
    text_line("  A lamer is someone who makes a chat channel a worse place to hang out."),
    text_line("  Most lamers don't mean any harm, they just haven't read this FAQ yet."),
    text_line("  Nobody is born a lamer, and anybody can stop being one the moment they"),
    text_line("  want to. Here is a quick field guide to the kinds you will meet on"),
    text_line(
        joined<"  ", kNetwork, ", so you can spot them, and more importantly, so you can make">),
    text_line("  sure that you never turn into one yourself."),
    text_line("                  ▒░ -=≡ The Seven Types of Lamer ≡=- ░▒"),
    text_line("  The Rom Beggar: joins, types \"ne1 got roms?\" and leaves before anyone"),
    text_line("  can answer. Then he does it all again ten minutes later."),
    blank_line(),
    text_line("  The Flooder: pastes the same line forty times, holds down caps lock for"),
    text_line("  good measure and thinks the whole channel is dying to read it. Nobody"),
    text_line("  is, and the flood kicker will say hi pretty soon."),
    blank_line(),
    text_line("  The Op Beggar: \"can i have ops? plz? plz? i'm kewl!\" Nope."),
    blank_line(),
    text_line("  The Warez Kiddie: asks where the newest warez are, offers to trade"),
    text_line(joined<"  games he doesn't own, and can't believe that ", kChannel, " is all about">),
    break_page(),
    text_line("  emulators and nothing else."),
    blank_line(),
    text_line("  The Know-It-All: has never run an emulator, but explains to everyone"),
    text_line("  how they all work, why every emulator author is doing it wrong, and"),
    text_line("  how his own emulator (coming soon, honest!) will beat them all."),
    blank_line(),
    text_line("  The Idler: sits in the channel for weeks and only ever says \"hi\"."),
    blank_line(),
    text_line("  The Nick Hopper: changes nick every five minutes, each one sillier."),
    blank_line(),
    text_line("  If you saw yourself in this list, don't worry: just read the rules!"),
};

// Steps 1 to 6 are one drawing, six rows of block characters that line up only through their exact
// spacing, so no row can be trimmed or re-wrapped alone. kPictures refers to these rows by index:
// a step put in before them, or a row added or removed, needs its first step or step count changed
// as well.
constexpr PageStep kEntry5_3[] = {
    text_line("5.3 Is it lame asking for roms?"),
    text_line("  ████        ████   ██████████████   ▄█████████████   ████   ████   ████"),
    text_line("  ▀████▄    ▄████▀   ████             ████             ████   ████   ████"),
    text_line("    ▀████▄▄████▀     ████▄▄▄▄▄▄▄      ▀████▄▄▄▄▄▄▄▄    ████   ████   ████"),
    text_line("      ████████       ████▀▀▀▀▀▀▀       ▀▀▀▀▀▀▀▀████▄   ████   ████   ████"),
    text_line("      ████████       ████                       ████   ▀▀▀▀   ▀▀▀▀   ▀▀▀▀"),
    text_line("      ████████       ██████████████   █████████████▀   ▄▄▄▄   ▄▄▄▄   ▄▄▄▄"),
};

// The answer to 5.3 is its picture: block letters under the question.
constexpr EntryPicture kPictures[] = {
    {5, 3, 1, 6, "YES!!!", ""},
};

// No shared name occurs in this text, so plain literals do. The answer goes by rising penalty: a
// request, a kick, then a ban.
constexpr PageStep kEntry5_4[] = {
    text_line("5.4 What happens if I am too lame?"),
    text_line("  First an op asks you nicely to stop. Keep at it and you get kicked; come"),
    text_line("  back and do it all again, and you get banned. Simple as that."),
};

// The heading is put together from a typed "5.5 " and the shared question, so the number stands
// both here and in the kEntries row; renumbering has to change both.
constexpr PageStep kEntry5_5[] = {
    text_line(joined<"5.5 ", kQuestion5_5>),
    text_line("  Most likely you asked for roms, flooded, or were just plain lame. Msg an"),
    text_line(
        joined<"  op on ", kNetwork, ", say sorry nicely, and you might get a second chance.">),
};

// "See 7.1" is plain text that nothing checks. It leads to the first lamer in kEntry7_1, whose
// week of begging and flood are told there at length, so the two accounts have to stay in
// agreement.
constexpr PageStep kEntry5_6[] = {
    text_line(joined<"5.6 ", kQuestion5_6>),
    text_line("  Our worst lamer ever: a week of begging for roms, then a flood. See 7.1."),
};

// The "it" of the answer has its noun only in the question above, so a reworded kQuestion5_7 has
// to keep the answer making sense.
constexpr PageStep kEntry5_7[] = {
    text_line(joined<"5.7 ", kQuestion5_7>),
    text_line("  Still under construction, d00d: it will link to all the emulators soon."),
};

// The names stand four to a row, centred by leading spaces, and the last row has two, so two more
// fit before a new row is needed. place_row18() stands directly before the closing ornament, as it
// does in kEntry6_2; keep the two together and last.
constexpr PageStep kEntry6_1[] = {
    text_line("6.1 List of Channel Ops"),
    text_line(joined<"                         -=≡ The ", kChannel, " Ops ≡=-">),
    blank_line(),
    text_line(joined<"        ", kAuthor, " -=- Pixelmonk -=- Brightwing -=- Quasar_">),
    text_line("        Dunemoth -=- Hexling -=- Orbit8 -=- Mossback"),
    text_line("        Rillith\t-=- Tamsk -=- Snowcone -=- Kestrel_"),
    text_line("        Vextra -=- Clockwork_ -=- Wobbla -=- Jaxby"),
    text_line("        Nimbus9 -=- Bytewren -=- Glowpop -=- Umbra_"),
    text_line("        Zedrik -=- Marlo_"),
    place_row18(),
    text_line("     ─═─═─═─═─═─═─═─═─═≡■░▒▓ Respect The Ops ▓▒░■≡═─═─═─═─═─═─═─═─═─"),
};

// Each rule opens with the º mark after two spaces, and its further lines are indented by four so
// that they stand under the rule's first word. Four rules come before break_page() and the fifth
// after it. The break falls between two rules and takes the place of the blank line that parts the
// others.
constexpr PageStep kEntry6_2[] = {
    text_line("6.2 Rules for Users to Follow"),
    blank_line(),
    text_line("  º No asking for roms, and no offering them either: not in the channel,"),
    text_line(joined<"    not in private messages, not anywhere on ", kSecondNetwork, ".">),
    blank_line(),
    text_line("  º No warez talk of any kind. Emulators yes, pirated programs no, and"),
    text_line("    anyone trading warez gets banned on sight."),
    blank_line(),
    text_line("  º Be nice to everybody, newbies included. We all started somewhere, so"),
    text_line("    answer questions kindly or let someone else answer them."),
    blank_line(),
    text_line("  º No flooding, no colour spam, no saying the same line over and over:"),
    text_line("    one line says it just as well as twenty. And don't beg for ops, they"),
    text_line("    go to regulars who help out, not to the people who ask for them."),
    break_page(),
    text_line("  º Have fun, and listen to the ops: when they ask you to stop, stop."),
    blank_line(),
    text_line(joined<"                                    -= The ", kChannel, " Ops =-">),
    place_row18(),
    text_line("     ░▒▓─═─═─═─═─═─═─═─═─═─═─═≡««« Enjoy! »»»≡═─═─═─═─═─═─═─═─═─═─═─▓▒░"),
};

// The order carries meaning, since the introduction says the worst come first: a new lamer goes in
// by rank, not at the end. Blank lines part the lamers except where break_page() does so, after
// the fourth. The date line is a composite_line, which gets its label and kDocumentDate as two
// arguments instead of one joined text.
constexpr PageStep kEntry7_1[] = {
    text_line("7.1 List of Lamers to Look out for!"),
    text_line(
        joined<"  These are the lamers who have made life hard for everyone in ", kChannel, ".">),
    text_line("  If one of them shows up, don't feed him: don't answer his rom requests,"),
    text_line("  don't argue, and don't flood him back. Just let an op know and carry on"),
    text_line("  with your chat. Most of them get a second chance once they behave, but"),
    text_line("  not the first one. Here they are, the worst first:"),
    blank_line(),
    text_line(joined<"  ", kBannedUser,
                     ": asked for roms in every line he typed for a whole week, then">),
    text_line("  flooded the channel when nobody would send him any. Banned for good,"),
    text_line("  and every new nick he tries gets banned on sight too."),
    blank_line(),
    text_line("  CaptainCapsLock: can't find the key that turns capitals off, so every"),
    text_line("  line he types comes out in CAPS. LOUDLY."),
    blank_line(),
    text_line("  TurboToaster: asks \"is it out yet?\" about emulators nobody is writing."),
    blank_line(),
    text_line("  ShinyPenguin7: offers to \"trade\" games for ops. He has tried 312 times"),
    text_line("  so far, and the answer is still no."),
    break_page(),
    text_line("  xXGamezXx: joins, asks for every rom ever made, and leaves. Comes back"),
    text_line("  under a new nick an hour later and asks again."),
    blank_line(),
    text_line("  Blorptastic: sends everybody in the channel the same ad for his \"ultra"),
    text_line("  mega rom page\" in private messages. Banned on both networks."),
    composite_line("  This list is as of ", kDocumentDate),
    text_line("  New lamers get added all the time, so look out for the next version!"),
};

// The three offences named here are those of the Rom Beggar, the Flooder and the Op Beggar in 5.2.
constexpr PageStep kEntry7_2[] = {
    text_line("7.2 Want to be added to the list?"),
    text_line("  Easy! Ask for roms, flood the channel or beg for ops, and you'll be on"),
    text_line("  it in no time. Or be kewl instead, which is a lot more fun. Your call."),
};

// An entry is handed out only if it has a row here; a table without one stays unseen. The numbers
// are typed apart from those in the heading texts, and nothing compares the two. Each array turns
// into a span that takes its length from the array, so steps can be added without updating a
// count. The spans point at the tables above, which last as long as the program.
constexpr CatalogueEntry kEntries[] = {
    {5, 1, kEntry5_1}, {5, 2, kEntry5_2}, {5, 3, kEntry5_3}, {5, 4, kEntry5_4},
    {5, 5, kEntry5_5}, {5, 6, kEntry5_6}, {5, 7, kEntry5_7}, {6, 1, kEntry6_1},
    {6, 2, kEntry6_2}, {7, 1, kEntry7_1}, {7, 2, kEntry7_2},
};

}  // namespace

// The span covers all eleven rows of kEntries and copies nothing; callers may keep it, as the
// table is constant and static.
std::span<const CatalogueEntry> entries_sections_5_to_7() { return kEntries; }

// Only kPictures is returned, so a picture on an entry kept in another source file would need its
// row there too. Its one row, {5, 3, 1, 6}, reads as entry 5.3, starting at step 1 for 6 steps:
// steps 1 to 6, which is all of kEntry5_3 but the heading.
std::span<const EntryPicture> entry_pictures() { return kPictures; }

}  // namespace reader
