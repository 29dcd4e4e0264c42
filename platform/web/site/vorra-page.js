// The page side of the web version: keys from the application region, the
// live region, Web Audio (the speech player and the sounds), the speech
// workers and the browser's storage. The program (vorra.js in index.html,
// vorranet.js in room.html) reaches all of it through Module.vorra; its waits
// are promises that only a key, the end of speech or of a sound, a message of
// the broker, or a timeout the game asked for resolve: nothing runs while the
// game waits for a key.
'use strict';

(function () {
  const app = document.getElementById('game');
  const log = document.getElementById('log');
  const voiceBox = document.getElementById('voice');
  const kLogLines = 300;
  const kVoiceSetting = 'vorraweb.cfg';
  const kDataFolderName = 'corvanworks';
  const kNoSound = 'the sound could not be started: this page must come over HTTPS, or from this computer';
  const kLoading = 'loading';
  // Speaking takes about this long a character at 175 words a minute.
  const kSecondsPerCharacter = 0.06;

  const page = {};
  // What the benchmarks read.
  const stats = { keyAt: null, firstKeyAt: null, firstSoundAt: null, keyToSound: [], purgeToSilence: [] };
  let purgeAt = null;
  page.stats = stats;
  // 'suspended' while the audio graph sleeps (the tests read it).
  page.audioState = () => (ctx ? ctx.state : 'none');

  // ---- the live region ----------------------------------------------------
  // While the game speaks with its own voice the screen reader leaves the
  // region alone (the lines stay to be read); before the game starts, with
  // the voice off or no sound worker, the region speaks.
  function setLiveness() {
    log.setAttribute('aria-live', gameOn && voiceOn && player ? 'off' : 'polite');
  }
  page.line = (text) => {
    const p = document.createElement('p');
    p.textContent = text;
    log.appendChild(p);
    while (log.childElementCount > kLogLines) log.firstElementChild.remove();
  };

  // ---- events and waits ---------------------------------------------------
  const events = [];
  let waiter = null;
  let woken = false;    // something ended while the game was not waiting
  let guarded = false;  // leaving the page is a close request

  function wake() {
    if (waiter) {
      const w = waiter;
      waiter = null;
      w();
    } else {
      woken = true;
    }
  }
  function post(event) {
    events.push(event);
    wake();
  }
  // The broker's news (WebBroker) ends a wait as an event does.
  page.wake = wake;
  page.nextEvent = () => (events.length ? events.shift() : null);
  page.waitEvent = (ms) => new Promise((resolve) => {
    if (events.length || woken) {
      woken = false;
      resolve();
      return;
    }
    let timer = null;
    waiter = () => {
      if (timer !== null) clearTimeout(timer);
      resolve();
    };
    // A timer only for a wait with an end: a wait for a key has none.
    if (Number.isFinite(ms)) {
      timer = setTimeout(() => {
        waiter = null;
        resolve();
      }, ms);
    }
  });
  page.guard = (on) => { guarded = on; };

  function soundStarted(at) {
    if (stats.firstSoundAt === null && stats.firstKeyAt !== null) stats.firstSoundAt = at;
    if (stats.keyAt !== null) {
      stats.keyToSound.push(at - stats.keyAt);
      stats.keyAt = null;
    }
  }

  // ---- keys -----------------------------------------------------------------
  let started = false;
  let startedResolve;
  const startedPromise = new Promise((resolve) => { startedResolve = resolve; });
  let gameOn = false;       // the program runs, with its voice if it has one
  let programWaits = false; // the program is loaded and waits for the page

  // Keys that stay the screen reader's or the browser's, never the game's:
  // Control and Shift alone (Control silences a screen reader, and the Home key
  // stands in for it), Alt and every key held with Control or Alt, Shift+Tab
  // (the way out of the game area), and the function keys the game does not
  // use (F5 reloads, F6 goes to the address bar). AltGr, which some systems
  // report as Control and Alt, still types its letters into the game.
  const kGameFunctionKeys = new Set(['F1', 'F2', 'F3', 'F11', 'F12']);
  function othersKey(e) {
    if (e.isComposing || e.metaKey) return true;
    if ((e.ctrlKey || e.altKey) && !e.getModifierState('AltGraph')) return true;
    if (e.key === 'Control' || e.key === 'Shift' || e.key === 'Alt' || e.key === 'AltGraph' || e.key === 'Meta') return true;
    if (e.key === 'Tab' && e.shiftKey) return true;
    return /^F[0-9]+$/.test(e.code) && !kGameFunctionKeys.has(e.code);
  }

  app.addEventListener('keydown', (e) => {
    if (othersKey(e)) return;
    e.preventDefault();
    stats.keyAt = e.timeStamp;
    if (!started) {
      // Browsers start sound only after a key: this one starts the game.
      started = true;
      stats.firstKeyAt = e.timeStamp;
      startAudio();
      if (soundless) page.line(kNoSound);
      if (!programWaits || !audioReady) loading();
      return;
    }
    if (!gameOn) loading();
    // Shift reaches the game only with the letter it makes a capital of.
    if (e.shiftKey && /^Key[A-Z]$/.test(e.code)) post('kShiftLeft\tShift\t0');
    post('k' + e.code + '\t' + e.key + '\t' + (e.getModifierState('NumLock') ? '1' : '0'));
  });

  window.addEventListener('beforeunload', (e) => {
    if (!guarded) return;
    // The game refuses to close (and says so); the browser asks the player.
    e.preventDefault();
    e.returnValue = '';
    post('c');
  });

  page.show = (caption) => {
    document.title = caption.trim() || 'Vorra';
    app.focus();
  };
  page.message = (text) => window.alert(text);

  // ---- audio ------------------------------------------------------------------
  let ctx = null;
  let player = null;
  let audioResolve;
  const audioPromise = new Promise((resolve) => { audioResolve = resolve; });

  let audioReady = false;
  let soundless = false;  // no sound worker: the game speaks through the live region alone

  // The audio graph is made while the page loads; browsers let it sound
  // only once a key has been pressed.
  function makeAudio() {
    ctx = new AudioContext({ sampleRate: 22050, latencyHint: 'interactive' });
    // Browsers give sound workers only to pages from HTTPS or this computer.
    if (!ctx.audioWorklet) {
      withoutSpeechPlayer();
      return;
    }
    ctx.audioWorklet.addModule('speech-worklet.js').then(() => {
      player = new AudioWorkletNode(ctx, 'speech-player',
        { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1] });
      player.connect(ctx.destination);
      player.port.onmessage = (e) => fromPlayer(e.data);
      for (const engine of [current, spare]) if (engine) connect(engine);
      audioReady = true;
      audioResolve();
    }, withoutSpeechPlayer);
  }
  // The sounds still play; the texts take their time, silently, and the
  // player hears of it after the first key, with the rest of the game.
  function withoutSpeechPlayer() {
    soundless = true;
    speechQuiet = true;
    if (started) page.line(kNoSound);
    audioReady = true;
    audioResolve();
  }
  function startAudio() {
    ctx.resume().then(() => {
      stats.audioAt = performance.now();
      startedResolve();
    });
  }
  // Until the game can start, each key is answered.
  function loading() {
    page.line(kLoading);
  }
  page.ready = () => {
    programWaits = true;
    return Promise.all([startedPromise, audioPromise]).then(() => {
      gameOn = true;
      setLiveness();
    });
  };

  // Sound only while something plays: a running audio graph costs CPU.
  function running() {
    // What woke it may have ended meanwhile (a text of blanks plays nothing):
    // then it sleeps again, as the speech player says no second "quiet".
    if (ctx.state !== 'running') ctx.resume().then(maybeSleep);
  }
  // The speech player has been silent for a second; the graph sleeps once
  // no text is waiting and no sound or beep plays either.
  let speechQuiet = false;
  function maybeSleep() {
    if (speechQuiet && pending.size === 0 && source === null && !beeping && ctx.state === 'running') ctx.suspend();
  }
  function fromPlayer(m) {
    if (m.t === 'played') {
      played(m.id);
    } else if (m.t === 'sounding') {
      speechQuiet = false;
      soundStarted(performance.now());
    } else if (m.t === 'cut' && purgeAt !== null) {
      stats.purgeToSilence.push(performance.now() - purgeAt);
    } else if (m.t === 'quiet') {
      speechQuiet = true;
      maybeSleep();
    }
  }

  let beeping = false;
  page.beep = () => {
    running();
    const tone = ctx.createOscillator();
    const gain = ctx.createGain();
    tone.frequency.value = 800;
    gain.gain.value = 0.3;
    tone.connect(gain).connect(ctx.destination);
    beeping = true;
    tone.onended = () => {
      beeping = false;
      maybeSleep();
    };
    tone.start();
    tone.stop(ctx.currentTime + 0.12);
  };

  // ---- speech -------------------------------------------------------------
  let candidates = null;
  // The first engine loads while the program itself does.
  const firstWorker = new Worker('speech-worker.js', { type: 'module' });
  let current = null;   // the worker that takes the texts
  let spare = null;     // one ready to take over
  let voiceOn = true;
  let nextId = 0;
  let epoch = 1;
  const pending = new Map();   // text number -> what waits for it
  const allDone = [];          // what waits for every text
  const silent = new Set();    // timers of texts spoken without the voice
  let silentUntil = 0;

  function connect(engine) {
    const channel = new MessageChannel();
    engine.worker.postMessage({ t: 'port', port: channel.port1 }, [channel.port1]);
    player.port.postMessage({ t: 'port', port: channel.port2 }, [channel.port2]);
  }
  // A worker starts loading its engine at once; it takes texts once it has
  // the voices to check.
  function newEngine(worker) {
    const engine = { worker: worker || new Worker('speech-worker.js', { type: 'module' }), busy: 0 };
    stats.warming = (stats.warming || 0) + 1;
    engine.ready = new Promise((resolve, reject) => {
      engine.worker.onmessage = (e) => {
        const m = e.data;
        if (m.t === 'ready') resolve(m.accepted);
        else if (m.t === 'done') engine.busy -= 1;
        else if (m.t === 'warm') {
          stats.engine = m;
          stats.warming -= 1;
        }
        else if (m.t === 'failed') reject(new Error(m.error));
      };
    });
    engine.worker.postMessage({ t: 'init', candidates });
    if (player) connect(engine);
    return engine;
  }

  page.speechStart = async (list) => {
    candidates = list;
    current = newEngine(firstWorker);
    let accepted = [];
    try {
      accepted = await current.ready;
    } catch (err) {
      console.error('vorra: the speech engine did not start: ' + err.message);
    }
    spare = newEngine();
    return accepted;
  };

  function played(id) {
    for (const [n, waits] of pending) {
      if (n > id) break;
      pending.delete(n);
      waits.forEach((resolve) => resolve());
    }
    if (pending.size === 0) {
      allDone.splice(0).forEach((resolve) => resolve());
      wake();
      if (ctx) maybeSleep();
    }
  }

  page.speechSpeak = (text, voice, wpm, level, volume) => {
    const id = ++nextId;
    pending.set(id, []);
    if (!voiceOn || !player) {
      // As long as the voice would have taken, one text after another.
      const now = performance.now();
      silentUntil = Math.max(silentUntil, now) + text.length * kSecondsPerCharacter * 175 / wpm * 1000;
      const timer = setTimeout(() => {
        silent.delete(timer);
        played(id);
      }, silentUntil - now);
      silent.add(timer);
      return id;
    }
    running();
    current.busy += 1;
    current.worker.postMessage({ t: 'say', id, epoch, text, voice, wpm, level, volume });
    return id;
  };

  page.speechPurge = () => {
    epoch += 1;
    silent.forEach(clearTimeout);
    silent.clear();
    silentUntil = 0;
    purgeAt = performance.now();
    if (player) player.port.postMessage({ t: 'purge', epoch });
    // A worker still synthesising would hold up the next text: the spare
    // takes over, and a new one gets ready.
    if (current && current.busy > 0 && spare) {
      current.worker.terminate();
      current = spare;
      spare = newEngine();
      stats.handovers = (stats.handovers || 0) + 1;
    }
    if (pending.size) played(nextId);
  };

  page.speechPending = () => pending.size;
  page.speechWait = (id) => new Promise((resolve) => {
    if (id === 0) {
      if (pending.size === 0) resolve();
      else allDone.push(resolve);
    } else if (pending.has(id)) {
      pending.get(id).push(resolve);
    } else {
      resolve();
    }
  });

  voiceBox.addEventListener('change', () => {
    voiceOn = voiceBox.checked;
    setLiveness();
    writeVoiceSetting();
    // Back to the game, which takes the keys.
    app.focus();
  });

  // ---- the sound device ---------------------------------------------------
  let sound = null;     // the loaded AudioBuffer
  let source = null;    // the sound while it plays
  let gain = null;     // its gain, as the C++ side computes it

  function parseWav(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const tag = (at) => String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
    if (bytes.length < 12 || tag(0) !== 'RIFF' || tag(8) !== 'WAVE') return null;
    let format = null;
    for (let at = 12; at + 8 <= bytes.length;) {
      const size = view.getUint32(at + 4, true);
      const body = at + 8;
      if (tag(at) === 'fmt ' && size >= 16 && body + 16 <= bytes.length) {
        format = {
          code: view.getUint16(body, true), channels: view.getUint16(body + 2, true),
          rate: view.getUint32(body + 4, true), bits: view.getUint16(body + 14, true),
        };
      } else if (tag(at) === 'data' && format) {
        const { code, channels, rate, bits } = format;
        if ((code !== 1 && code !== 0xfffe) || (bits !== 8 && bits !== 16) || channels < 1 || channels > 2 ||
            rate < 3000 || rate > 384000) return null;
        const width = bits / 8;
        const frames = Math.floor(Math.min(size, bytes.length - body) / (width * channels));
        if (frames === 0) return null;
        const buffer = new AudioBuffer({ length: frames, numberOfChannels: channels, sampleRate: rate });
        for (let c = 0; c < channels; ++c) {
          const out = buffer.getChannelData(c);
          for (let i = 0; i < frames; ++i) {
            const p = body + (i * channels + c) * width;
            out[i] = bits === 8 ? (bytes[p] - 128) / 128 : view.getInt16(p, true) / 32768;
          }
        }
        return buffer;
      }
      at = body + size + (size & 1);
    }
    return null;
  }

  page.soundLoad = (bytes) => {
    page.soundRelease();
    sound = parseWav(bytes);
    return sound ? sound.sampleRate : 0;
  };
  page.soundRelease = () => {
    page.soundStop();
    sound = null;
  };
  page.soundStop = () => {
    if (!source) return;
    const s = source;
    source = null;
    s.onended = null;
    s.stop();
    s.disconnect();
    maybeSleep();
  };
  page.soundPlay = (startFrame, frequency, level, loop) => {
    if (!sound) return;
    page.soundStop();
    running();
    gain = ctx.createGain();
    gain.gain.value = level;
    gain.connect(ctx.destination);
    const s = ctx.createBufferSource();
    s.buffer = sound;
    s.loop = loop;
    s.playbackRate.value = frequency / sound.sampleRate;
    s.connect(gain);
    s.onended = () => {
      if (source !== s) return;
      source = null;
      wake();
      maybeSleep();
    };
    source = s;
    s.start(0, Math.min(startFrame / sound.sampleRate, sound.duration));
    soundStarted(performance.now());
  };
  page.soundSetFrequency = (frequency) => {
    if (source && sound) source.playbackRate.value = frequency / sound.sampleRate;
  };
  page.soundSetGain = (level) => {
    if (gain) gain.gain.value = level;
  };
  page.soundPlaying = () => source !== null;

  // ---- files in the browser's storage (vorra-storage.js) -----------------
  let FS = null;
  let storage = null;

  page.mountFiles = async (fs, folder) => {
    FS = fs;
    storage = VorraStorage(FS, folder);
    const usable = await storage.open();
    if (!usable) console.error('vorra: the browser keeps nothing for this page');
    else readVoiceSetting();
    return usable;
  };
  // A voice setting changed while another tab held the storage is written
  // once this one has it.
  let voiceUnkept = false;
  page.claimFiles = async (name) => {
    const held = await storage.claim(name);
    if (held && voiceUnkept) writeVoiceSetting();
    return held;
  };
  page.releaseFiles = () => storage.release();
  page.filesUsable = () => storage.usable();
  page.syncFiles = () => {
    const began = performance.now();
    return storage.sync().then((ok) => {
      (stats.syncs = stats.syncs || []).push([Math.round(began), Math.round(performance.now() - began), ok]);
      return ok;
    });
  };

  function dataFolder(create) {
    const root = '/data';
    for (const name of FS.readdir(root)) {
      if (name.toLowerCase() === kDataFolderName && FS.isDir(FS.stat(root + '/' + name).mode)) return root + '/' + name;
    }
    if (!create) return null;
    FS.mkdir(root + '/' + kDataFolderName);
    return root + '/' + kDataFolderName;
  }
  function settingPath(folder) {
    const name = FS.readdir(folder).find((n) => n.toLowerCase() === kVoiceSetting);
    return folder + '/' + (name || kVoiceSetting);
  }
  // One line, as in the other settings files: 1 speaks with the built-in
  // voice, 0 leaves the speaking to the player's screen reader.
  function readVoiceSetting() {
    try {
      const folder = dataFolder(false);
      if (!folder) return;
      const path = settingPath(folder);
      if (!FS.analyzePath(path).exists) return;
      const first = FS.readFile(path, { encoding: 'utf8' }).split(/\r\n|\n|\r/)[0].trim();
      if (first === '0' || first === '1') voiceOn = first === '1';
    } catch (err) {
      // An unreadable setting leaves the voice on.
    }
    voiceBox.checked = voiceOn;
    setLiveness();
  }
  function writeVoiceSetting() {
    if (!storage || !storage.usable()) return;
    voiceUnkept = !storage.holding();
    if (voiceUnkept) return;
    try {
      const path = settingPath(dataFolder(true));
      const temp = path.replace(/[^/]*$/, '.' + kVoiceSetting + '.page');
      FS.writeFile(temp, (voiceOn ? ' 1' : ' 0') + '\r\n');
      FS.rename(temp, path);
      page.syncFiles();
    } catch (err) {
      console.error('vorra: the voice setting could not be kept: ' + err);
    }
  }

  page.line('press any key to start');
  makeAudio();
  app.focus();
  window.Module = {
    vorra: page,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };
})();
