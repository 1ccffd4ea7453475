// The words of sections 1 to 4: emulators in general, console copiers, rom formats, emulators.
#include <span>

#include "reader/document/document.h"
#include "reader/document/names.h"
#include "reader/document/page_step.h"

namespace reader {
namespace {

// Section 1: Emulators in General.

constexpr PageStep kEntry1_1[] = {
    text_line("1.1 What is an emulator?"),
    text_line("  An emulator is a program that makes one computer act like another. A"),
    text_line("  console emulator turns your PC into a NES, a SNES, a Genesis or a"),
    text_line("  GameBoy: it pretends to be the console's CPU, video chip, sound chip"),
    text_line("  and joypads, so a game made for that console runs on your PC. It is"),
    text_line("  like having the console on your desk, minus the console. Kewl, huh?"),
    text_line("  You still need the game itself, as a rom image (see 1.4)."),
};

// The line breaks are simply the boundaries between steps, and the two-space indent is typed into
// each string. A sentence that grows therefore has to be re-broken by hand over the lines that
// follow it.
constexpr PageStep kEntry1_2[] = {
    text_line("1.2 How do they work?"),
    text_line("  The emulator reads the game's code one instruction at a time and does"),
    text_line("  what the real CPU would do: a 6502 for the NES, a 65816 for the SNES,"),
    text_line("  a 68000 for the Genesis, a Z80 for the Master System. It also draws the"),
    text_line("  picture the way the video chip would, and makes the sound. That eats"),
    text_line("  speed: a 486 is fine for 8-bit games, 16-bit ones want a fast Pentium."),
};

// The heading holds "1.3" as plain text, while the row {1, 3, kEntry1_3} at the end of the file
// holds the numbers that find_entry() compares. Nothing ties the two together, so renumbering an
// entry means changing both.
constexpr PageStep kEntry1_3[] = {
    text_line("1.3 Are all emulators free?"),
    text_line("  Most are freeware, written by hobbyists in their spare time for the fun"),
    text_line("  of it. Some are shareware: you may try them, and if you like them you"),
    text_line("  send the author a few bucks and get a registered version with extras,"),
    text_line("  like sound or saved games. Pay for the shareware you keep using, it is"),
    text_line("  what keeps the authors coding, and never pass round a registered copy."),
};

// Entry 1.1 sends the reader here with "see 1.4", and the last line sends him on to section 3.
// Such references are only words in a string: when an entry moves, search the other tables for its
// old number, since the compiler will not notice.
constexpr PageStep kEntry1_4[] = {
    text_line("1.4 What is a rom?"),
    text_line("  A rom (or rom image) is a file holding a copy of the data in a game"),
    text_line("  cartridge's read-only memory chips, the ROMs. The emulator loads the"),
    text_line("  file and runs it as if the cartridge were plugged into the console."),
    text_line("  Many rom files also carry a small header that tells the emulator how"),
    text_line("  the cartridge is wired; section 3 explains the formats."),
};

// The line with kChannel is assembled at compile time, as template arguments have to be constants.
// Its fixed parts are 36 and 30 characters, so it is 66 characters long plus the channel's name; a
// longer name makes this line longer and leaves its neighbours alone. The entry also refers to
// section 2, 1.6 and 5.3 by number.
constexpr PageStep kEntry1_5[] = {
    text_line("1.5 How do I get these roms?"),
    text_line("  The honest way is to make them yourself from cartridges you own, with"),
    text_line("  a console copier (see section 2) or a home-built cartridge reader on"),
    text_line("  your PC's parallel port. That is called dumping a cartridge."),
    text_line("  There are also homebrew games and public domain demos, written by"),
    text_line("  hobbyists for these consoles and given away by their authors; they are"),
    text_line("  a fine way to try out an emulator."),
    text_line(
        joined<"  Do NOT ask for commercial roms on ", kChannel, ": trading games you do not own">),
    text_line("  is piracy, and we do not help with it (see 1.6 and 5.3)."),
};

// Entry 1.5 relies on this one for the legal side, so the two have to agree on what is allowed.
// The quotes around the 24-hour note are escaped: each \" is two characters in the source but one
// in the text, which matters when lines are compared by eye for length.
constexpr PageStep kEntry1_6[] = {
    text_line("1.6 Are Emulators Legal?"),
    text_line("  Yes. An emulator is a program like any other, and writing or using one"),
    text_line("  is legal, as long as it holds no code copied from the console maker,"),
    text_line("  such as a copyrighted BIOS. Roms are another story. The games belong"),
    text_line("  to the companies that made them, so copying or trading games you do"),
    text_line("  not own is illegal, full stop, whatever a \"delete it in 24 hours\" note"),
    text_line("  says. A backup of a cartridge you own is a grey area: some countries"),
    text_line("  allow a personal backup copy, others do not, so check the law where you"),
    text_line("  live. We are not lawyers, d00d, and this is not legal advice. Play fair"),
    text_line("  and buy the games you enjoy: that keeps the game makers in business."),
};

// The piece after kChannel starts with the apostrophe, so the possessive sits directly against the
// name. With 48 characters before the name and 17 after it, the line is 65 long plus the name. The
// text says the channel's page is not up yet, as 5.7 does; when that changes, both entries need
// new words.
constexpr PageStep kEntry1_7[] = {
    text_line("1.7 Where can I get these emulators?"),
    text_line("  Straight from their authors: most emulator authors keep a home page"),
    text_line(
        joined<"  where each new version comes out first. Until ", kChannel, "'s own page is up">),
    text_line("  (see 5.7), ask in the channel where the latest versions can be found."),
};

// Section 2: Console Copiers.

constexpr PageStep kEntry2_1[] = {
    text_line("2.1 What is a console copier?"),
    text_line("  A console copier is a gadget that plugs into a console and sits between"),
    text_line("  it and the cartridge. It has its own RAM, most often a floppy drive and"),
    text_line("  a link to a PC. It reads the ROMs of a cartridge into a file (a rom),"),
    text_line("  and it can play such a file on the real console from its own memory."),
};

// Entry 1.5 points to section 2 as a whole and not to one of its entries, so the entries here can
// change order among themselves without touching 1.5. Moving the whole section to another number
// cannot.
constexpr PageStep kEntry2_2[] = {
    text_line("2.2 How can I get one?"),
    text_line("  Copiers were mostly made in Hong Kong and Taiwan and sold by mail order"),
    text_line("  from ads in the back of game magazines. Most were used for piracy, so"),
    text_line("  many countries stopped their sale, and they are getting hard to find."),
    text_line("  Used ones still turn up at computer fairs and in the classified ads."),
};

// The shortest table of sections 1 to 4: the heading and a single body line. The heading still has
// to come first, as in every table. A table cannot shrink to nothing, because an array whose
// length is taken from its initializer needs at least one element.
constexpr PageStep kEntry2_3[] = {
    text_line("2.3 Are they affordable?"),
    text_line("   Not really: even a used one costs $150 to $400, depending on its RAM."),
};

// The 512 bytes given here are the same figure that 3.2, 3.3 and 3.4 give for a copier header,
// while 3.5 says its format has none. A change to one of these texts should be checked against the
// others.
constexpr PageStep kEntry2_4[] = {
    text_line("2.4 Can I run a Console Copier Rom on an emulator?"),
    text_line("  Yes. Most emulators load copier files as they are and skip the 512-byte"),
    text_line("  copier header by themselves; section 3 describes the formats."),
};

// Section 3: Formats of Different Emulator Roms.

constexpr PageStep kEntry3_1[] = {
    text_line("3.1 NES Roms"),
    text_line("  NES roms use the iNES format, extension .NES. The file starts with a"),
    text_line("  16-byte header: the letters \"NES\" and byte 1Ah, the number of 16 KB"),
    text_line("  PRG-ROM (program) banks, the number of 8 KB CHR-ROM (graphics) banks"),
    text_line("  and two flag bytes; the last 8 bytes should be zero. The flags give the"),
    text_line("  mirroring (horizontal or vertical), battery-backed RAM, a 512-byte"),
    text_line("  trainer, four-screen VRAM and the mapper number, its low 4 bits in byte"),
    text_line("  6 and its high 4 bits in byte 7. The mapper is the bank-switching chip"),
    text_line("  on the cart: 0 is none, 1 is the MMC1, 2 UNROM, 3 CNROM, 4 the MMC3."),
    text_line("  After the header (and the trainer, if any) come the PRG banks, then the"),
    text_line("  CHR banks. A wrong mapper or mirroring bit means a garbled screen."),
};

// The offset 7FF0h counts from the start of the cartridge image and lies in the second 16 KB page,
// at 3FF0h within it. In a dump with the extra 512-byte (200h) header, the same letters stand at
// 7FF0h + 200h = 81F0h in the file.
constexpr PageStep kEntry3_2[] = {
    text_line("3.2 Sega Master System and Game Gear Roms"),
    text_line("  Master System roms end in .SMS and Game Gear roms in .GG. Both are plain"),
    text_line("  images of the cartridge ROM in 16 KB pages, most with \"TMR SEGA\" at"),
    text_line("  7FF0h. A few old dumps carry an extra 512-byte copier header in front."),
};

// Both title offsets leave out the copier header, as the text says. Counted from the start of the
// file they are 200h higher: 7FC0h becomes 81C0h for LoROM and FFC0h becomes 101C0h for HiROM.
// Keep the words "counted after the copier header" with the numbers, which would be off by 512
// without them.
constexpr PageStep kEntry3_3[] = {
    text_line("3.3 SNES Roms"),
    text_line("  SNES roms come as .SMC, .SWC or .FIG, named after the copiers that made"),
    text_line("  them. Each is the cartridge image behind a 512-byte copier header that"),
    text_line("  gives the size in 8 KB blocks and a few flags. A cart is either LoROM,"),
    text_line("  its ROM seen in 32 KB pieces in the upper half of each bank, or HiROM,"),
    text_line("  in whole 64 KB banks. The game's own header, with its 21-letter title,"),
    text_line("  sits at 7FC0h in a LoROM image and at FFC0h in a HiROM one, counted"),
    text_line("  after the copier header. Big games may be split over several files."),
};

// The last line says "once it is plain" for a reason. In the interleaved form the odd bytes 101h
// and 103h go to the first half of the block and the even bytes 100h and 102h to the second half.
// After the 200h-byte header, "EA" then stands at 280h and "SG" at 2280h, so the whole word can be
// found at 100h only after conversion.
constexpr PageStep kEntry3_4[] = {
    text_line("3.4 Genesis Roms"),
    text_line("  Genesis roms come as .BIN or .SMD. A .BIN is the plain cartridge image,"),
    text_line("  byte for byte. A .SMD, the copier format, has a 512-byte header and then"),
    text_line("  the game in interleaved 16 KB blocks: each block holds the odd bytes of"),
    text_line("  its 16 KB in its first 8 KB and the even bytes in its second 8 KB."),
    text_line("  Emulators read both, and tools turn one into the other. Once it is"),
    text_line("  plain .BIN, a good image has the word \"SEGA\" at offset 100h."),
};

// The range includes both of its ends: 014Fh - 0100h + 1 is 50h, a header of 80 bytes. As there is
// no copier header in front, these offsets are file offsets too, unlike those in 3.3.
constexpr PageStep kEntry3_5[] = {
    text_line("3.5 Gameboy Roms"),
    text_line("  GameBoy roms (.GB) are plain cartridge images, no copier header. The"),
    text_line("  cart's header, at 0100h-014Fh, holds the title, MBC type and checksums."),
};

// Section 4: Different Emulators.

constexpr PageStep kEntry4_1[] = {
    text_line("4.1 PlayStation, Saturn, and Nintendo 64 Emulators"),
    text_line("  Sorry d00d, there are none that play games yet. These machines have"),
    text_line("  fast 32-bit and 64-bit CPUs plus 3D graphics chips, and a PC has to be"),
    text_line("  many times faster than a console to emulate it. The N64 came out only"),
    text_line("  last year, and next to nothing is known about its insides. A few folks"),
    text_line("  are poking at the PlayStation and the Saturn, but nothing runs a real"),
    text_line("  game. Any \"PSX emulator\" you see offered right now is a fake, often"),
    text_line("  with a virus inside. Check back in a year or two; until then, the real"),
    text_line("  console is the only way to play these games."),
};

// With 19 steps and no page break, this is the longest table of sections 1 to 4, so count the
// lines before adding another emulator. The list is aligned by the spaces typed in each string,
// which put every dash in column 21: a 10-character start such as the first row's is followed by
// 10 spaces. The closing advice depends on 3.1 for the mapper and the header.
constexpr PageStep kEntry4_2[] = {
    text_line("4.2 NES Emulators"),
    text_line("  The NES is the best emulated console around: most games run, and more"),
    text_line("  and more emulators have sound too. These are the ones we use most on"),
    text_line(
        joined<"  ", kChannel, ", with the latest versions we know of. They run under DOS unless">),
    text_line("  it says otherwise."),
    blank_line(),
    text_line("  iNES 0.7          - DOS, Windows and UNIX, sound, many mappers"),
    text_line("  Pasofami 1.1      - from Japan, good compatibility"),
    text_line("  NESA 0.5          - written in assembly, fast on a 486"),
    text_line("  LandyNES 0.3      - simple and small"),
    text_line("  TuNES 0.2         - sound and joystick support"),
    text_line("  NESPC 0.4         - an early one, still handy"),
    text_line("  FWNES 0.1         - Windows 95, from Japan"),
    text_line("  NESEm 0.2         - Windows 95, brand new"),
    blank_line(),
    text_line("  Version numbers change every few weeks, so get the newest one from its"),
    text_line("  author's page. Most of these want a VGA card and a 486 or better. If a"),
    text_line("  game will not start, the rom may use a mapper that the emulator does"),
    text_line("  not know yet, or its header may be wrong (see 3.1)."),
};

// The dashes stand in column 22, one further right than in 4.2, because the longest name with its
// version takes 18 characters after the indent and leaves just one space before its dash. A longer
// name would mean padding all eight rows again.
constexpr PageStep kEntry4_3[] = {
    text_line("4.3 SNES Emulators"),
    text_line("  The SNES is hard to emulate, but things are getting better fast. Here"),
    text_line("  are the ones worth a look:"),
    blank_line(),
    text_line("  Super Pasofami 2.0 - from Japan, runs a good number of games"),
    text_line("  VSMC 0.23          - plays copier files, no sound yet"),
    text_line("  SNES96 0.3         - new and improving quickly"),
    text_line("  SNES97 0.1         - new, one to watch"),
    text_line("  Snemul 0.6         - one of the first, slow but steady"),
    text_line("  ESNES 0.2          - UNIX and X Window"),
    text_line("  Sneqr 0.3          - small, fast, few games"),
    text_line("  SFCemu 0.1         - in assembly, first beta, fast but buggy"),
    blank_line(),
    text_line("  None of them has full sound yet, and the special chips in some carts"),
    text_line("  (the Super FX, the DSP) are not emulated at all. You need at least a"),
    text_line("  Pentium 90 to get close to full speed."),
};

// The dashes are in column 21, as in 4.2. The closing advice names the direction of the
// conversion, from the interleaved format to the plain one, and leaves the explanation to 3.4, so
// the two extensions must stay the same in both entries.
constexpr PageStep kEntry4_4[] = {
    text_line("4.4 Genesis Emulators"),
    text_line("  Genesis emulation came along last year, and the first ones run a fair"),
    text_line("  number of games already:"),
    blank_line(),
    text_line("  Genecyst 0.14     - the best so far, with sound"),
    text_line("  Megasis 0.2       - fast, no sound yet"),
    text_line("  GenEm 0.4         - an early one, reads .BIN and .SMD"),
    text_line("  Generator 0.1     - UNIX, under way"),
    blank_line(),
    text_line("  A Pentium is a must for full speed. If a rom will not load, convert it"),
    text_line("  from .SMD to .BIN (see 3.4) and try again."),
};

// The first row fills its name field up to one space, which puts the dashes of this list in column
// 23. The row that starts with three dots belongs to the list but has no dash, so it needs no
// padding.
constexpr PageStep kEntry4_5[] = {
    text_line("4.5 GameBoy Emulators"),
    text_line("  GameBoy emulation works very well, even on a slow PC, and most games"),
    text_line("  run with sound. The ones we like:"),
    blank_line(),
    text_line("  Virtual GameBoy 0.7 - DOS, Windows, UNIX and Mac, the classic"),
    text_line("  WinGB 0.2           - Windows 95, new and promising"),
    text_line("  GB97 0.5            - fast, with sound, for DOS"),
    text_line("  GBSim 0.3           - small and simple"),
    text_line("  ... and there are many more, new ones come out all the time."),
};

// The two rows put their dashes in column 21. The advice about choosing the machine by file
// extension rests on the two extensions that 3.2 introduces, so it has to follow any change there.
constexpr PageStep kEntry4_6[] = {
    text_line("4.6 Sega Master System and Game Gear Emulators"),
    text_line("  These 8-bit Segas are easy to emulate, and each emulator plays both, as"),
    text_line("  the Game Gear is close to a handheld Master System:"),
    blank_line(),
    text_line("  MasterGear 1.0    - DOS, Windows and UNIX, sound, runs nearly everything"),
    text_line("  Massage 0.3       - DOS, fast, with sound"),
    blank_line(),
    text_line("  Game Gear games use a smaller screen and a bigger palette than Master"),
    text_line("  System ones, so the emulator must know which machine a rom is for; most"),
    text_line("  go by the .SMS or .GG extension. Both emulators run fine on a 486."),
};

// The emulators here are named in running text and not in a list, so there are no columns to keep,
// but a new name shifts the line breaks after it. The last line is 52 characters plus the
// channel's name, the full stop being a piece of its own after kChannel.
constexpr PageStep kEntry4_7[] = {
    text_line("4.7 Misc. Emulators"),
    text_line("  Nearly every machine has an emulator by now: ColEm for the ColecoVision,"),
    text_line("  fMSX for MSX computers, Stella and PCAE for the Atari 2600, C64S and"),
    text_line("  CCS64 for the Commodore 64, and arcade emulators for a growing pile of"),
    text_line(joined<"  coin-ops. Looking for some other machine? Ask in ", kChannel, ".">),
};

// Each row gives the two numbers that find_entry() compares and the table that belongs to them.
// The tables differ in length; converting each to a span records its own length, so none is
// written here. There are 23 rows: 7, 4, 5 and 7 for sections 1 to 4. A new table cannot be found
// until it has a row, and if two rows had the same numbers, only the earlier one would ever be
// returned.
constexpr CatalogueEntry kEntries[] = {
    {1, 1, kEntry1_1}, {1, 2, kEntry1_2}, {1, 3, kEntry1_3}, {1, 4, kEntry1_4}, {1, 5, kEntry1_5},
    {1, 6, kEntry1_6}, {1, 7, kEntry1_7}, {2, 1, kEntry2_1}, {2, 2, kEntry2_2}, {2, 3, kEntry2_3},
    {2, 4, kEntry2_4}, {3, 1, kEntry3_1}, {3, 2, kEntry3_2}, {3, 3, kEntry3_3}, {3, 4, kEntry3_4},
    {3, 5, kEntry3_5}, {4, 1, kEntry4_1}, {4, 2, kEntry4_2}, {4, 3, kEntry4_3}, {4, 4, kEntry4_4},
    {4, 5, kEntry4_5}, {4, 6, kEntry4_6}, {4, 7, kEntry4_7},
};

}  // namespace

// kEntries is local to this source file, so this function is the only way in for find_entry(). The
// span refers to a static array, and pointers to its rows stay valid for the whole run.
std::span<const CatalogueEntry> entries_sections_1_to_4() { return kEntries; }

}  // namespace reader
