// The page around the game: loads the level file and the modules into the program's files,
// keeps the picture at the largest whole scale that fits, and offers the level file for
// download and upload. window.vorpa holds the hooks the browser tests drive.
'use strict';

(function () {
  const files = ['vorpa.dat', 'title.mod', 'music1.mod', 'music2.mod', 'music3.mod',
                 'music4.mod', 'music5.mod'];
  const params = new URLSearchParams(location.search);
  const screen = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const status = document.getElementById('status');
  const say = function (text) { status.textContent = text; };

  // Whole device pixels per picture pixel: crisp at any zoom.
  const layout = function () {
    const ratio = window.devicePixelRatio || 1;
    const k = Math.max(1, Math.floor(Math.min(stage.clientWidth * ratio / screen.width,
                                              stage.clientHeight * ratio / screen.height)));
    screen.style.width = (screen.width * k / ratio) + 'px';
    screen.style.height = (screen.height * k / ratio) + 'px';
  };
  window.addEventListener('resize', layout);

  let readyResolve;
  const ready = new Promise(function (resolve) { readyResolve = resolve; });

  window.Module = {
    preRun: [function () {
      for (const name of files) {
        Module.addRunDependency(name);
        fetch(name).then(function (r) {
          if (!r.ok) throw new Error(name + ': ' + r.status);
          return r.arrayBuffer();
        }).then(function (data) {
          Module.FS.writeFile(name, new Uint8Array(data));
        }).catch(function (e) {
          say('Cannot load ' + name + ' (' + e.message + ')');
        }).finally(function () {
          Module.removeRunDependency(name);
        });
      }
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    onAbort: function (what) { say('The game stopped: ' + what); },
  };
  Module.vorpaLayout = layout;
  Module.vorpaReady = function () { layout(); screen.focus(); readyResolve(); };

  // The page's buttons take clicks but never the keys: those are the game's.
  for (const b of document.querySelectorAll('#controls button, #controls label')) {
    b.addEventListener('mousedown', function (e) { e.preventDefault(); });
  }

  const bytesOfLevels = function () { return Module.FS.readFile('vorpa.dat'); };

  document.getElementById('download').addEventListener('click', function () {
    let data;
    try { data = bytesOfLevels(); } catch (e) { say('There is no level file yet.'); return; }
    const url = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = 'vorpa.dat';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 1000);
    screen.focus();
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
    localStorage.removeItem('vorpa.dat');
    location.reload();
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

  const script = document.createElement('script');
  script.src = 'vorpa.js';
  document.body.appendChild(script);
})();
