/*
 * Maps a CP437 code to a single curses cell in three stages: printable ASCII passes through, a
 * switch picks line-drawing and symbol characters, and two tables or a default cover what is left.
 */
#include "console/terminal/glyph_fallback.h"

namespace console::terminal {

chtype fallback_glyph(std::uint8_t ch) {
  if (ch >= 32 && ch < 127) return ch;
  // 0x80-0xAF (accented letters, currency, marks) and 0xE0-0xFF (Greek and mathematics) by
  // their nearest ASCII letter or sign.
  static constexpr char kLatin[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>";
  // The switch answers 0xF1-0xF3, 0xF8, 0xF9 and 0xFE first, but their entries here keep the later
  // ones at the right index.
  static constexpr char kGreek[] = "aBGpSsutFOOd8fen=+><||/~o..vn2# ";
  // The extra 1 is the literal's closing NUL.
  static_assert(sizeof kLatin == 0x30 + 1 && sizeof kGreek == 0x20 + 1);
  switch (ch) {
    // Double and mixed lines fold onto the single-line characters, the only weight used here.
    case 0xB3:
    case 0xBA: return ACS_VLINE;
    case 0xC4:
    case 0xCD: return ACS_HLINE;
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6: return ACS_ULCORNER;
    case 0xBF:
    case 0xBB:
    case 0xB7:
    case 0xB8: return ACS_URCORNER;
    case 0xC0:
    case 0xC8:
    case 0xD3:
    case 0xD4: return ACS_LLCORNER;
    case 0xD9:
    case 0xBC:
    case 0xBD:
    case 0xBE: return ACS_LRCORNER;
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7: return ACS_LTEE;
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6: return ACS_RTEE;
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2: return ACS_TTEE;
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0: return ACS_BTEE;
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8: return ACS_PLUS;
    case 0xB0:
    case 0xB1:
    case 0xB2: return ACS_CKBOARD;
    // Half blocks become full ones.
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
    case 0xFE:
    case 0x16: return ACS_BLOCK;
    case 0xF8: return ACS_DEGREE;
    case 0xF1: return ACS_PLMINUS;
    case 0xF2: return ACS_GEQUAL;
    case 0xF3: return ACS_LEQUAL;
    case 0xF9:
    case 0x07: return ACS_BULLET;
    case 0x04: return ACS_DIAMOND;
    case 0x18:
    case 0x1E: return ACS_UARROW;
    case 0x19:
    case 0x1F: return ACS_DARROW;
    case 0x1A:
    case 0x10: return ACS_RARROW;
    case 0x1B:
    case 0x11: return ACS_LARROW;
    default: break;
  }
  // For example, 0x9B reads index 27, "c".
  if (ch >= 0x80 && ch < 0xB0) return static_cast<unsigned char>(kLatin[ch - 0x80]);
  // The switch has taken all of 0xB0-0xDF, so only codes below 0x20 and 0x7F get past this line.
  if (ch >= 0xE0) return static_cast<unsigned char>(kGreek[ch - 0xE0]);
  return ch == 0 ? ' ' : '*';  // the remaining symbols of the control codes, and 0x7F
}

}  // namespace console::terminal
