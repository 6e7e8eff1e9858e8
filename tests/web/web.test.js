// The browser build in Debian's headless Chromium, against vorpa-sim: the same frames and the
// same state after the same input, sound after the first key, the editor's saves kept across
// a reload, level files from disk checked, full screen.
//   VORPA_SITE (default build-web/site), VORPA_SIM (default build/game/vorpa-sim)
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const util = require('node:util');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve.js');

const root = path.resolve(__dirname, '../..');
const site = path.resolve(process.env.VORPA_SITE || path.join(root, 'build-web/site'));
const simProgram = path.resolve(process.env.VORPA_SIM || path.join(root, 'build/game/vorpa-sim'));
const replays = process.env.VORPA_REPLAYS || path.join(root, 'tests/levels/replays');
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'vorpa-web-'));
// vorpa-sim's desktop: the page's screen is made the same, so window places match too.
const desktop = { width: 1024, height: 768 };
// The levels the site ships, as its level file holds them.
const levelCount = fs.statSync(path.join(site, 'vorpa.dat')).size / 300;

let server;
let browser;
let base;

test.before(async () => {
  server = await serve(site, 0);
  base = `http://127.0.0.1:${server.address().port}/`;
  // Sound as a desktop browser allows it: only after a gesture of the player's.
  const args = ['--disable-gpu', '--mute-audio', '--autoplay-policy=document-user-activation-required'];
  // Chromium's sandbox cannot start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
  });
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

// A page of its own (its own storage), opened at query and ready; beforeLoad(page) runs before
// the page loads. touchSize: a touch screen of that size instead of the desktop.
async function open(query = '?virtual', context = null, beforeLoad = null, touchSize = null) {
  const ctx = context || (await browser.createBrowserContext());
  const page = await ctx.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  if (touchSize) {
    await page.setViewport({ ...touchSize, isMobile: true, hasTouch: true });
  } else {
    await page.emulate({
      viewport: { width: 1280, height: 800 },
      userAgent: await browser.userAgent(),
    });
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setDeviceMetricsOverride', {
      width: 1280, height: 800, deviceScaleFactor: 1, mobile: false,
      screenWidth: desktop.width, screenHeight: desktop.height,
    });
  }
  // Gamepads as the tests set them.
  await page.evaluateOnNewDocument(() => {
    window.testPads = [null, null];
    navigator.getGamepads = () => window.testPads.slice();
  });
  if (beforeLoad) await beforeLoad(page);
  await page.goto(base + query);
  await page.evaluate(() => window.vorpa.ready);
  if (query.includes('virtual')) await page.evaluate(() => window.vorpa.settle());
  return { page, ctx };
}

// Runs vorpa-sim on a script in a folder holding the site's level file, with userData as its
// user data folder and userConfig as its settings' (fresh ones by default); its JSON lines.
function runSim(script, args = [], userData = null, userConfig = null) {
  const dir = fs.mkdtempSync(path.join(tmp, 'sim-'));
  fs.copyFileSync(path.join(site, 'vorpa.dat'), path.join(dir, 'vorpa.dat'));
  const env = { ...process.env, XDG_DATA_HOME: userData || path.join(dir, 'user-data'),
                XDG_CONFIG_HOME: userConfig || path.join(dir, 'user-config') };
  const out = execFileSync(simProgram, ['--dir', dir, ...args], { input: script, encoding: 'utf8', env });
  return { dir, lines: out.split('\n').filter(Boolean).map((l) => JSON.parse(l)) };
}

// The canvas' pixels against a PNG: how many differ, and the first that does.
async function compareCanvas(page, pngFile) {
  const png = 'data:image/png;base64,' + fs.readFileSync(pngFile).toString('base64');
  return page.evaluate(async (url) => {
    const img = new Image();
    img.src = url;
    await img.decode();
    const screen = document.getElementById('screen');
    if (screen.width !== img.width || screen.height !== img.height) {
      return { size: [screen.width, screen.height], want: [img.width, img.height] };
    }
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const want = g.getImageData(0, 0, c.width, c.height).data;
    const got = screen.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let differ = 0;
    let first = null;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) {
        if (!first) first = { x: (i / 4) % c.width, y: Math.floor(i / 4 / c.width),
                              want: [want[i], want[i + 1], want[i + 2]],
                              got: [got[i], got[i + 1], got[i + 2]] };
        ++differ;
      }
    }
    return { differ, first };
  }, png);
}

const keyNames = { F1: 'F1', F2: 'F2', F3: 'F3', F4: 'F4', F8: 'F8', ESC: 'Escape', SPACE: 'Space',
                   LEFT: 'ArrowLeft', UP: 'ArrowUp', RIGHT: 'ArrowRight', DOWN: 'ArrowDown',
                   ADD: 'NumpadAdd', SUBTRACT: 'NumpadSubtract', ENTER: 'Enter', J: 'KeyJ' };

// Lets ms of virtual time pass. A message box holds the clock: it is answered with Enter, the
// OK or Yes that vorpa-sim gives a box it has no answer for.
async function advance(page, ms) {
  const target = (await page.evaluate(() => Module._webNow())) + ms;
  for (;;) {
    const reached = await page.evaluate((t) => window.vorpa.advanceTo(t), target);
    if (!reached.held && reached.now >= target) return;
    if (reached.held) await page.keyboard.press('Enter');
  }
}

// Plays a vorpa-sim script in the page with real key events and the page's virtual clock;
// the dumps it asked for.
async function playInPage(page, script) {
  const dumps = [];
  for (const raw of script.split('\n')) {
    const line = raw.trim();
    if (!line || line.startsWith('#')) continue;
    const [command, arg] = line.split(/\s+/);
    if (command === 'tick') {
      await advance(page, 30 * Number(arg || 1));
    } else if (command === 'down' || command === 'up' || command === 'press') {
      const key = keyNames[arg.toUpperCase()];
      assert.ok(key, `no key for ${arg}`);
      if (command !== 'up') await page.keyboard.down(key);
      if (command !== 'down') await page.keyboard.up(key);
    } else if (command === 'joy') {
      // As the browser's Gamepad interface reports it: axis 0 from -1 to 1, buttons pressed;
      // a pad with Start (up or down) has the standard layout, Start its button 9.
      const [, n, x, buttons, start] = line.split(/\s+/);
      const pad = x === 'none' ? null : {
        connected: true, mapping: start ? 'standard' : '', axes: [Number(x) / 32767.5 - 1],
        buttons: [{ pressed: (buttons & 1) !== 0 }, { pressed: (buttons & 2) !== 0 }] };
      if (pad && start) {
        while (pad.buttons.length < 16) pad.buttons.push({ pressed: false });
        pad.buttons[9].pressed = start === 'down';
      }
      await page.evaluate((i, p) => { window.testPads[i] = p; }, Number(n) - 1, pad);
    } else if (command === 'goto') {
      await page.evaluate((n) => window.vorpa.goto(n), Number(arg));
    } else if (command === 'dump') {
      await advance(page, 0);
      dumps.push(await page.evaluate(() => window.vorpa.dump()));
    } else {
      assert.fail(`the page cannot play "${line}"`);
    }
  }
  await advance(page, 0);
  return dumps;
}

