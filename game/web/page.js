// The page around the game: loads the level file and the modules into the program's files,
// keeps the picture at the largest scale that fits, shows buttons for the game's keys on a
// touch screen, offers the level file for download and upload, and the recorded games to watch
// and download (a replay dropped onto the page is watched). window.vorpa holds the
// hooks the browser tests drive.
'use strict';

(function () {
  const files = ['vorpa.dat', 'title.mod', 'music1.mod', 'music2.mod', 'music3.mod',
                 'music4.mod', 'music5.mod'];
  const params = new URLSearchParams(location.search);
  const screen = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const status = document.getElementById('status');
  const say = function (text) { status.textContent = text; };

  // Whole device pixels per picture pixel where one fits: crisp at any zoom. Below that the
  // picture shrinks to the stage, never past it.
  const layout = function () {
    const ratio = window.devicePixelRatio || 1;
    const fit = Math.min(stage.clientWidth * ratio / screen.width,
                         stage.clientHeight * ratio / screen.height);
    const k = fit >= 1 ? Math.floor(fit) : Math.max(fit, 0.05);
    screen.classList.toggle('shrunk', fit < 1);
    screen.style.width = (screen.width * k / ratio) + 'px';
    screen.style.height = (screen.height * k / ratio) + 'px';
  };
  window.addEventListener('resize', layout);

  // The browser's storage, which may be turned off (every use throws) or full. read gives
  // null where nothing can be read; write gives why the text could not be kept, '' when kept.
  const storage = {
    read: function (key) {
      try { return localStorage.getItem(key); } catch (e) { return null; }
    },
    write: function (key, text) {
      try {
        localStorage.setItem(key, text);
        return '';
      } catch (e) {
        return e && e.name === 'QuotaExceededError' ? 'its storage is full'
                                                    : 'its storage is turned off';
      }
    },
    remove: function (key) {
      try { localStorage.removeItem(key); } catch (e) { /* nothing was kept */ }
    },
  };

  let readyResolve;
  const ready = new Promise(function (resolve) { readyResolve = resolve; });

  // Asked for at once, while the program itself loads and compiles; written into its files
  // before it starts.
  const fetched = files.map(function (name) {
    return fetch(name).then(function (r) {
      if (!r.ok) throw new Error(name + ': ' + r.status);
      return r.arrayBuffer();
    });
  });
  // The program's code is fetched and compiled at once too, beside the download and the
  // parsing of vorpa.js, rather than after them.
  const compiled = WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetch('vorpa.wasm'))
                                                : fetch('vorpa.wasm').then(function (r) {
                                                  return r.arrayBuffer();
                                                }).then(function (b) { return WebAssembly.compile(b); });
  window.Module = {
    instantiateWasm: function (imports, done) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          done(instance, module);
        });
      }).catch(function (e) {
        say('Cannot start the game (' + e.message + ')');
      });
      return {};
    },
    preRun: [function () {
      files.forEach(function (name, i) {
        Module.addRunDependency(name);
        fetched[i].then(function (data) {
          Module.FS.writeFile(name, new Uint8Array(data));
        }).catch(function (e) {
          say('Cannot load ' + name + ' (' + e.message + ')');
        }).finally(function () {
          Module.removeRunDependency(name);
        });
      });
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    onAbort: function (what) { say('The game stopped: ' + what); },
  };
  Module.vorpaLayout = layout;
  Module.vorpaStorage = storage;
  Module.vorpaReady = function () { layout(); showTouchButtons(); screen.focus(); readyResolve(); };

  // The page's buttons take clicks but never the keys: those are the game's.
  for (const b of document.querySelectorAll('#controls button, #controls label')) {
    b.addEventListener('mousedown', function (e) { e.preventDefault(); });
  }

  // The on-screen buttons: each feeds the key its data-key names, down and up, where the
  // keyboard's go. The arrows and the switch are held while a finger is on them (a finger may
  // slide from one to the other, several at once); the others act when the finger lifts, as
  // full screen is only allowed then.
  const touch = document.getElementById('touch');
  const startPad = touch.querySelector('.start');
  const held = new Map();
  const feed = function (button, down) {
    const code = Module.vorpaKeyCode ? Module.vorpaKeyCode(button.dataset.key) : 0;
    if (code) Module._webKey(down ? 1 : 0, code, 0);
    button.classList.toggle('held', down);
  };
  const isTap = function (button) { return !/^(Arrow|Space)/.test(button.dataset.key); };
  const buttonAt = function (t) {
    const at = document.elementFromPoint(t.clientX, t.clientY);
    return at && touch.contains(at) ? at.closest('[data-key]') : null;
  };
  const onTouch = function (e) {
    e.preventDefault();
    const now = new Map();
    for (const t of e.touches) {
      const b = buttonAt(t);
      if (b && !isTap(b)) now.set(b.dataset.key, b);
    }
    for (const [key, b] of held) if (!now.has(key)) feed(b, false);
    for (const [key, b] of now) if (!held.has(key)) feed(b, true);
    held.clear();
    for (const [key, b] of now) held.set(key, b);
    if (e.type === 'touchend') {
      for (const t of e.changedTouches) {
        const b = buttonAt(t);
        if (b && isTap(b)) { feed(b, true); feed(b, false); }
      }
    }
  };
  for (const kind of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    touch.addEventListener(kind, onTouch, { passive: false });
  }
  // 1 player and 2 players only while the title or "Game Over" shows; no buttons in the editor.
  let shownTimer = 0;
  const showTouchButtons = function () {
    if (!document.body.classList.contains('touch')) return;
    let state = null;
    try { state = window.vorpa.dump(); } catch (e) { state = null; }
    const waiting = !state || state.TitleVisible || state.Lives < 0;
    startPad.classList.toggle('hidden', !waiting);
    // The editor takes its taps on the picture itself.
    touch.classList.toggle('hidden', state ? state.EditorMode : params.has('editor'));
  };
  const touchMode = function (on) {
    if (document.body.classList.contains('touch') === on) return;
    document.body.classList.toggle('touch', on);
    clearInterval(shownTimer);
    if (on) { showTouchButtons(); shownTimer = setInterval(showTouchButtons, 250); }
    layout();
  };
  // Shown on a touch screen, hidden again once a key or a gamepad is used.
  window.addEventListener('touchstart', function () { touchMode(true); }, { capture: true, passive: true });
  window.addEventListener('keydown', function () { touchMode(false); }, true);
  const padUsed = function () {
    for (const pad of (navigator.getGamepads ? navigator.getGamepads() : [])) {
      if (pad && (pad.buttons.some(function (b) { return b.pressed; }) ||
                  pad.axes.some(function (a) { return Math.abs(a) > 0.5; }))) return true;
    }
    return false;
  };
  setInterval(function () { if (document.body.classList.contains('touch') && padUsed()) touchMode(false); }, 250);
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) touchMode(true);

  const bytesOfLevels = function () { return Module.FS.readFile('vorpa.dat'); };

  // The bytes as a file the browser downloads under name.
  const offer = function (data, name) {
    const url = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 1000);
    screen.focus();
  };

  document.getElementById('download').addEventListener('click', function () {
    let data;
    try { data = bytesOfLevels(); } catch (e) { say('There is no level file yet.'); return; }
    offer(data, 'vorpa.dat');
  });

  document.getElementById('levels-file').addEventListener('change', function (ev) {
    const file = ev.target.files[0];
    ev.target.value = '';
    if (!file) return;
    file.arrayBuffer().then(function (data) {
      const bytes = new Uint8Array(data);
      const at = Module._malloc(Math.max(1, bytes.length));
      Module.HEAPU8.set(bytes, at);
      // The game's text is Latin-1.
      const name = Module._malloc(file.name.length + 1);
      for (let i = 0; i < file.name.length; ++i) {
        const c = file.name.charCodeAt(i);
        Module.HEAPU8[name + i] = c < 256 ? c : 63;
      }
      Module.HEAPU8[name + file.name.length] = 0;
      // The game checks it on its own loop and says what came of it.
      Module._vorpaBringLevelFile(at, bytes.length, name);
      Module._free(at);
      Module._free(name);
      screen.focus();
    });
  });

  document.getElementById('original').addEventListener('click', function () {
    if (!confirm('Forget the levels saved in this browser and play the original ones?')) return;
    storage.remove('vorpa.dat');
    location.reload();
  });

  // Every game is recorded: watched again from the title, taken away as a file, and any replay
  // dropped onto the page is watched (the game refuses one of other levels or another version).
  document.getElementById('watch-last').addEventListener('click', function () {
    Module._vorpaWatchLastGame();
    screen.focus();
  });
  document.getElementById('download-last').addEventListener('click', function () {
    let data;
    try { data = Module.FS.readFile(Module.vorpaReplayFolder + 'last.vrep'); } catch (e) {
      say('No game has been recorded yet.');
      return;
    }
    offer(data, 'last.vrep');
  });
  document.addEventListener('dragover', function (e) { e.preventDefault(); });
  document.addEventListener('drop', function (e) {
    e.preventDefault();
    const file = e.dataTransfer && e.dataTransfer.files[0];
    if (!file) return;
    file.arrayBuffer().then(function (data) {
      const bytes = new Uint8Array(data);
      const at = Module._malloc(Math.max(1, bytes.length));
      Module.HEAPU8.set(bytes, at);
      Module._vorpaBringReplay(at, bytes.length);
      Module._free(at);
      screen.focus();
    });
  });

  document.getElementById('editor').addEventListener('click', function () {
    location.search = '?editor';
  });

  // For the browser tests: a clock that moves only when told (?virtual), the state as
  // vorpa-sim dumps it, and its goto.
  window.vorpa = {
    ready: ready,
    // Resolves with the virtual time reached ({now, held}): until, or where a message box
    // holds the clock (held) until it is answered.
    advanceTo: function (until) {
      return new Promise(function (resolve) {
        Module.vorpaIdleWaiters.push({ until: until, resolve: resolve });
        Module._webAllowTime(until);
      });
    },
    advance: function (ms) { return window.vorpa.advanceTo(Module._webNow() + ms); },
    settle: function () { return window.vorpa.advance(0); },
    boxes: function () { return (Module.vorpaBoxes || []).slice(); },
    dump: function () { return JSON.parse(Module.UTF8ToString(Module._vorpaDump())); },
    goto: function (level) { Module._vorpaGoto(level); },
    // The peak and the range of the output's lead are since the page last asked.
    sound: function () {
      const s = { state: Module.tonrixContext ? Module.tonrixContext.state : 'none',
                  rendered: Module._tonrixRenderedFrames(), loud: Module._tonrixLoudFrames(),
                  peak: Module._tonrixPeak(), lead: Module.tonrixLead,
                  leadLow: Module.tonrixLeadLow, leadHigh: Module.tonrixLeadHigh };
      Module.tonrixLeadLow = Module.tonrixLeadHigh = undefined;
      return s;
    },
    // Watches for the first frame handed to the audio graph louder than level; returns the
    // context's frame now, and later (passedAt) where that frame was among those handed over.
    watchSound: function (level) {
      Module._tonrixWatch(level);
      return Math.round(Module.tonrixContext.currentTime * Module.tonrixContext.sampleRate);
    },
    passedAt: function () { return Module._tonrixPassedAt(); },
    // A sound effect by name, as the game plays one.
    playSound: function (name) {
      const at = Module._malloc(64);
      Module.stringToUTF8(name, at, 64);
      Module._tonrixPlaySound(at);
      Module._free(at);
    },
    virtualClock: params.has('virtual'),
  };

  // Offline play: the service worker keeps the site (not from a file: page).
  if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.error('vorpa: no offline play: ' + e);
    });
  }

  const script = document.createElement('script');
  script.src = 'vorpa.js';
  document.body.appendChild(script);
})();
