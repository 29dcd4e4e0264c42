// The site's speech engine under node, with the voice data as the build cut
// it: every voice of the game's list (platform/EngineTables.cpp) is there
// under one of its names, its variant file included, and speaks a line of
// its own into a buffer.
//   node engine_check.mjs SITE_DIR VOICES_CPP
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const [site, voicesCpp] = process.argv.slice(2);
const { default: createEngine } = await import(pathToFileURL(site + '/espeak-ng.js').href);
const module = await createEngine();
const engine = new module.eSpeakNGWorker();

const choices = [...readFileSync(voicesCpp, 'utf8').matchAll(/\{\{([^}]*)\}, *\d+\}/g)]
  .map((m) => [...m[1].matchAll(/"([^"]+)"/g)].map((n) => n[1]));
if (choices.length < 12) {
  console.log(`FAIL: only ${choices.length} voices found in ${voicesCpp}`);
  process.exit(1);
}

const variantThere = (name) => !name.includes('+') ||
  module.FS.analyzePath('/usr/share/espeak-ng-data/voices/!v/' + name.split('+')[1]).exists;
let failed = false;
const heard = new Map();
for (const names of choices) {
  const name = names.find((n) => variantThere(n) && engine.set_voice(n) === 0);
  if (name === undefined) {
    console.log(`FAIL: no voice for ${names.join(' or ')}`);
    failed = true;
    continue;
  }
  engine.set_rate(175);
  let count = 0;
  let sum = 0;
  engine.synthesize('press any key to start', (samples) => {
    count += samples.length;
    for (const s of samples) sum += s * s;
    return false;
  });
  const rms = Math.sqrt(sum / Math.max(1, count));
  if (count < 11025 || rms < 300) {
    console.log(`FAIL: ${name} said next to nothing (${count} samples, rms ${rms.toFixed(0)})`);
    failed = true;
  }
  // A voice whose variant went missing sounds exactly like its language's.
  const key = count + ':' + Math.round(rms);
  if (heard.has(key)) {
    console.log(`FAIL: ${name} sounds just like ${heard.get(key)}`);
    failed = true;
  }
  heard.set(key, name);
}
if (failed) process.exit(1);
console.log(`ok: ${choices.length} voices, each speaks a line of its own`);
