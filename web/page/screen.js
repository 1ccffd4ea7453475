// The screen: draws the newest frame the program published onto the canvas, sleeping until the
// program publishes one or rings the bell, and fits the canvas to the window.
import { bridgeWord, frameAddress, layout, talvik } from './bridge.js';
import { program } from './program.js';
import { readingWanted } from './reading_view.js';

const canvas = document.getElementById('screen');
let context2d = canvas.getContext('2d', { alpha: false });
// The picture at its own size. Where the canvas holds it at a whole multiple (see fit), the
// picture is put here first and drawn from here.
const source = document.createElement('canvas');
const sourceContext = source.getContext('2d', { alpha: false });
let picture = null;
let multiple = 1; // of the picture's size, the canvas's own
talvik.sourceCanvas = () => (multiple === 1 ? canvas : source);

// What the page does beside drawing: { frameShown(base), bellRung(), passed(), shown() }, called
// after a new frame is on the canvas (`base`: its address), when the bell rang, on every pass,
// and once the page shows itself (after its first frame).
let listeners = null;

// Once the layout is known: the canvas at the picture's size.
export function startScreen(given) {
  listeners = given;
  source.width = layout.frame.width;
  source.height = layout.frame.height;
  picture = sourceContext.createImageData(source.width, source.height);
  fit();
  requestAnimationFrame(draw);
}

// The canvas's place on the page, for pointing at its cells.
export function screenRect() {
  return canvas.getBoundingClientRect();
}

function paint() {
  if (!picture) return;
  if (multiple === 1) {
    context2d.putImageData(picture, 0, 0);
    return;
  }
  sourceContext.putImageData(picture, 0, 0);
  context2d.imageSmoothingEnabled = false;
  context2d.drawImage(source, 0, 0, canvas.width, canvas.height);
}

function draw(now) {
  const u32 = program.HEAPU32;
  const middle = bridgeWord(layout.bridge.middle);
  if (Atomics.load(u32, middle) & layout.bridge.fresh) {
    talvik.front = Atomics.exchange(u32, middle, talvik.front) & 3;
    // The program keeps its pixels in ImageData's byte order: one copy.
    const rgba = frameAddress(talvik.front) + layout.frame.rgba;
    picture.data.set(program.HEAPU8.subarray(rgba, rgba + picture.data.length));
    paint();
    ++talvik.framesDrawn;
    talvik.lastFrameMs = now;
    if (talvik.firstFrameMs === null) talvik.firstFrameMs = performance.now();
    listeners.frameShown(frameAddress(talvik.front));
    if (window.talvikFrameHook) window.talvikFrameHook(talvik.frame(), now);
  }
  const bells = Atomics.load(u32, bridgeWord(layout.bridge.bells));
  if (bells !== talvik.bells) {
    talvik.bells = bells;
    listeners.bellRung();
  }
  listeners.passed();
  if (talvik.framesDrawn > 0 && page.dataset.shown === undefined) {
    page.dataset.shown = '';
    listeners.shown();
  }
  sleepUntilNews();
}

// Nothing is drawn until the program publishes a frame or rings the bell, which wakes the wait
// on the exchange word; the tune's notice is looked at twice a second meanwhile. Browsers without
// Atomics.waitAsync look at every animation frame.
function sleepUntilNews() {
  const middle = bridgeWord(layout.bridge.middle);
  const seen = Atomics.load(program.HEAP32, middle);
  const bells = Atomics.load(program.HEAP32, bridgeWord(layout.bridge.bells));
  if (!Atomics.waitAsync || seen & layout.bridge.fresh || bells !== talvik.bells) {
    requestAnimationFrame(draw);
    return;
  }
  const wait = Atomics.waitAsync(program.HEAP32, middle, seen, 500);
  const woken = wait.async ? wait.value : Promise.resolve();
  woken.then(() => requestAnimationFrame(draw));
}

// The whole screen in view, as large as the window allows: at least 90 % of the window's
// limiting width or height. The keys and the bar go under it, or beside it (a phone on its side);
// where neither leaves the screen that large, the keys alone go beside it, in a column, and the
// bar is left out (as in full screen). The scale counts device pixels: a whole number of them a
// picture pixel wherever one comes within those 90 %, so every pixel is crisp; otherwise the
// largest that fits, reached from the next whole multiple (drawn pixel for pixel into the
// canvas) by the browser's smooth downscale, which spreads an edge over no more than a device
// pixel.
const page = document.getElementById('page');
const ARRANGEMENTS = ['under', 'beside', 'compact'];
const AT_LEAST = 0.9;