test('the title frame and a frame of play equal vorpa-sim\'s', async () => {
  const { page, ctx } = await open();
  const title = path.join(tmp, 'title.png');
  runSim(`frame ${title}\n`);
  assert.deepEqual(await compareCanvas(page, title), { differ: 0, first: null });

  // Both players, a few steps, a jump: sprites, text of the score line, particles.
  const play = 'press F2\ntick 20\ndown RIGHT\ntick 12\ndown UP\ntick 3\nup UP\ntick 9\nup RIGHT\ntick 4\n';
  const frame = path.join(tmp, 'play.png');
  const sim = runSim(`${play}dump\nframe ${frame}\n`);
  const dumps = await playInPage(page, `${play}dump\n`);
  assert.deepEqual(dumps[0], sim.lines.find((l) => 'tick' in l));
  assert.deepEqual(await compareCanvas(page, frame), { differ: 0, first: null });
  await ctx.close();
});

test('every committed level replay ends in vorpa-sim\'s state and frame', async (t) => {
  const files = fs.readdirSync(replays).filter((f) => f.endsWith('.vsim')).sort();
  assert.ok(files.length > 0, `no replays in ${replays}`);
  for (const file of files) {
    await t.test(file, async () => {
      const script = fs.readFileSync(path.join(replays, file), 'utf8');
      const frame = path.join(tmp, file + '.png');
      const sim = runSim(`${script}\nframe ${frame}\n`);
      const want = sim.lines.filter((l) => 'tick' in l);
      assert.ok(want.length > 0, 'vorpa-sim dumped nothing');
      const { page, ctx } = await open();
      const got = await playInPage(page, script);
      assert.equal(got.length, want.length, 'a different number of dumps');
      for (let i = 0; i < want.length; ++i) {
        const differ = Object.keys(want[i]).filter((k) => !util.isDeepStrictEqual(got[i][k], want[i][k]));
        assert.deepEqual(differ, [], `dump ${i + 1} (tick ${want[i].tick}) differs`);
      }
      assert.deepEqual(await compareCanvas(page, frame), { differ: 0, first: null });
      await ctx.close();
    });
  }
});

test('gamepads steer both players as vorpa-sim\'s joysticks do', async () => {
  const script = 'press F2\ngoto 1\ntick 5\njoy 1 0 1\njoy 2 65535 0\ntick 3\ndump\n' +
                 'joy 1 32768 0\ntick 12\njoy 2 32768 2\ntick 4\njoy 1 none\ntick 2\ndump\n';
  const want = runSim(script).lines.filter((l) => 'tick' in l);
  assert.equal(want[0].JoystickSteering, true);
  const { page, ctx } = await open();
  assert.deepEqual(await playInPage(page, script), want);
  await ctx.close();
});

test('a gamepad\'s Start starts a game and pauses it as vorpa-sim\'s does', async () => {
  const script = 'joy 1 32767 0 up\ntick\njoy 1 32767 1 up\ntick 2\ndump\n' +
                 'joy 1 32767 0 down\ntick 2\ndump\njoy 1 32767 0 up\ntick\njoy 1 32767 0 down\ntick 2\ndump\n';
  const want = runSim(script).lines.filter((l) => 'tick' in l);
  assert.equal(want[0].TitleVisible, true, 'button 1 of a pad with Start starts nothing');
  assert.equal(want[1].TitleVisible, false);
  assert.equal(want[2].Paused, true);
  const {page, ctx} = await open();
  assert.deepEqual(await playInPage(page, script), want);
  await ctx.close();
});

test('the settings are the text of the page\'s storage, and the Options dialog\'s OK keeps them there', async () => {
  // Player 1's left on J, as vorpa-sim plays the same file.
  const settings = '[keys]\nplayer1.left = J\n';
  const home = fs.mkdtempSync(path.join(tmp, 'config-'));
  fs.mkdirSync(path.join(home, 'vorpa'));
  fs.writeFileSync(path.join(home, 'vorpa', 'settings.ini'), settings);
  const script = 'press F1\ntick 2\ndump\ndown J\ntick 3\nup J\ndump\ndown LEFT\ntick 3\nup LEFT\ndump\n';
  const want = runSim(script, [], null, home).lines.filter((l) => 'tick' in l);
  assert.ok(want[1].PlayerX[0] < want[0].PlayerX[0], 'J walks left');
  assert.equal(want[2].PlayerX[0], want[1].PlayerX[0], 'Left no longer does');
  let { page, ctx } = await open('?virtual', null,
    (p) => p.evaluateOnNewDocument((t) => localStorage.setItem('vorpa.settings', t), settings));
  assert.deepEqual(await playInPage(page, script), want);
  assert.equal(await page.evaluate(() => localStorage.getItem('vorpa.settings')), settings,
    'the game never writes it by itself');
  await ctx.close();

  // In a page with nothing kept: the dialog's first row takes J, then Down to OK. The storage
  // then holds the file vorpa-sim writes for the same keys, and a reload plays with it.
  const dialog = ['F10', 'Enter', 'KeyJ', ...Array(14).fill('ArrowDown'), 'Enter'];
  const fresh = fs.mkdtempSync(path.join(tmp, 'config-'));
  runSim('press F10\npress ENTER\npress J\n' + 'press DOWN\n'.repeat(14) + 'press ENTER\n', [], null, fresh);
  const written = fs.readFileSync(path.join(fresh, 'vorpa', 'settings.ini'), 'utf8');
  assert.ok(written.includes('\nplayer1.left = J\n'), written);
  ({ page, ctx } = await open());
  assert.equal(await page.evaluate(() => localStorage.getItem('vorpa.settings')), null);
  for (const key of dialog) await page.keyboard.press(key);
  await page.waitForFunction(() => localStorage.getItem('vorpa.settings') !== null, { timeout: 10000 });
  assert.equal(await page.evaluate(() => localStorage.getItem('vorpa.settings')), written);
  await page.reload();
  await page.evaluate(() => window.vorpa.ready);
  await page.evaluate(() => window.vorpa.settle());
  assert.deepEqual(await playInPage(page, script), want);
  await ctx.close();
});

