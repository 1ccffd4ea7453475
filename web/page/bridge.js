// Where the program's frames, bell and tune lie in its memory, as the program itself says once it
// has started (talvik_page_layout): byte offsets taken from its own structures, so nothing here
// knows a number of its own. And window.talvik, what tests and benchmarks read.
import { program } from './program.js';

// { bridge, frame, ring, glyphs }: see src/reader/bridge_layout.cpp. Null until the program has
// started.
export let layout = null;

// The meaning last parsed, by its sequence number, so that a frame is parsed only when it moves.
let meaningRead = { sequence: 0, value: null };

// What tests and benchmarks read: the frame on the canvas, what was drawn when, how it ended.
export const talvik = {
  framesDrawn: 0,
  firstFrameMs: null,
  lastFrameMs: null,
  status: null,
  audio: null,
  layout: null,
  front: 0,
  bells: 0,
  pointed: 0,
  fit: null,
  // The cells, cursor and blink phases of the frame the canvas shows, or null before the first.
  frame() {
    if (this.framesDrawn === 0) return null;
    const base = frameAddress(this.front);
    const at = layout.frame;
    const bytes = program.HEAPU8;
    const view = new DataView(bytes.buffer);
    return {
      sequence: view.getUint32(base + at.sequence, true),
      cursor: {
        column: view.getInt32(base + at.cursorColumn, true),
        row: view.getInt32(base + at.cursorRow, true),
        start: bytes[base + at.cursorStart],
        end: bytes[base + at.cursorEnd],
        visible: bytes[base + at.cursorVisible] === 1,
      },
      blinkPhase: bytes[base + at.blinkPhase] === 1,
      cursorPhase: bytes[base + at.cursorPhase] === 1,
      publishedMs: view.getFloat64(base + at.publishedMs, true),
      showMs: view.getFloat64(base + at.showMs, true),
      cells: Array.from(bytes.subarray(base + at.cells, base + at.cells + at.cellBytes)),
    };
  },
  // What the screen of the frame on the canvas means (doc/screen-meaning.md), or null before the
  // program has said.
  meaning() {
    if (this.framesDrawn === 0) return null;
    const base = frameAddress(this.front),
      at = layout.meaning;
    const view = new DataView(program.HEAPU8.buffer);
    const sequence = view.getUint32(base + at.sequence, true);
    if (sequence === 0) return null;
    if (sequence !== meaningRead.sequence) {
      const length = view.getUint32(base + at.length, true);
      // TextDecoder reads no view of shared memory: a copy.
      const text = program.HEAPU8.slice(base + at.text, base + at.text + length);
      meaningRead = { sequence, value: JSON.parse(new TextDecoder().decode(text)) };
    }
    return meaningRead.value;
  },
};
window.talvik = talvik;

// Once the program has started.
export function readLayout() {
  layout = JSON.parse(program.UTF8ToString(program._talvik_page_layout()));
  talvik.layout = layout;
}

// The byte address of frame `index` (0 to 2) of the triple buffer.
export function frameAddress(index) {
  return layout.bridge.address + layout.bridge.frames + index * layout.bridge.frameSize;
}

// The index of the 32-bit word at a byte address, for program.HEAPU32 and Atomics.
export function wordAt(address) {
  return address >> 2;
}

// The 32-bit word of the bridge at byte offset `offset` (one of layout.bridge's), for Atomics.
export function bridgeWord(offset) {
  return wordAt(layout.bridge.address + offset);
}

// Where the reader is, from a frame's location word: at the title (placed false), the main menu
// (section 0), a section's menu (entry 0) or a page.
export function placeOf(word) {
  return {
    placed: (word & layout.frame.placed) !== 0,
    section: (word >> 8) & 0xff,
    entry: word & 0xff,
  };
}
