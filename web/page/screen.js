'use strict';
// The screen: draws the newest frame the program published onto the canvas, sleeping until the
// program publishes one or rings the bell, and fits the canvas to the window.

const canvas = document.getElementById('screen');
const context2d = canvas.getContext('2d', { alpha: false });
let picture = null;

// Once the layout is known: the canvas at the picture's size.
function startScreen() {
  canvas.width = layout.frame.width;
  canvas.height = layout.frame.height;
  picture = context2d.createImageData(canvas.width, canvas.height);
  fit();
  requestAnimationFrame(draw);
}

function draw(now) {
  const u32 = Module.HEAPU32;
  const middle = wordAt(layout.bridge.address + layout.bridge.middle);
  if (Atomics.load(u32, middle) & layout.bridge.fresh) {
    talvik.front = Atomics.exchange(u32, middle, talvik.front) & 3;
    // The program keeps its pixels in ImageData's byte order: one copy.
    const rgba = frameAddress(talvik.front) + layout.frame.rgba;
    picture.data.set(Module.HEAPU8.subarray(rgba, rgba + picture.data.length));
    context2d.putImageData(picture, 0, 0);
    ++talvik.framesDrawn;
    talvik.lastFrameMs = now;
    if (talvik.firstFrameMs === null) talvik.firstFrameMs = performance.now();
    showText(frameAddress(talvik.front));
    if (window.talvikFrameHook) window.talvikFrameHook(talvik.frame(), now);
  }
  const bells = Atomics.load(u32, wordAt(layout.bridge.address + layout.bridge.bells));
  if (bells !== talvik.bells) {
    talvik.bells = bells;
    beep();
  }
  showNotice();
  sleepUntilNews();
}

// Nothing is drawn until the program publishes a frame or rings the bell, which wakes the wait
// on the exchange word; the tune's notice is looked at twice a second meanwhile. Browsers without
// Atomics.waitAsync look at every animation frame.
function sleepUntilNews() {
  const middle = wordAt(layout.bridge.address + layout.bridge.middle);
  const seen = Atomics.load(Module.HEAP32, middle);
  const bells = Atomics.load(Module.HEAP32, wordAt(layout.bridge.address + layout.bridge.bells));
  if (!Atomics.waitAsync || (seen & layout.bridge.fresh) || bells !== talvik.bells) {
    requestAnimationFrame(draw);
    return;
  }
  const wait = Atomics.waitAsync(Module.HEAP32, middle, seen, 500);
  const woken = wait.async ? wait.value : Promise.resolve();
  woken.then(() => requestAnimationFrame(draw));
}

// The screen at the largest whole scale that fits, in device pixels, so every pixel is crisp.
function fit() {
  const ratio = window.devicePixelRatio || 1;
  const bar = document.fullscreenElement ? 0 : document.getElementById('bar').offsetHeight;
  const scale = Math.max(1, Math.floor(Math.min(innerWidth * ratio / canvas.width,
                                                (innerHeight - bar) * ratio / canvas.height)));
  canvas.style.width = `${canvas.width * scale / ratio}px`;
  canvas.style.height = `${canvas.height * scale / ratio}px`;
}
addEventListener('resize', fit);
document.addEventListener('fullscreenchange', fit);
fit();