test('music starts with the first key press and not before', async () => {
  const { page, ctx } = await open('');
  await new Promise((r) => setTimeout(r, 300));
  const before = await page.evaluate(() => window.vorpa.sound());
  assert.equal(before.state, 'none');
  assert.equal(before.loud, 0);
  await page.keyboard.press('ArrowLeft');
  await page.waitForFunction(() => {
    const s = window.vorpa.sound();
    return s.state === 'running' && s.loud > 44100 / 4;
  }, { timeout: 10000 });
  await ctx.close();
});

// Eight of the loudest effect at once over the title's music: heard over it, and inside the
// 16 bits; an unknown name adds nothing.
test('sound effects play over the music and eight at once do not clip', async () => {
  const { page, ctx } = await open('');
  await page.keyboard.press('ArrowLeft');
  await page.waitForFunction(() => window.vorpa.sound().loud > 44100 / 2, { timeout: 10000 });
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  await page.evaluate(() => window.vorpa.sound());  // the peak from here on
  await page.evaluate(() => window.vorpa.playSound('no-such-sound'));
  await sleep(1000);
  const music = (await page.evaluate(() => window.vorpa.sound())).peak;
  assert.ok(music > 5000 && music < 22000, `the music peaks at ${music}`);
  // The first frame past the music's peak is the eight's: where the context plays it, against
  // its own frame at the call, is how late they are heard (less the device's own latency).
  const called = await page.evaluate((level) => {
    const at = window.vorpa.watchSound(level);
    for (let i = 0; i < 8; ++i) window.vorpa.playSound('shot');
    return at;
  }, music);
  await sleep(600);
  const eight = await page.evaluate(() => window.vorpa.sound());
  assert.ok(eight.peak > music && eight.peak <= 32000, `eight at once peak at ${eight.peak}, the music at ${music}`);
  const passed = await page.evaluate(() => window.vorpa.passedAt());
  assert.ok(passed >= 0, 'the eight never passed the music');
  const delay = passed + eight.lead - called;
  console.log(`  eight shots heard ${delay} frames (${(delay / 44.1).toFixed(1)} ms) after the call`);
  assert.ok(delay >= 0 && delay < 44100 * 50 / 1000, `the eight are heard ${delay} frames after the call`);
  await ctx.close();
});

// A buffer the page fills too late is one the context plays as a gap: it moves where the
// context plays the next frames on by that buffer. Without one the lead still wanders by up
// to 512 frames, as the context's clock moves in steps of 128; a page held up for 200 ms
// moves it by about 8400.
test('the music plays on without gaps while the game runs', async () => {
  const { page, ctx } = await open('');
  await page.keyboard.press('ArrowLeft');
  await page.waitForFunction(() => window.vorpa.sound().loud > 44100 / 2, { timeout: 10000 });
  await page.evaluate(() => window.vorpa.sound());  // the lead's range from here on
  const from = (await page.evaluate(() => window.vorpa.sound())).rendered;
  await page.keyboard.down('ArrowRight');
  await new Promise((r) => setTimeout(r, 3000));
  await page.keyboard.up('ArrowRight');
  const s = await page.evaluate(() => window.vorpa.sound());
  console.log(`  the output's lead stayed within ${s.leadLow}..${s.leadHigh} frames`);
  assert.ok(s.rendered - from > 44100 * 2, `${s.rendered - from} frames in 3 s`);
  assert.ok(s.leadHigh - s.leadLow <= 1024, `the output's lead moved from ${s.leadLow} to ${s.leadHigh} frames`);
  await ctx.close();
});

// The centre of cell (col, row) on the page.
async function cellPoint(page, col, row) {
  const r = await page.$eval('#screen', (c) => {
    const b = c.getBoundingClientRect();
    return { left: b.left, top: b.top, scale: b.width / c.width };
  });
  return { x: r.left + (col * 24 + 12) * r.scale, y: r.top + (row * 24 + 12) * r.scale };
}

// The editor's context menu, an item chosen by keyboard (Down n times, Enter).
async function editorMenu(page, at, downs) {
  await page.mouse.move(at.x, at.y);
  await page.mouse.down({ button: 'right' });
  await page.mouse.up({ button: 'right' });
  await page.evaluate(() => window.vorpa.settle());
  for (let i = 0; i < downs; ++i) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.evaluate(() => window.vorpa.advance(300));
}

// What the page's button offers for download: its file name and bytes.
async function downloadOf(page, button) {
  await page.evaluate(() => {
    window.downloaded = new Promise((resolve) => {
      HTMLAnchorElement.prototype.click = function () {
        fetch(this.href).then((r) => r.arrayBuffer())
          .then((b) => resolve({ name: this.download, bytes: Array.from(new Uint8Array(b)) }));
      };
    });
  });
  await page.click(button);
  return page.evaluate(() => window.downloaded);
}

test('a level saved in the editor is there again after a reload', async () => {
  const { page, ctx } = await open('?editor&virtual');
  const before = await page.evaluate(() => window.vorpa.dump());
  assert.equal(before.EditorMode, true);
  // The first brick of level 1.
  const index = before.Grid.match(/../g).findIndex((h) => h === '01');
  assert.ok(index >= 0, 'level 1 has no brick');
  const col = index % 20;
  const row = Math.floor(index / 20);
  const at = await cellPoint(page, col, row);
  await editorMenu(page, at, 3);  // Clear...
  const cleared = await page.evaluate(() => window.vorpa.dump());
  assert.equal(cleared.Grid.slice(index * 2, index * 2 + 2), '00');
  await editorMenu(page, await cellPoint(page, 0, 0), 1);  // Save current level
  assert.ok(await page.evaluate(() => localStorage.getItem('vorpa.dat') !== null),
            'the save did not reach the page\'s storage');

  // The page's download offers the level file as saved.
  const download = await downloadOf(page, '#download');
  assert.equal(download.name, 'vorpa.dat');
  assert.equal(download.bytes.length, levelCount * 300);
  assert.equal(download.bytes[index], 0);
  assert.equal(Buffer.from(download.bytes.slice(0, 300)).toString('hex'), cleared.Grid);

  await page.reload();
  await page.evaluate(() => window.vorpa.ready);
  await page.evaluate(() => window.vorpa.settle());
  const after = await page.evaluate(() => window.vorpa.dump());
  assert.equal(after.Grid, cleared.Grid);
  assert.notEqual(after.Grid, before.Grid);

  // The menu's shortcut: Ctrl+X, the next level.
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyX');
  await page.keyboard.up('Control');
  await page.evaluate(() => window.vorpa.advance(60));
  assert.equal((await page.evaluate(() => window.vorpa.dump())).Level, 2);
  await ctx.close();
});

