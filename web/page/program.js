// The program's side of the page: the settings object emscripten's script (talvik.js) reads as
// the global `Module` when it loads, which then holds the program's memory and its exported
// functions; and the calls the page makes into it. `Module` is the one name the page puts in the
// global scope for the program (window.talvik, for tests and benchmarks, is the other).
export const program = {};
window.Module = program;

// A key as the page's keydown hands it to the program: the key, its code and the modifiers
// (1 Shift, 2 Ctrl, 4 Alt, 8 Meta). The answer says what became of it: 0 not the reader's, 1
// taken, 2 the full screen's key.
export function sendKey(key, code, modifiers = 0) {
  return program.ccall(
    'talvik_page_key',
    'number',
    ['string', 'string', 'number'],
    [key, code, modifiers],
  );
}

// What talvik_page_pointer calls the actions.
export const POINTER_PRESS = 0;
export const POINTER_RELEASE = 1;
export const POINTER_WHEEL_UP = 2;
export const POINTER_WHEEL_DOWN = 3;

// A pointer's action on a cell (column and row from 1), with a button (1 left, 2 middle, 3 right;
// 0 for the wheel).
export function sendPointer(kind, button, column, row) {
  program._talvik_page_pointer(kind, button, column, row);
}
