// Benchmark, not a test: what the page costs a player. Prints the bytes of everything the page
// loads, gzip-compressed as a server would send them, and the time from opening the page to
// its first frame (the title screen), the median of several loads in headless Chromium, and
// how long a tick of play takes on the page's clock.
//   node bench.js [SITE]   (after make web; SITE defaults to build-web/site)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve.js');

const site = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web/site'));
const loads = 7;

(async () => {
  const server = await serve(site, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--disable-gpu', '--mute-audio', '--autoplay-policy=document-user-activation-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                           headless: true, args });
  const fetched = new Set();
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    page.on('response', (r) => { if (r.ok() && r.url().startsWith(base)) fetched.add(new URL(r.url()).pathname); });
    await page.goto(base, { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.vorpaFirstFrameMs !== undefined, { timeout: 10000 });
    times.push(await page.evaluate(() => Module.vorpaFirstFrameMs));
    await ctx.close();
  }
  // The tick on the page's clock: the last level's fireball turns every tick, so each tick
  // shows a new frame.
  const page = await (await browser.createBrowserContext()).newPage();
  await page.goto(base, { waitUntil: 'load' });
  await page.evaluate(() => window.vorpa.ready);
  await page.keyboard.press('F1');
  await page.evaluate(() => window.vorpa.goto(24));
  await new Promise((r) => setTimeout(r, 500));
  const start = await page.evaluate(() => [performance.now(), Module.vorpaPresents]);
  await new Promise((r) => setTimeout(r, 5000));
  const end = await page.evaluate(() => [performance.now(), Module.vorpaPresents]);
  const tick = (end[0] - start[0]) / (end[1] - start[1]);
  // Sound: one mixing buffer ahead of the output, plus what the browser adds.
  const sound = await page.evaluate(() => {
    const c = Module.tonrixContext;
    const n = Module.tonrixNode;
    return c ? { state: c.state, buffer: n.bufferSize / c.sampleRate * 1000,
                 base: (c.baseLatency || 0) * 1000, output: (c.outputLatency || 0) * 1000 } : null;
  });
  await browser.close();
  server.close();

  let raw = 0;
  let packed = 0;
  for (const name of [...fetched].sort()) {
    const file = path.join(site, name.endsWith('/') ? name + 'index.html' : name);
    const bytes = fs.readFileSync(file);
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gz;
    console.log(`${name.padEnd(14)} ${String(bytes.length).padStart(9)} bytes  ${String(gz).padStart(8)} gzip`);
  }
  times.sort((a, b) => a - b);
  console.log(`page in all     ${String(raw).padStart(9)} bytes  ${String(packed).padStart(8)} gzip ` +
              `(${(packed / 1024 / 1024).toFixed(2)} MiB; budget 1.5 MB)`);
  console.log(`title frame after ${times[Math.floor(times.length / 2)].toFixed(0)} ms (median of ${loads}; ` +
              `fastest ${times[0].toFixed(0)}, slowest ${times[times.length - 1].toFixed(0)}; budget 1000 ms)`);
  if (sound) {
    console.log(`music ${sound.state}; delay about ${(sound.buffer + sound.base + sound.output).toFixed(0)} ms ` +
                `(mixing buffer ${sound.buffer.toFixed(0)}, browser ${sound.base.toFixed(0)} + ${sound.output.toFixed(0)})`);
  }
  console.log(`one tick every ${tick.toFixed(2)} ms on average over 5 s of play (the game's tick: 30 ms)`);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