test('the editor tries the level with F9 and undoes with Ctrl+U in the browser', async () => {
  const { page, ctx } = await open('?editor&virtual');
  const before = await page.evaluate(() => window.vorpa.dump());
  const index = before.Grid.match(/../g).findIndex((h) => h === '01');
  await editorMenu(page, await cellPoint(page, index % 20, Math.floor(index / 20)), 3);  // Clear...
  const cleared = await page.evaluate(() => window.vorpa.dump());
  assert.equal(cleared.Grid.slice(index * 2, index * 2 + 2), '00');

  await page.keyboard.press('F9');
  await page.evaluate(() => window.vorpa.advance(90));
  const trial = await page.evaluate(() => window.vorpa.dump());
  assert.equal(trial.Caption, 'Trying level 1');
  assert.equal(trial.EditorMode, false);
  await page.keyboard.press('F9');
  await page.evaluate(() => window.vorpa.advance(60));
  const back = await page.evaluate(() => window.vorpa.dump());
  assert.equal(back.Caption, 'Editing level 1*');
  assert.equal(back.Grid, cleared.Grid);

  await page.keyboard.down('Control');
  await page.keyboard.press('KeyU');
  await page.keyboard.up('Control');
  await page.evaluate(() => window.vorpa.advance(60));
  assert.equal((await page.evaluate(() => window.vorpa.dump())).Grid, before.Grid);
  await ctx.close();
});

// vorpa-sim's title frame with the furthest level reached kept as level (none for 0).
function simTitle(level) {
  const userData = fs.mkdtempSync(path.join(tmp, 'user-'));
  if (level) {
    fs.mkdirSync(path.join(userData, 'vorpa'));
    fs.writeFileSync(path.join(userData, 'vorpa', 'furthest-level'), `${level}\n`);
  }
  const title = path.join(userData, 'title.png');
  runSim(`frame ${title}\n`, [], userData);
  return title;
}

test('the furthest level reached is kept in the page\'s storage, and F3 continues there', async () => {
  const { page, ctx } = await open();
  const dumps = await playInPage(page, fs.readFileSync(path.join(replays, 'level01.vsim'), 'utf8'));
  assert.equal(dumps[dumps.length - 1].Level, 2);
  assert.equal(await page.evaluate(() => localStorage.getItem('vorpa.furthest-level')), '2');

  await page.reload();
  await page.evaluate(() => window.vorpa.ready);
  await page.evaluate(() => window.vorpa.settle());
  assert.deepEqual(await compareCanvas(page, simTitle(2)), { differ: 0, first: null });
  const [dump] = await playInPage(page, 'press F3\ntick\ndump\n');
  assert.equal(dump.Level, 2);
  assert.equal(dump.Lives, 6);
  await ctx.close();
});

test('a storage that refuses the furthest level costs only the Continue line', async () => {
  const errors = [];
  const { page, ctx } = await open('?virtual', null, async (p) => {
    p.on('pageerror', (e) => errors.push(e.message));
    await p.evaluateOnNewDocument(() => {
      const get = Storage.prototype.getItem;
      const set = Storage.prototype.setItem;
      const refuse = (key) => {
        if (key === 'vorpa.furthest-level') throw new DOMException('refused', 'SecurityError');
      };
      Storage.prototype.getItem = function (key) { refuse(key); return get.call(this, key); };
      Storage.prototype.setItem = function (key, v) { refuse(key); return set.call(this, key, v); };
    });
  });
  const dumps = await playInPage(page, fs.readFileSync(path.join(replays, 'level01.vsim'), 'utf8'));
  assert.equal(dumps[dumps.length - 1].Level, 2, 'the door leads on as ever');

  await page.reload();
  await page.evaluate(() => window.vorpa.ready);
  await page.evaluate(() => window.vorpa.settle());
  assert.deepEqual(await compareCanvas(page, simTitle(0)), { differ: 0, first: null });
  const [dump] = await playInPage(page, 'press F3\ntick\ndump\n');
  assert.equal(dump.TitleVisible, true, 'nothing to continue at');
  assert.deepEqual(errors, []);
  await ctx.close();
});

test('a level file from disk is checked: broken ones are refused, a good one is taken', async (t) => {
  const original = fs.readFileSync(path.join(site, 'vorpa.dat'));
  const goodLevels = Buffer.from(original);
  goodLevels[0] = goodLevels[0] === 1 ? 2 : 1;  // level 1's top-left cell
  const cases = [
    { name: 'short.dat', bytes: original.subarray(0, 299), fault: 'not a whole number of levels' },
    { name: 'empty.dat', bytes: Buffer.alloc(0), fault: 'empty' },
    { name: 'tile.dat', bytes: Buffer.concat([original.subarray(0, 299), Buffer.from([200])]),
      fault: 'unknown tile' },
    { name: 'good.dat', bytes: goodLevels, fault: null },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const { page, ctx } = await open('?editor&virtual');
      const before = await page.evaluate(() => window.vorpa.dump());
      const file = path.join(tmp, c.name);
      fs.writeFileSync(file, c.bytes);
      const input = await page.$('#levels-file');
      await input.uploadFile(file);
      await page.waitForFunction(() => window.vorpa.boxes().length > 0, { timeout: 5000 });
      const box = (await page.evaluate(() => window.vorpa.boxes()))[0];
      await page.keyboard.press('Enter');
      await page.evaluate(() => window.vorpa.advance(300));
      const after = await page.evaluate(() => window.vorpa.dump());
      const kept = await page.evaluate(() => Array.from(Module.FS.readFile('vorpa.dat')));
      if (c.fault) {
        assert.match(box.text, new RegExp(`${c.name}: .*${c.fault}`));
        assert.deepEqual(Buffer.from(kept), original);
        assert.equal(after.Grid, before.Grid);
        assert.equal(await page.evaluate(() => localStorage.getItem('vorpa.dat')), null);
      } else {
        assert.match(box.text, new RegExp(`Loaded ${levelCount} levels from good\\.dat`));
        assert.deepEqual(Buffer.from(kept), goodLevels);
        assert.equal(after.Grid.slice(0, 2), goodLevels[0].toString(16).padStart(2, '0'));
      }
      await ctx.close();
    });
  }
});

