// Sound: the tune the program's renderer writes into its ring, played by an audio worklet
// (ring_player.js), the bell, and the notice shown while the tune waits for a gesture.
import { layout, talvik, wordAt } from './bridge.js';
import { program } from './program.js';
import { touchScreen } from './touch.js';

const audio = { context: null, node: null, ring: 0 };
const notice = document.getElementById('notice');
if (touchScreen) notice.textContent = 'Tap the screen to hear the music.';

// Once the layout is known. The worklet is told where the ring and its fields are. Sparing the
// processor (`sparing`), the output takes larger blocks less often (the sound comes about 60 ms
// later, which a tune and a bell can afford): half the audio threads' wake-ups.
export function startAudio(sparing) {
  audio.ring = layout.ring.address;
  talvik.audio = audio;
  if (!window.AudioWorkletNode) return;
  audio.context = new AudioContext({
    sampleRate: layout.ring.sampleRate,
    latencyHint: sparing ? 'playback' : 'interactive',
  });
  audio.context.addEventListener('statechange', showNotice);
  audio.context.audioWorklet.addModule('ring_player.js').then(
    async () => {
      audio.node = new AudioWorkletNode(audio.context, 'ring-player', {
        numberOfInputs: 0,
        outputChannelCount: [2],
      });
      audio.node.connect(audio.context.destination);
      if (window.talvikAudioHook) await window.talvikAudioHook(audio.context, audio.node);
      audio.node.port.postMessage({ memory: program.HEAPU8.buffer, ring: layout.ring });
    },
    // The worklet's script is missing from the page's folder, or does not load: no sound.
    () =>
      window.talvikCannotRun.saySilent(
        "The page's ring_player.js does not load: the reader runs without sound.",
      ),
  );
  Atomics.store(program.HEAPU32, wordAt(audio.ring + layout.ring.outputAvailable), 1);
}

// Browsers let a page's audio start only after a gesture: the first key or click.
export function resumeAudio() {
  if (audio.context && audio.context.state === 'suspended') audio.context.resume();
}
addEventListener('pointerdown', resumeAudio);

export function beep() {
  const context = audio.context;
  if (!context || context.state !== 'running') return;
  const tone = context.createOscillator();
  const level = context.createGain();
  tone.type = 'square';
  tone.frequency.value = 880;
  level.gain.value = 0.1;
  tone.connect(level).connect(context.destination);
  tone.start();
  tone.stop(context.currentTime + 0.12);
}

// The line under the screen while the tune waits for a gesture to be heard.
export function showNotice() {
  if (!layout) return;
  const state = wordAt(audio.ring + layout.ring.state);
  notice.hidden = !(
    talvik.status === null &&
    audio.context &&
    audio.context.state !== 'running' &&
    Atomics.load(program.HEAPU32, state) === layout.ring.sounding
  );
}

// The run has ended: no more notice.
export function hideNotice() {
  notice.hidden = true;
}