// The room the screen has in an arrangement, in CSS pixels, `reserved` of the window's height
// left to the reading view under it; and the height the keys and the bar take under it.
function room(arrangement, reserved) {
  page.dataset.arrangement = arrangement;
  const shown = [document.getElementById('keypad'), document.getElementById('bar')].filter(
    (element) => element.offsetParent !== null,
  );
  const height = innerHeight - reserved;
  if (arrangement === 'under') {
    const below = shown.reduce((sum, element) => sum + element.offsetHeight, 0);
    return { width: innerWidth, height: height - below, taken: below };
  }
  const side = Math.max(0, ...shown.map((element) => element.offsetWidth));
  const gap = parseFloat(getComputedStyle(page).columnGap) || 0;
  return { width: innerWidth - (side > 0 ? side + gap : 0), height, taken: 0 };
}

// The share of the window's height the reading view has at least, when it is open.
const READING_SHARE = 0.3;

// The arrangement that leaves the screen largest, `reserved` CSS pixels of height left out.
// With the reading view open, the bar goes under the screen or behind a key: beside it, it
// would stand in the view's way.
function choose(reserved) {
  const ratio = window.devicePixelRatio || 1;
  const scaleIn = (area) =>
    Math.max(
      0,
      Math.min((area.width * ratio) / source.width, (area.height * ratio) / source.height),
    );
  const wholeWindow = scaleIn({ width: innerWidth, height: innerHeight - reserved });
  let chosen = null;
  for (const arrangement of ARRANGEMENTS) {
    if (reserved > 0 && arrangement === 'beside') continue;
    const largest = scaleIn(room(arrangement, reserved));
    if (!chosen || largest > chosen.largest) chosen = { arrangement, largest };
    if (largest >= AT_LEAST * wholeWindow) {
      chosen = { arrangement, largest };
      break;
    }
  }
  return { ...chosen, wholeWindow };
}

function fit() {
  const ratio = window.devicePixelRatio || 1;
  const width = source.width;
  const height = source.height;
  let chosen = choose(0);
  // Whether the cells would be legible decides whether the reading view opens by itself, where
  // the screen leaves it room under it (upright). Open, it has at least a share of the height.
  const columns = layout ? layout.frame.columns : Number(canvas.dataset.columns);
  const cellWidth = (width * chosen.largest) / ratio / columns;
  if (readingWanted(cellWidth, chosen.arrangement === 'under')) {
    const least = Math.round(innerHeight * READING_SHARE);
    const screenHeight = (height * chosen.largest) / ratio;
    const left = innerHeight - screenHeight - room(chosen.arrangement, 0).taken;
    if (left < least) chosen = choose(least);
  }
  const wholeWindow = chosen.wholeWindow;
  page.dataset.arrangement = chosen.arrangement;
  const whole = Math.floor(chosen.largest);
  const crisp = whole >= 1 && whole >= AT_LEAST * wholeWindow;
  const scale = crisp ? whole : chosen.largest;
  const wanted = crisp ? 1 : Math.max(1, Math.ceil(chosen.largest));
  if (wanted !== multiple || canvas.width !== width * wanted) {
    multiple = wanted;
    canvas.width = width * multiple;
    canvas.height = height * multiple;
    context2d = canvas.getContext('2d', { alpha: false });
    paint();
  }
  canvas.style.imageRendering = crisp ? 'pixelated' : 'auto';
  canvas.style.width = `${(width * scale) / ratio}px`;
  canvas.style.height = `${(height * scale) / ratio}px`;
  talvik.fit = { scale, crisp, multiple, arrangement: chosen.arrangement, ratio };
}
addEventListener('resize', fit);
document.addEventListener('fullscreenchange', fit);
// A new device pixel ratio (another monitor, the browser's zoom) comes without a resize.
function watchRatio() {
  matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener(
    'change',
    () => {
      fit();
      watchRatio();
    },
    { once: true },
  );
}
watchRatio();
source.width = canvas.width;
source.height = canvas.height;
fit();