test('a level file brought while a message box is open is taken once the box is answered', async () => {
  const { page, ctx } = await open('?editor&virtual');
  const broken = path.join(tmp, 'first.dat');
  const good = path.join(tmp, 'second.dat');
  fs.writeFileSync(broken, Buffer.alloc(10));
  fs.copyFileSync(path.join(site, 'vorpa.dat'), good);
  const input = await page.$('#levels-file');
  await input.uploadFile(broken);
  await page.waitForFunction(() => window.vorpa.boxes().length === 1, { timeout: 5000 });
  await input.uploadFile(good);
  await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
  assert.equal((await page.evaluate(() => window.vorpa.boxes())).length, 1);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.vorpa.boxes().length === 2, { timeout: 5000 });
  const boxes = await page.evaluate(() => window.vorpa.boxes());
  assert.match(boxes[0].text, /^first\.dat: /);
  assert.match(boxes[1].text, new RegExp(`^Loaded ${levelCount} levels from second\\.dat`));
  await ctx.close();
});

// The page's message box holds the virtual clock until it is answered: here by a pad alone,
// A for the first box and B for the second (A still held from the first).
test('a message box is answered from a gamepad', async () => {
  const { page, ctx } = await open('?editor&virtual');
  const broken = path.join(tmp, 'pad.dat');
  fs.writeFileSync(broken, Buffer.alloc(10));
  const input = await page.$('#levels-file');
  const pad = (buttons) => page.evaluate((b) => {
    window.testPads[0] = { connected: true, mapping: '', axes: [0],
                           buttons: [{ pressed: (b & 1) !== 0 }, { pressed: (b & 2) !== 0 }] };
  }, buttons);
  for (const [n, buttons] of [[1, 1], [2, 3]]) {
    await input.uploadFile(broken);
    await page.waitForFunction((k) => window.vorpa.boxes().length === k, { timeout: 5000 }, n);
    assert.equal((await page.evaluate(() => window.vorpa.advance(0))).held, true, `box ${n} waits`);
    await pad(buttons);
    assert.equal((await page.evaluate(() => window.vorpa.advance(30))).held, false,
      `box ${n} answered from the pad`);
  }
  await ctx.close();
});

test('the game\'s keys do only what the game does with them; the browser keeps its own', async () => {
  const { page, ctx } = await open();
  await page.evaluate(() => {
    window.seen = [];
    window.addEventListener('keydown', (e) => window.seen.push([e.code, e.defaultPrevented]));
  });
  const keys = ['F1', 'F2', 'Space', 'ArrowDown', 'ArrowUp', 'ArrowLeft', 'ArrowRight', 'Escape',
                'NumpadAdd', 'KeyX', 'F12'];
  for (const k of keys) await page.keyboard.press(k);
  const seen = Object.fromEntries(await page.evaluate(() => window.seen));
  for (const k of keys) assert.equal(seen[k], k !== 'F12', `${k}: default action ${seen[k] ? 'stopped' : 'left'}`);
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  await ctx.close();
});

test('F8 shows the picture full screen at a whole scale, and Esc comes back', async () => {
  const { page, ctx } = await open('?virtual');
  // The browser changes its full screen in its own time: waited for, then a frame for layout.
  const settled = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.keyboard.press('F8');
  await page.evaluate(() => window.vorpa.advance(60));
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
  await settled();
  const full = await page.evaluate(() => {
    const screen = document.getElementById('screen');
    const c = screen.getBoundingClientRect();
    return { element: document.fullscreenElement.id, width: screen.width, height: screen.height,
             shownWidth: c.width, shownHeight: c.height, left: c.left, top: c.top,
             pageWidth: window.innerWidth, pageHeight: window.innerHeight,
             game: window.vorpa.dump().FullScreen };
  });
  assert.equal(full.element, 'stage');
  assert.equal(full.game, true);
  assert.deepEqual([full.width, full.height], [480, 360]);
  assert.equal(full.shownWidth % 480, 0);
  assert.equal(full.shownWidth / 480, full.shownHeight / 360);
  // Centred.
  assert.ok(Math.abs(2 * full.left + full.shownWidth - full.pageWidth) <= 1, JSON.stringify(full));
  assert.ok(Math.abs(2 * full.top + full.shownHeight - full.pageHeight) <= 1, JSON.stringify(full));

  await page.keyboard.press('Escape');
  await page.evaluate(() => window.vorpa.advance(60));
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
  await page.evaluate(() => window.vorpa.advance(60));
  const back = await page.evaluate(() => ({
    game: window.vorpa.dump().FullScreen, width: document.getElementById('screen').width }));
  assert.deepEqual(back, { game: false, width: 479 });
  await ctx.close();
});

test('the page\'s icons load, each at the sizes its link names', async () => {
  const { page, ctx } = await open('');
  const icons = await page.evaluate(async () => Promise.all(
    [...document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]')].map(async (link) => {
      const img = new Image();
      img.src = link.href;
      try {
        await img.decode();
      } catch (e) {
        return { href: link.getAttribute('href'), failed: String(e) };
      }
      return { href: link.getAttribute('href'), sizes: link.getAttribute('sizes'),
               width: img.naturalWidth, height: img.naturalHeight };
    })));
  await ctx.close();
  assert.deepEqual(icons.map((i) => i.href).sort(), ['favicon.ico', 'icon-256.png', 'icon.svg']);
  for (const icon of icons) assert.equal(icon.failed, undefined, `${icon.href}: ${icon.failed}`);
  const byName = Object.fromEntries(icons.map((i) => [i.href, i]));
  assert.deepEqual([byName['icon-256.png'].width, byName['icon-256.png'].height], [256, 256]);
  assert.deepEqual([byName['icon.svg'].width, byName['icon.svg'].height], [64, 64]);
  // The icon file's directory holds exactly the sizes the link names (a size byte 0 is 256).
  const ico = fs.readFileSync(path.join(site, 'favicon.ico'));
  const held = [];
  for (let i = 0; i < ico.readUInt16LE(4); i++) held.push(`${ico[6 + 16 * i] || 256}x${ico[7 + 16 * i] || 256}`);
  assert.deepEqual(held.join(' '), byName['favicon.ico'].sizes);
});

