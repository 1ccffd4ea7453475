// The words of a screen's meaning (doc/screen-meaning.md), as the accessibility tree, the live
// region and the reading view all use them: a page's lines with each picture's words in place of
// the lines that draw it, and a menu's choices with the key a tap on each one is.

// A page's text as blocks, top to bottom: { picture: false, lines, aligned } for runs of lines,
// and { picture: true, text, description } for a picture made of characters. The lines lose the
// indent of the screen's margin and their runs of spaces; `aligned` says of each whether it had
// runs of three spaces or more inside it, that is columns. Empty lines split the runs.
export function blocksOf(meaning) {
  const pictures = new Map();
  for (const picture of meaning.pictures) {
    if (picture.lineCount > 0) pictures.set(picture.firstLine, picture);
  }
  const blocks = [];
  let run = null;
  for (let index = 0; index < meaning.lines.length; ++index) {
    const picture = pictures.get(index);
    if (picture) {
      run = null;
      blocks.push({ picture: true, text: picture.text, description: picture.description });
      index += picture.lineCount - 1;
      continue;
    }
    const raw = meaning.lines[index].trim();
    if (!raw) {
      run = null;
      continue;
    }
    if (!run) {
      run = { picture: false, lines: [], aligned: [] };
      blocks.push(run);
    }
    run.lines.push(raw.replace(/ {2,}/g, ' '));
    run.aligned.push(/ {3,}/.test(raw));
  }
  // A picture not in view yet (the art page as it starts) is said all the same.
  for (const picture of meaning.pictures) {
    if (picture.lineCount === 0) {
      blocks.push({ picture: true, text: picture.text, description: picture.description });
    }
  }
  return blocks;
}

// A picture's words as one sentence.
export function pictureWords(block) {
  return block.description ? `${block.text} (${block.description})` : block.text;
}

// The page's words as plain text, a line a line of text, the heading left out when the page's
// first line is the heading already.
export function pageText(meaning) {
  return blocksOf(meaning)
    .flatMap((block) => (block.picture ? [pictureWords(block)] : block.lines))
    .filter((line, index) => index > 0 || line !== meaning.heading)
    .join('\n');
}

// An item's text as it is said: its runs of spaces as one, its mark in words.
export function itemWords(item) {
  const text = item.text.replace(/ {2,}/g, ' ');
  return item.mark ? `${text} (${item.mark})` : text;
}

// A menu's choices, separators left out: { item, number (1-based, as `highlighted` counts),
// key: { key, code } that choosing it is, or null where a tap on it does nothing (an item whose
// hotkey an item above it has) }.
export function choicesOf(meaning) {
  const taken = new Set();
  const choices = [];
  meaning.items.forEach((item, index) => {
    if (item.separator) return;
    const hotkey = item.hotkey.toUpperCase();
    let key = null;
    if (hotkey && hotkey !== ' ' && !taken.has(hotkey)) key = keyFor(hotkey);
    if (hotkey) taken.add(hotkey);
    choices.push({ item, number: index + 1, key });
  });
  return choices;
}

// The key press a hotkey is, as a keyboard would give it.
function keyFor(hotkey) {
  if (/^[0-9]$/.test(hotkey)) return { key: hotkey, code: `Digit${hotkey}` };
  if (/^[A-Z]$/.test(hotkey)) return { key: hotkey.toLowerCase(), code: `Key${hotkey}` };
  return { key: hotkey, code: '' };
}

// The title a menu is said under: the section's heading, then the box's title.
export function menuName(meaning) {
  return meaning.heading ? `${meaning.heading}, ${meaning.menuTitle}` : meaning.menuTitle;
}
