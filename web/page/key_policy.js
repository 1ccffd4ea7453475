// Which key presses are the reader's. Tab moves the focus among the page's controls, as on any
// page, and a control that has the focus takes its keys; the browser keeps its find (Ctrl+F, F3,
// Ctrl+G), select-all (Ctrl+A) and, while text of the screen is selected, copy (Ctrl+C, which is
// otherwise the break, and Ctrl+Insert). The reader's own keys use none of these.
import { selectedScreenText } from './text_layer.js';

const screenText = document.getElementById('text');

export function forTheReader(event) {
  const focus = document.activeElement;
  if (focus && focus !== document.body && focus !== screenText && !focus.contains(screenText)) {
    return false;
  }
  if (event.key === 'Tab' || event.key === 'F3') return false;
  if ((event.ctrlKey || event.metaKey) && !event.altKey) {
    const key = event.key.toLowerCase();
    if (key === 'f' || key === 'g' || key === 'a') return false;
    if ((key === 'c' || key === 'insert') && selectedScreenText() !== null) return false;
  }
  return true;
}
