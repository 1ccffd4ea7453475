// The PC keyboard's codes: the character codes and scan codes its keyboard buffer holds.
#pragma once

#include <cstdint>

#include "console/platform.h"

namespace console::keys {

// Character codes of the keys the program and its presentations name.
inline constexpr std::uint8_t kCtrlC = 3;  // what `read_key` gives for the break entry
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kCtrlQ = 17;
inline constexpr std::uint8_t kCtrlS = 19;
inline constexpr std::uint8_t kCtrlZ = 26;
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kSpace = 32;

// Scan codes that come with those keys' character codes.
inline constexpr std::uint8_t kEscScan = 0x01;
inline constexpr std::uint8_t kBackspaceScan = 0x0E;
inline constexpr std::uint8_t kTabScan = 0x0F;
inline constexpr std::uint8_t kEnterScan = 0x1C;

// Scan codes of the extended keys, which come with character code 0.
inline constexpr std::uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kIns = 82;
inline constexpr std::uint8_t kDel = 83;
// The cursor keys with Ctrl and with Alt, which the menus know none of. Ctrl with Left, Right,
// Home, End, PgUp and PgDn has its codes on every PC keyboard; the rest come from the enhanced one.
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPgDn = 118;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kCtrlPgUp = 132;
inline constexpr std::uint8_t kCtrlUp = 141;
inline constexpr std::uint8_t kCtrlDown = 145;
inline constexpr std::uint8_t kCtrlIns = 146;
inline constexpr std::uint8_t kCtrlDel = 147;
inline constexpr std::uint8_t kAltHome = 151;
inline constexpr std::uint8_t kAltUp = 152;
inline constexpr std::uint8_t kAltPgUp = 153;
inline constexpr std::uint8_t kAltLeft = 155;
inline constexpr std::uint8_t kAltRight = 157;
inline constexpr std::uint8_t kAltEnd = 159;
inline constexpr std::uint8_t kAltDown = 160;
inline constexpr std::uint8_t kAltPgDn = 161;
inline constexpr std::uint8_t kAltIns = 162;
inline constexpr std::uint8_t kAltDel = 163;
// F11 and F12 exist only on the enhanced keyboard; the keyboard service the program reads
// through (the original one, not the enhanced one) drops them, so no presentation delivers them.
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;

// The digit codes "2", "4", "6" and "8", which the menus also take as the second code of an
// extended key (as steps, like the arrows), never as plain keys.
inline constexpr std::uint8_t kDigit2 = 50;
inline constexpr std::uint8_t kDigit4 = 52;
inline constexpr std::uint8_t kDigit6 = 54;
inline constexpr std::uint8_t kDigit8 = 56;

// Scan code of function key n, 1 to 10.
constexpr std::uint8_t function_key(int n) { return static_cast<std::uint8_t>(kF1 + n - 1); }

// True for the scan codes a presentation may deliver with character code 0.
constexpr bool is_extended_scan(std::uint8_t scan) {
  switch (scan) {
    case kCtrlLeft:
    case kCtrlRight:
    case kCtrlEnd:
    case kCtrlPgDn:
    case kCtrlHome:
    case kCtrlPgUp:
    case kCtrlUp:
    case kCtrlDown:
    case kCtrlIns:
    case kCtrlDel:
    case kAltHome:
    case kAltUp:
    case kAltPgUp:
    case kAltLeft:
    case kAltRight:
    case kAltEnd:
    case kAltDown:
    case kAltPgDn:
    case kAltIns:
    case kAltDel: return true;
    default: return (scan >= kF1 && scan <= kF10) || (scan >= kHome && scan <= kDel);
  }
}

// Whole keyboard-buffer entries.
constexpr KeyStroke extended(std::uint8_t scan) { return KeyStroke{0, scan}; }
inline constexpr KeyStroke kEnterKey{kEnter, kEnterScan};
inline constexpr KeyStroke kEscKey{kEsc, kEscScan};
inline constexpr KeyStroke kBackspaceKey{kBackspace, kBackspaceScan};
inline constexpr KeyStroke kTabKey{kTab, kTabScan};
inline constexpr KeyStroke kBreakEntry{0, 0};  // stored by Ctrl-Break (Ctrl-C here)

}  // namespace console::keys