// Phones and tablets: a page opened as on a touch screen of the given size.
function openTouch(size, query = '?virtual', context = null, beforeLoad = null) {
  return open(query, context, beforeLoad, size);
}

// The middle of the on-screen button for key.
function buttonPoint(page, key) {
  return page.evaluate((k) => {
    const r = document.querySelector(`#touch [data-key="${k}"]`).getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, key);
}

// Fingers as the touch screen reports them: touchStart and touchMove list every finger down,
// touchEnd those that lift. One session per page: it keeps the fingers down.
const touchSessions = new WeakMap();
async function touches(page, type, fingers) {
  if (!touchSessions.has(page)) touchSessions.set(page, await page.createCDPSession());
  await touchSessions.get(page).send('Input.dispatchTouchEvent', {
    type, touchPoints: fingers.map((f) => ({ x: f.x, y: f.y, id: f.id })) });
}

async function tap(page, key) {
  const at = { ...(await buttonPoint(page, key)), id: 9 };
  await touches(page, 'touchStart', [at]);
  await touches(page, 'touchEnd', [at]);
}

const phoneSizes = [{ width: 390, height: 844 }, { width: 844, height: 390 }];

test('on a phone the picture and every on-screen button lie inside the view, and nothing scrolls sideways', async (t) => {
  for (const size of phoneSizes) {
    await t.test(`${size.width} x ${size.height}`, async () => {
      const { page, ctx } = await openTouch(size, '');
      // The first touch shows the buttons (headless Chromium's pointer is fine, not coarse).
      await touches(page, 'touchStart', [{ x: 5, y: 5, id: 1 }]);
      await touches(page, 'touchEnd', [{ x: 5, y: 5, id: 1 }]);
      const seen = await page.evaluate(() => {
        const box = (e) => e.getBoundingClientRect().toJSON();
        return {
          view: { width: window.innerWidth, height: window.innerHeight },
          pageWidth: document.documentElement.scrollWidth,
          screen: box(document.getElementById('screen')),
          buttons: [...document.querySelectorAll('#touch [data-key]')]
            .filter((b) => b.offsetParent !== null).map((b) => ({ key: b.dataset.key, ...box(b) })),
        };
      });
      await ctx.close();
      assert.equal(seen.pageWidth, size.width);
      assert.deepEqual(seen.view, size);
      assert.deepEqual(seen.buttons.map((b) => b.key).sort(),
                       ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'F1', 'F2', 'F8', 'KeyP', 'Space']);
      for (const r of [{ key: 'canvas', ...seen.screen }, ...seen.buttons]) {
        assert.ok(r.left >= 0 && r.top >= 0 && r.right <= size.width && r.bottom <= size.height,
                  `${r.key} outside the view: ${JSON.stringify(r)}`);
      }
      // As large as the view allows, in the picture's shape.
      const scale = Math.min(size.width / 479, size.height / 359);
      const want = scale >= 1 ? Math.floor(scale) : scale;
      assert.ok(Math.abs(seen.screen.width - 479 * want) < 1, JSON.stringify(seen.screen));
      assert.ok(Math.abs(seen.screen.height - 359 * want) < 1, JSON.stringify(seen.screen));
    });
  }
});

test('"1 player", a finger sliding from left to right and a second on jump play as those keys do in vorpa-sim', async () => {
  const sim = runSim(['press F1', 'tick 2', 'down LEFT', 'tick 5', 'up LEFT', 'down RIGHT', 'tick 30',
                      'down UP', 'tick 3', 'up UP', 'tick 20', 'up RIGHT', 'dump'].join('\n'));
  const want = sim.lines.filter((l) => l.tick !== undefined).pop();
  const { page, ctx } = await openTouch(phoneSizes[0]);
  await tap(page, 'F1');
  await advance(page, 60);
  // "1 player" and "2 players" only while the title or "Game Over" shows.
  await page.waitForFunction(() => document.querySelector('[data-key="F1"]').offsetParent === null,
                             { timeout: 2000 });
  const left = { ...(await buttonPoint(page, 'ArrowLeft')), id: 1 };
  const right = { ...(await buttonPoint(page, 'ArrowRight')), id: 1 };
  const jump = { ...(await buttonPoint(page, 'ArrowUp')), id: 2 };
  await touches(page, 'touchStart', [left]);
  await advance(page, 150);
  await touches(page, 'touchMove', [right]);
  await advance(page, 900);
  await touches(page, 'touchStart', [right, jump]);
  await advance(page, 90);
  await touches(page, 'touchEnd', [jump]);
  await advance(page, 600);
  await touches(page, 'touchEnd', [right]);
  await advance(page, 0);
  const got = await page.evaluate(() => window.vorpa.dump());
  await ctx.close();
  assert.ok(got.Score[0] > 0, `no gem taken: ${JSON.stringify(got.Score)}`);
  for (const field of ['Level', 'Lives', 'Score', 'PlayerX', 'PlayerY', 'Grid', 'ArrowKeys']) {
    assert.deepEqual(got[field], want[field], field);
  }
});

test('the on-screen buttons hide once a key or a gamepad is used, and show again at a touch', async (t) => {
  const uses = {
    'a key': (page) => page.keyboard.press('ArrowDown'),
    'a gamepad': (page) => page.evaluate(() => {
      window.testPads[0] = { connected: true, axes: [0], buttons: [{ pressed: true }, { pressed: false }] };
    }),
  };
  for (const [name, use] of Object.entries(uses)) {
    await t.test(name, async () => {
      const { page, ctx } = await openTouch(phoneSizes[1]);
      const shown = () => page.evaluate(() => document.getElementById('touch').offsetParent !== null);
      await tap(page, 'KeyP');
      assert.equal(await shown(), true);
      await use(page);
      await page.waitForFunction(() => document.getElementById('touch').offsetParent === null, { timeout: 2000 });
      await page.evaluate(() => { window.testPads[0] = null; });
      await touches(page, 'touchStart', [{ x: 5, y: 5, id: 1 }]);
      await touches(page, 'touchEnd', [{ x: 5, y: 5, id: 1 }]);
      assert.equal(await shown(), true);
      await ctx.close();
    });
  }
});

