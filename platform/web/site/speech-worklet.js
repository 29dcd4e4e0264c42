// The speech player: plays the speech workers' samples in order, one audio
// period (128 frames) at a time. A purge empties it at once, so speech stops
// within the period; each text's end marker tells the page when the text has
// been played.
const kQuietPeriods = Math.ceil(sampleRate / 128);  // about a second of silence

class SpeechPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];      // chunks and end markers, oldest first
    this.offset = 0;      // into the first chunk
    this.epoch = 0;       // chunks of an older epoch were purged
    this.quiet = 0;
    this.sounding = false;
    this.port.onmessage = (e) => this.take(e.data);
  }

  take(m) {
    if (m.t === 'port') {
      m.port.onmessage = (e) => this.take(e.data);
      return;
    }
    if (m.t === 'purge') {
      if (m.epoch > this.epoch) this.reset(m.epoch);
      return;
    }
    if (m.epoch < this.epoch) return;
    // A worker's text may get here before the page's purge that came first.
    if (m.epoch > this.epoch) this.reset(m.epoch);
    if (m.t === 'end' && this.queue.length === 0) {
      this.port.postMessage({ t: 'played', id: m.id });
      return;
    }
    this.queue.push(m);
  }

  reset(epoch) {
    // Said when speech was cut, for the page's measurements.
    if (this.sounding) this.port.postMessage({ t: 'cut' });
    this.epoch = epoch;
    this.queue.length = 0;
    this.offset = 0;
  }

  endMarkers() {
    while (this.queue.length && this.queue[0].t === 'end') {
      this.port.postMessage({ t: 'played', id: this.queue.shift().id });
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let n = 0;
    this.endMarkers();
    while (n < out.length && this.queue.length) {
      const chunk = this.queue[0];
      const take = Math.min(out.length - n, chunk.samples.length - this.offset);
      out.set(chunk.samples.subarray(this.offset, this.offset + take), n);
      n += take;
      this.offset += take;
      if (this.offset >= chunk.samples.length) {
        this.queue.shift();
        this.offset = 0;
        this.endMarkers();
      }
    }
    out.fill(0, n);
    if (n > 0) {
      if (!this.sounding) this.port.postMessage({ t: 'sounding' });
      this.sounding = true;
      this.quiet = 0;
    } else {
      this.sounding = false;
      if (++this.quiet === kQuietPeriods) this.port.postMessage({ t: 'quiet' });
    }
    return true;
  }
}

registerProcessor('speech-player', SpeechPlayer);
