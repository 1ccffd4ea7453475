// Pointing: a press, a release or a turn of the wheel over the screen goes to the program as the
// cell under it (talvik_page_pointer), from a mouse, a finger or a pen alike, and the program
// makes of it the key a user would have pressed. Over the screen one finger neither scrolls nor
// reloads the page (the page's styles: touch-action, overscroll-behavior); two zoom it.
import { layout, talvik } from './bridge.js';
import {
  POINTER_PRESS,
  POINTER_RELEASE,
  POINTER_WHEEL_DOWN,
  POINTER_WHEEL_UP,
  sendPointer,
} from './program.js';
import { screenRect } from './screen.js';
import { resumeAudio } from './sound.js';

// The cell under a point of the page, kept within the screen.
function cellAt(event) {
  const rect = screenRect();
  const { columns, rows } = layout.frame;
  const column = Math.floor(((event.clientX - rect.left) / rect.width) * columns) + 1;
  const row = Math.floor(((event.clientY - rect.top) / rect.height) * rows) + 1;
  return [Math.min(Math.max(column, 1), columns), Math.min(Math.max(row, 1), rows)];
}

function point(kind, button, event) {
  if (talvik.status !== null || !layout) return;
  const [column, row] = cellAt(event);
  sendPointer(kind, button, column, row);
  ++talvik.pointed;
}

// The mouse's buttons by the seam's numbers (1 left, 2 middle, 3 right); a finger and a pen's
// tip are the left.
function buttonOf(event) {
  if (event.pointerType !== 'mouse') return 1;
  return event.button === 1 ? 2 : event.button === 2 ? 3 : event.button === 0 ? 1 : 0;
}

// Over the screen lies its text (text_layer.js), which a drag of the mouse selects: a press goes
// to the program once it is a press and not the start of a drag, that is when the pointer comes
// up near where it went down and no text was selected on the way. A finger or a pen selects
// nothing (touch-action), so what goes down and comes up in place is a tap. Two fingers are the
// browser's, to zoom and pan: from the moment a second one touches until the last one lifts,
// no finger taps.
const screenBox = document.getElementById('screen-box');
const DRAG_PIXELS = 6;
let down = null; // { pointerId, button, x, y, moved } of the press under way
const touching = new Set(); // the fingers on the screen
let gesture = false; // two fingers have touched since the screen was last untouched

function selectionMade() {
  const selection = getSelection();
  return selection !== null && !selection.isCollapsed && selection.toString().trim() !== '';
}

function lifted(event) {
  touching.delete(event.pointerId);
  if (touching.size === 0) gesture = false;
}

screenBox.addEventListener('pointerdown', (event) => {
  if (event.pointerType === 'touch') {
    touching.add(event.pointerId);
    if (touching.size > 1) gesture = true;
    if (gesture) {
      down = null;
      return;
    }
  }
  const button = buttonOf(event);
  if (button === 0) return;
  // A mouse's left button may start a selection; the rest select nothing, move no focus and
  // make no emulated mouse events.
  if (event.pointerType !== 'mouse' || button !== 1) event.preventDefault();
  down = { pointerId: event.pointerId, button, x: event.clientX, y: event.clientY, moved: false };
});
screenBox.addEventListener('pointermove', (event) => {
  if (!down || event.pointerId !== down.pointerId) return;
  if (Math.hypot(event.clientX - down.x, event.clientY - down.y) > DRAG_PIXELS) down.moved = true;
});
screenBox.addEventListener('pointerup', (event) => {
  const pressed = down;
  down = null;
  lifted(event);
  // A touch starts the page's sound only once it ends.
  resumeAudio();
  if (!pressed || event.pointerId !== pressed.pointerId || buttonOf(event) !== pressed.button) {
    return;
  }
  if (pressed.moved || (pressed.button === 1 && selectionMade())) return;
  point(POINTER_PRESS, pressed.button, event);
  point(POINTER_RELEASE, pressed.button, event);
});
screenBox.addEventListener('pointercancel', (event) => {
  down = null;
  lifted(event);
});
screenBox.addEventListener('contextmenu', (event) => event.preventDefault());

// The wheel: a step for each notch, or for each 100 pixels a touchpad scrolls.
const PIXELS_A_STEP = 100;
let wheelPixels = 0;
screenBox.addEventListener(
  'wheel',
  (event) => {
    event.preventDefault();
    if (event.deltaMode === WheelEvent.DOM_DELTA_PIXEL) {
      wheelPixels += event.deltaY;
    } else {
      wheelPixels = Math.sign(event.deltaY) * PIXELS_A_STEP;
    }
    for (let steps = 0; Math.abs(wheelPixels) >= PIXELS_A_STEP && steps < 15; ++steps) {
      point(wheelPixels < 0 ? POINTER_WHEEL_UP : POINTER_WHEEL_DOWN, 0, event);
      wheelPixels -= Math.sign(wheelPixels) * PIXELS_A_STEP;
    }
  },
  { passive: false },
);
