// One speech worker: espeak-ng (built for the browser) synthesising the
// page's texts, in order, straight into the speech player of the page's
// audio graph. The page keeps a second one ready: a purge while this one is
// still synthesising a long text ends this one and hands on to the other.
import createEngine from './espeak-ng.js';

const kDataFolder = '/usr/share/espeak-ng-data';
// The engine's rate for the end of a text and the pause that espeak-ng
// 1.51 puts there (its "end pause", in ms, measured at these words a minute):
// this build adds none, so texts played one after another keep their pause
// by getting it here.
const kEndPause = [
  [80, 863], [100, 693], [120, 536], [145, 399], [175, 294], [193, 248], [212, 204],
  [234, 164], [257, 126], [283, 96], [311, 67], [342, 37], [376, 19], [414, 19], [450, 41],
];

let engine = null;      // the engine's synthesiser object
let module = null;
let player = null;      // the port to the speech player
let loadedVoice = '';
let sampleRate = 22050;
const backlog = [];
// The engine loads as soon as the worker starts; the voices come with 'init'.
const loading = createEngine();

function endPauseMs(wpm) {
  if (wpm <= kEndPause[0][0]) return kEndPause[0][1];
  for (let i = 1; i < kEndPause.length; ++i) {
    const [w1, p1] = kEndPause[i];
    if (wpm <= w1) {
      const [w0, p0] = kEndPause[i - 1];
      return p0 + (p1 - p0) * (wpm - w0) / (w1 - w0);
    }
  }
  return kEndPause[kEndPause.length - 1][1];
}

// espeak-ng takes any "+variant" and quietly ignores one it lacks, which
// would give a voice that sounds like another: the variant file must exist.
function accepts(name) {
  const plus = name.indexOf('+');
  if (plus >= 0 && !module.FS.analyzePath(kDataFolder + '/voices/!v/' + name.slice(plus + 1)).exists) return false;
  return engine.set_voice(name) === 0;
}

function say(m) {
  if (loadedVoice !== m.voice) {
    engine.set_voice(m.voice);
    loadedVoice = m.voice;
  }
  engine.set_rate(m.wpm);
  engine.set_volume(m.level);   // levelling; the player's volume scales the samples
  const scale = m.volume / 100 / 32768;
  let leading = true;           // each text starts with up to 50 ms of exact silence
  engine.synthesize(m.text, (samples) => {
    let from = 0;
    if (leading) {
      while (from < samples.length && samples[from] === 0) ++from;
      if (from === samples.length) return false;
      leading = false;
    }
    const out = new Float32Array(samples.length - from);
    for (let i = from; i < samples.length; ++i) out[i - from] = samples[i] * scale;
    if (player) player.postMessage({ t: 'chunk', id: m.id, epoch: m.epoch, samples: out }, [out.buffer]);
    return false;
  });
  // A text of blanks only readies the voice: it has no pause of its own.
  if (!leading && player) {
    const pause = new Float32Array(Math.round(endPauseMs(m.wpm) * sampleRate / 1000));
    if (pause.length) player.postMessage({ t: 'chunk', id: m.id, epoch: m.epoch, samples: pause }, [pause.buffer]);
  }
  if (player) player.postMessage({ t: 'end', id: m.id, epoch: m.epoch });
  self.postMessage({ t: 'done', id: m.id });
}

function handle(m) {
  if (m.t === 'port') player = m.port;
  else if (m.t === 'say') say(m);
}

async function start(candidates) {
  module = await loading;
  const synth = new module.eSpeakNGWorker();
  engine = synth;
  const accepted = [];
  candidates.forEach((names, index) => {
    const name = names.find(accepts);
    if (name !== undefined) accepted.push(index + ':' + name);
  });
  sampleRate = engine.get_samplerate();
  const loaded = performance.now();
  self.postMessage({ t: 'ready', accepted, sampleRate });
  // The engine runs slowly until the browser has compiled it: a few texts
  // beforehand (while the title music plays) make the game's first words as
  // quick as the rest.
  if (accepted.length) {
    engine.set_voice(accepted[0].split(':')[1]);
    for (let i = 0; i < 4; ++i) engine.synthesize('Warming up the voice, one two three.', () => false);
  }
  loadedVoice = '';
  self.postMessage({ t: 'warm', loadMs: loaded, warmMs: performance.now() - loaded });
  while (backlog.length) handle(backlog.shift());
}

self.onmessage = (e) => {
  const m = e.data;
  if (m.t === 'init') {
    start(m.candidates).catch((err) => self.postMessage({ t: 'failed', error: String(err) }));
  } else if (engine === null) {
    backlog.push(m);
  } else {
    handle(m);
  }
};