// Storage turned off (every use throws) or full (the level file refused), as evaluateOnNewDocument
// makes it; window.storageFull switches "full" on.
const brokenStorage = {
  'turned off': () => {
    Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('The document is sandboxed', 'SecurityError'); } });
  },
  full: () => {
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, v) {
      if (window.storageFull && key === 'vorpa.dat') throw new DOMException('full', 'QuotaExceededError');
      return set.call(this, key, v);
    };
  },
};

test('an editor save the browser cannot keep is said in a box, stays unsaved and loses nothing kept before', async (t) => {
  for (const [name, breakIt] of Object.entries(brokenStorage)) {
    await t.test(name, async () => {
      const errors = [];
      const { page, ctx } = await open('?editor&virtual', null, async (p) => {
        p.on('pageerror', (e) => errors.push(e.message));
        await p.evaluateOnNewDocument(breakIt);
      });
      const before = await page.evaluate(() => window.vorpa.dump());
      const bricks = before.Grid.match(/../g).map((h, i) => (h === '01' ? i : -1)).filter((i) => i >= 0);
      const clear = async (i) => editorMenu(page, await cellPoint(page, i % 20, Math.floor(i / 20)), 3);
      const save = async () => editorMenu(page, await cellPoint(page, 0, 0), 1);
      let kept = before.Grid;
      if (name === 'full') {
        // A save while there is room is kept; the one after the storage filled up must not undo it.
        await clear(bricks[0]);
        await save();
        kept = (await page.evaluate(() => window.vorpa.dump())).Grid;
        assert.equal(await page.evaluate(() => window.vorpa.boxes().length), 0);
        await page.evaluate(() => { window.storageFull = true; });
      }
      await clear(bricks[1]);
      await save();
      const boxes = await page.evaluate(() => window.vorpa.boxes());
      assert.equal(boxes.length, 1);
      assert.equal(boxes[0].text, `The levels cannot be kept in this browser: its storage is ${name}.`);
      await page.keyboard.press('Enter');
      await page.evaluate(() => window.vorpa.advance(60));
      const after = await page.evaluate(() => window.vorpa.dump());
      assert.equal(after.Unsaved, true);
      assert.match(after.Caption, /\*/);
      assert.notEqual(after.Grid, kept, 'the change is still there to save');
      const file = await page.evaluate(() => Array.from(Module.FS.readFile('vorpa.dat').slice(0, 300)));
      assert.equal(Buffer.from(file).toString('hex'), kept, 'the level file holds what the storage holds');

      await page.reload();
      await page.evaluate(() => window.vorpa.ready);
      await page.evaluate(() => window.vorpa.settle());
      assert.equal((await page.evaluate(() => window.vorpa.dump())).Grid, kept);
      assert.deepEqual(errors, []);
      await ctx.close();
    });
  }
});

test('with the browser\'s storage turned off the game starts and plays', async () => {
  const errors = [];
  const { page, ctx } = await open('?virtual', null, async (p) => {
    p.on('pageerror', (e) => errors.push(e.message));
    await p.evaluateOnNewDocument(brokenStorage['turned off']);
  });
  assert.deepEqual(await compareCanvas(page, simTitle(0)), { differ: 0, first: null });
  const dumps = await playInPage(page, fs.readFileSync(path.join(replays, 'level01.vsim'), 'utf8'));
  assert.equal(dumps[dumps.length - 1].Level, 2, 'the door leads on as ever');
  assert.deepEqual(errors, []);
  await ctx.close();
});

test('after a first visit the page reloads and plays without a network', async () => {
  const { page, ctx } = await open('?virtual');
  // The worker has taken the page over and holds the whole site.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
  await page.setOfflineMode(true);
  await page.reload();
  await page.evaluate(() => window.vorpa.ready);
  await page.evaluate(() => window.vorpa.settle());
  assert.deepEqual(await compareCanvas(page, simTitle(0)), { differ: 0, first: null });
  const dumps = await playInPage(page, fs.readFileSync(path.join(replays, 'level01.vsim'), 'utf8'));
  assert.equal(dumps[dumps.length - 1].Level, 2, 'the door leads on');
  await ctx.close();
});

