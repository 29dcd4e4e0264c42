// The data folder in the browser's storage: the files under one folder of
// the program's file system, kept in IndexedDB (the database named by the
// folder, store FILE_DATA keyed by path, as emscripten's IDBFS lays it out, so
// what earlier versions stored is read as it was).
//
// Every answer comes: a request that fails, a transaction the browser aborts
// (a full quota aborts at its commit, with no error event) or one that never
// answers within its bound counts as failed, and the game is told so.
//
// Only the tab that holds the site's lock writes, and it loads what the store
// holds when it takes the lock, so a second tab never writes its older copy
// over the first one's files.
'use strict';

function VorraStorage(FS, root) {
  const kVersion = 21;
  const kStore = 'FILE_DATA';
  // Bounds on the browser's answers: a start that waits on the storage, and
  // a write the game waits on.
  const kOpenMs = 10000;
  const kWriteMs = 20000;

  let db = null;
  let usable = false;
  // What the store holds, as this tab last read or wrote it: path -> its
  // mode and a file's bytes. Compared by content: two writes within one
  // millisecond have the same time.
  let known = new Map();
  let holding = false;
  let release = null;
  let chain = Promise.resolve(true);
  let queued = null;

  function within(ms, promise, otherwise) {
    return new Promise((resolve) => {
      const timer = setTimeout(() => resolve(otherwise), ms);
      promise.then((value) => {
        clearTimeout(timer);
        resolve(value);
      }, () => {
        clearTimeout(timer);
        resolve(otherwise);
      });
    });
  }

  function openDb() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(root, kVersion);
      request.onupgradeneeded = () => {
        const store = request.result.objectStoreNames.contains(kStore)
          ? request.transaction.objectStore(kStore) : request.result.createObjectStore(kStore);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = () => {
        const opened = request.result;
        // Closed by the browser (its data cleared): opened again next time.
        opened.onclose = () => { if (db === opened) db = null; };
        // Another version wants it: this one steps aside.
        opened.onversionchange = () => { opened.close(); if (db === opened) db = null; };
        resolve(opened);
      };
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('blocked'));
    });
  }

  async function database() {
    if (!db) db = await openDb();
    return db;
  }

  function readAll() {
    return database().then((d) => new Promise((resolve, reject) => {
      const t = d.transaction([kStore], 'readonly');
      const store = t.objectStore(kStore);
      const entries = new Map();
      const keys = store.getAllKeys();
      const values = store.getAll();
      t.oncomplete = () => {
        keys.result.forEach((key, i) => entries.set(key, values.result[i]));
        resolve(entries);
      };
      t.onerror = () => reject(t.error);
      t.onabort = () => reject(t.error || new Error('aborted'));
    }));
  }

  function same(a, b) {
    if (!a || !b || a.mode !== b.mode) return false;
    if (!a.contents || !b.contents) return !a.contents && !b.contents;
    if (a.contents.length !== b.contents.length) return false;
    for (let i = 0; i < a.contents.length; ++i) if (a.contents[i] !== b.contents[i]) return false;
    return true;
  }
  function entryOf(path, stat) {
    const entry = { timestamp: stat.mtime, mode: stat.mode };
    if (FS.isFile(stat.mode)) entry.contents = FS.readFile(path);
    return entry;
  }

  function timeOf(value) {
    const t = value && value.timestamp;
    return t instanceof Date ? t.getTime() : Number(t);
  }

  // path -> {stat} of everything under the folder.
  function localSet() {
    const out = new Map();
    const walk = (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = dir + '/' + name;
        const stat = FS.stat(path);
        out.set(path, stat);
        if (FS.isDir(stat.mode)) walk(path);
      }
    };
    walk(root);
    return out;
  }

  function remove(path) {
    try {
      if (FS.isDir(FS.stat(path).mode)) FS.rmdir(path);
      else FS.unlink(path);
    } catch (err) {
      // A folder that still holds what this tab made stays.
    }
  }

  // What the store holds wins over this tab's copy of it; what this tab
  // made that the store never had stays, and goes in with the next write.
  function take(entries) {
    const local = localSet();
    [...known.keys()].filter((p) => !entries.has(p) && local.has(p)).sort().reverse().forEach(remove);
    for (const path of [...entries.keys()].sort()) {
      const e = entries.get(path);
      const here = local.get(path);
      if (here && same(entryOf(path, here), e)) continue;
      if (FS.isDir(e.mode)) {
        if (!here) FS.mkdirTree(path, e.mode);
      } else if (FS.isFile(e.mode)) {
        if (here && FS.isDir(here.mode)) continue;
        FS.writeFile(path, new Uint8Array(e.contents || []));
      } else {
        continue;
      }
      FS.chmod(path, e.mode);
      FS.utime(path, timeOf(e), timeOf(e));
    }
    known = new Map([...entries].map(([p, e]) => [p, { mode: e.mode, contents: e.contents }]));
  }

  // False when what the store holds cannot be made into files.
  function loaded(entries) {
    try {
      take(entries);
      return true;
    } catch (err) {
      console.error('vorra: the stored files could not be loaded: ' + err);
      return false;
    }
  }

  const storage = {};
  storage.usable = () => usable;
  storage.holding = () => holding;

  // Opens the store and loads what it holds; false when the browser keeps
  // nothing for the page (site data blocked, no room even for the store).
  storage.open = async () => {
    try {
      FS.mkdir(root);
    } catch (err) {
      // There already.
    }
    const entries = await within(kOpenMs, readAll(), null);
    usable = entries !== null && loaded(entries);
    return usable;
  };

  // The site's lock, shared by its tabs and let go when a tab goes: true
  // when this tab has it, false while another one does. With it, what the
  // store now holds is loaded.
  storage.claim = async (name) => {
    if (holding) return true;
    let granted = true;
    if (navigator.locks) {
      granted = await new Promise((resolve) => {
        navigator.locks.request(name, { ifAvailable: true }, (lock) => {
          if (!lock) {
            resolve(false);
            return null;
          }
          resolve(true);
          return new Promise((done) => { release = done; });
        }).catch(() => resolve(true));
      });
    }
    if (!granted) return false;
    holding = true;
    if (usable) {
      const entries = await within(kOpenMs, readAll(), null);
      // Without what the store holds now, writing would put this tab's
      // older copy in its place.
      usable = entries !== null && loaded(entries);
    }
    return true;
  };
  storage.release = () => {
    holding = false;
    if (release) release();
    release = null;
  };

  function write() {
    return database().then((d) => new Promise((resolve) => {
      const local = localSet();
      const entries = new Map([...local].map(([p, s]) => [p, entryOf(p, s)]));
      const put = [...entries.keys()].filter((p) => !same(entries.get(p), known.get(p))).sort();
      const gone = [...known.keys()].filter((p) => !local.has(p));
      if (put.length === 0 && gone.length === 0) {
        resolve(true);
        return;
      }
      const t = d.transaction([kStore], 'readwrite');
      const store = t.objectStore(kStore);
      const after = new Map(known);
      // A request that fails aborts the whole transaction: nothing is half
      // written.
      t.onabort = () => resolve(false);
      try {
        for (const path of put) {
          const entry = entries.get(path);
          store.put(entry, path);
          after.set(path, { mode: entry.mode, contents: entry.contents });
        }
        for (const path of gone) {
          store.delete(path);
          after.delete(path);
        }
      } catch (err) {
        // All of it or nothing.
        t.abort();
        return;
      }
      t.oncomplete = () => {
        known = after;
        resolve(true);
      };
    })).catch(() => false);
  }

  // Writes what changed; true once the store holds it. Writes asked for
  // while one is under way go together in the next one.
  storage.sync = () => {
    if (!usable || !holding) return Promise.resolve(false);
    if (queued) return queued;
    const next = chain.then(() => {
      queued = null;
      if (!holding) return false;
      return within(kWriteMs, write(), false);
    });
    queued = next;
    chain = next;
    return next;
  };

  return storage;
}
