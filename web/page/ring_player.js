'use strict';
// The audio worklet: plays the frames the program's renderer writes into its ring. Its message
// gives the program's memory and the ring's layout (src/reader/bridge_layout.cpp): `written`,
// `played` and `state` are 32-bit words; the frames are 16-bit stereo, `frameCount` of them.
class RingPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.port.onmessage = (event) => {
      const { memory, ring } = event.data;
      this.words = new Uint32Array(memory);
      this.written = (ring.address + ring.written) >> 2;
      this.played = (ring.address + ring.played) >> 2;
      this.state = (ring.address + ring.state) >> 2;
      this.sounding = ring.sounding;
      this.samples = new Int16Array(memory, ring.address + ring.frames, ring.frameCount * 2);
      this.frames = ring.frameCount;
    };
  }
  process(inputs, outputs) {
    const [left, right] = outputs[0];
    if (!this.words) return true;
    const words = this.words;
    const written = Atomics.load(words, this.written);
    let played = Atomics.load(words, this.played);
    if (Atomics.load(words, this.state) !== this.sounding) {
      // Quiet: whatever is in the ring is dropped.
      Atomics.store(words, this.played, written);
      return true;
    }
    const count = Math.min(left.length, (written - played) >>> 0);
    for (let i = 0; i < count; ++i, ++played) {
      const at = (played % this.frames) * 2;
      left[i] = this.samples[at] / 32768;
      right[i] = this.samples[at + 1] / 32768;
    }
    Atomics.store(words, this.played, played >>> 0);
    return true;
  }
}
registerProcessor('ring-player', RingPlayer);