test('a new build served replaces the cached site, and the old cache goes', async () => {
  // A copy of the site, rebuilt below by the build's own step with one file changed.
  const copy = fs.mkdtempSync(path.join(tmp, 'site-'));
  fs.cpSync(site, copy, { recursive: true });
  const files = JSON.parse(/const files = (\[.*\]);/.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1]
    .replace(/'/g, '"'));
  const rebuild = () => execFileSync('cmake', [`-DSITE=${copy}`, `-DTEMPLATE=${path.join(root, 'game/web/sw.js.in')}`,
    `-DOUT=${path.join(copy, 'sw.js')}`, `-DFILES=${files.join(';')}`, '-P', path.join(root, 'game/web/ServiceWorker.cmake')]);
  rebuild();
  const copyServer = await serve(copy, 0);
  const copyBase = `http://127.0.0.1:${copyServer.address().port}/`;
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  const caches = () => page.evaluate(() => caches.keys());
  try {
    await page.goto(copyBase + '?virtual');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
    const first = await caches();
    assert.equal(first.length, 1);

    fs.appendFileSync(path.join(copy, 'page.js'), '\nwindow.nextBuild = true;\n');
    rebuild();
    await page.reload();
    await page.waitForFunction((old) => caches.keys().then((k) => k.length === 1 && k[0] !== old),
                               { timeout: 10000, polling: 200 }, first[0]);
    await page.reload();
    await page.evaluate(() => window.vorpa.ready);
    assert.equal(await page.evaluate(() => window.nextBuild), true);
  } finally {
    await ctx.close();
    copyServer.close();
  }
});

test('in the editor on a touch screen a tap places the chosen tile and a long press opens the menu', async () => {
  const { page, ctx } = await openTouch(phoneSizes[1], '?editor&virtual');
  const before = await page.evaluate(() => window.vorpa.dump());
  const index = before.Grid.match(/../g).findIndex((h) => h === '01');
  const at = { ...(await cellPoint(page, index % 20, Math.floor(index / 20))), id: 1 };
  await touches(page, 'touchStart', [at]);
  await touches(page, 'touchEnd', [at]);
  await page.evaluate(() => window.vorpa.advance(60));
  const tapped = await page.evaluate(() => window.vorpa.dump());
  assert.equal(tapped.Grid.slice(index * 2, index * 2 + 2), tapped.EditorTile.toString(16).padStart(2, '0'));
  assert.notEqual(tapped.Grid, before.Grid);
  assert.equal(tapped.Unsaved, true);
  // No buttons for play over the editor.
  assert.equal(await page.evaluate(() => document.getElementById('touch').offsetParent), null);

  // Held still: the menu, where "Save current level" is the second item.
  await touches(page, 'touchStart', [at]);
  await new Promise((r) => setTimeout(r, 800));
  await touches(page, 'touchEnd', [at]);
  await page.evaluate(() => window.vorpa.settle());
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.evaluate(() => window.vorpa.advance(300));
  const saved = await page.evaluate(() => window.vorpa.dump());
  assert.equal(saved.Unsaved, false);
  assert.equal(saved.Grid, tapped.Grid, 'the long press placed nothing');
  await ctx.close();
});

test('the manifest names the game, a full-screen landscape app, and icons that load at 192 and 512 pixels', async () => {
  const { page, ctx } = await open('');
  const seen = await page.evaluate(async () => {
    const href = document.querySelector('link[rel="manifest"]').href;
    const manifest = await fetch(href).then((r) => r.json());
    const icons = await Promise.all(manifest.icons.map(async (icon) => {
      const img = new Image();
      img.src = new URL(icon.src, href).href;
      try {
        await img.decode();
      } catch (e) {
        return { ...icon, failed: String(e) };
      }
      return { ...icon, width: img.naturalWidth, height: img.naturalHeight };
    }));
    return { manifest, icons };
  });
  await ctx.close();
  assert.equal(seen.manifest.name, 'Murel Vorpa');
  assert.ok(['fullscreen', 'standalone'].includes(seen.manifest.display));
  assert.equal(seen.manifest.orientation, 'landscape');
  const sizes = new Set();
  for (const icon of seen.icons) {
    assert.equal(icon.failed, undefined, `${icon.src}: ${icon.failed}`);
    // A picture of fixed size is the size it names; a drawing is drawn at any.
    if (icon.type === 'image/png') assert.equal(icon.sizes, `${icon.width}x${icon.height}`);
    for (const s of icon.sizes.split(' ')) sizes.add(s);
  }
  assert.ok(sizes.has('192x192') && sizes.has('512x512'), [...sizes].join(' '));
});

// A file dropped onto the page, as the browser hands it over.
async function dropFile(page, bytes, name) {
  await page.evaluate((b64, fileName) => {
    const data = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const dt = new DataTransfer();
    dt.items.add(new File([data], fileName));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, Buffer.from(bytes).toString('base64'), name);
  // The page reads the file, then the game takes it on its loop.
  await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
}

// The fields of the game a replay must give back as played.
const replayedFields = ['Level', 'Lives', 'PlayerX', 'PlayerY', 'Score', 'Dead', 'Enemies', 'Grid',
                        'RandSeed', 'ParticleCount', 'MessageX'];

test('a vorpa-sim game dropped onto the page is watched to its state and last frame', async () => {
  const userData = fs.mkdtempSync(path.join(tmp, 'replay-'));
  const game = 'press F1\ntick 3\ndown RIGHT\ntick 45\nup RIGHT\npress UP\ntick 25\ndown LEFT\ntick 30\nup LEFT\ntick 20\n';
  const sim = runSim(`${game}dump\n`, [], userData);
  const played = sim.lines.filter((l) => 'tick' in l).pop();
  const recorded = fs.readFileSync(path.join(userData, 'vorpa/replays/last.vrep'));

  const { page, ctx } = await open();
  await dropFile(page, recorded, 'last.vrep');
  const [watched] = await playInPage(page, 'tick 400\ndump\n');
  assert.equal(watched.Watch.Watching, false);
  assert.equal(watched.Watch.Checked, true);
  assert.equal(watched.Watch.RulesAgree, true);
  assert.equal(watched.Watch.FrameAgrees, true, 'the last frame is vorpa-sim\'s');
  for (const key of replayedFields) assert.deepEqual(watched[key], played[key], key);

  // Refused with the game's box, never played.
  const otherVersion = Buffer.from(recorded);
  otherVersion[6] ^= 1;
  await dropFile(page, otherVersion, 'other.vrep');
  await page.waitForFunction(() => window.vorpa.boxes().length > 0, { timeout: 5000 });
  assert.equal((await page.evaluate(() => window.vorpa.boxes())).pop().text,
               'This replay was recorded with another version of the game.');
  await ctx.close();
});

test('the page\'s own game is kept as it goes: after a reload its button watches it, and it downloads', async () => {
  const { page, ctx } = await open();
  // 70 ticks, each dumped: the game writes what it recorded once a second (33 ticks).
  const steps = ['press F1', 'down RIGHT'];
  for (let i = 0; i < 70; ++i) steps.push('tick', 'dump', ...(i === 20 ? ['up RIGHT', 'press UP'] : []));
  const played = await playInPage(page, steps.join('\n') + '\n');
  const kept = await page.evaluate(() => localStorage.getItem('vorpa.last.vrep'));
  assert.ok(kept, 'the game did not reach the page\'s storage');

  // A reload stops the game where it stood, as a crash would.
  await page.reload();
  await page.evaluate(() => window.vorpa.ready);
  await page.evaluate(() => window.vorpa.settle());
  const download = await downloadOf(page, '#download-last');
  assert.equal(download.name, 'last.vrep');
  assert.equal(Buffer.from(download.bytes).toString('base64'), kept);

  await page.click('#watch-last');
  const [watching, watched] = await playInPage(page, 'tick\ndump\ntick 200\ndump\n');
  assert.equal(watching.Watch.Watching, true, 'the button starts the last game');
  assert.equal(watched.Watch.Watching, false);
  assert.equal(watched.Watch.Checked, false, 'no end to check against');
  assert.equal(watched.Watch.Ticks, 66, 'the ticks of its last two seconds written');
  for (const key of replayedFields) assert.deepEqual(watched[key], played[65][key], key);
  await ctx.close();
});
