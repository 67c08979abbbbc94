// Plays the browser build in the system's headless Chromium (SwiftShader WebGL 2), as a player
// would: load, first frame, a picture that is not blank, tap to start, drag to steer (touch and
// mouse), buy an upgrade, reload, the upgrade is still bought. Any error in the page's console
// fails the test.
//
// node browser_test.mjs BUILD_DIR --modules NODE_DIR [--shots DIR] [--measure FILE.json]
// NODE_DIR holds the node_modules of package.json here (tests/web/run installs it).
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  return i >= 0 ? args.splice(i, 2)[1] : null;
};
const modules = option('--modules') ?? here;
const puppeteer = createRequire(path.join(path.resolve(modules), 'package.json'))('puppeteer-core');
const shots = option('--shots');
const measureFile = option('--measure');
const buildDir = path.resolve(args[0] ?? path.join(here, '../../build/web'));
const width = 540, height = 960;

const log = (text) => process.stderr.write(`browser test: ${text}\n`);
const fail = (text) => {
  throw new Error(text);
};

function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
    }
  }
  fail('no chromium on PATH (tools/packages-web.txt installs it)');
}

// The game's own server script, so the test loads the page exactly as ./web serves it.
async function serve() {
  const server = spawn('python3', [path.join(here, '../../tools/web_serve.py'), buildDir],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  const lines = readline.createInterface({input: server.stdout});
  const url = await new Promise((resolve, reject) => {
    lines.once('line', resolve);
    server.once('exit', (code) => reject(new Error(`web_serve.py stopped (${code})`)));
  });
  return {server, url};
}

async function launch(userDataDir) {
  const flags = [
    '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--window-size=${width},${height}`,
    '--autoplay-policy=no-user-gesture-required',
  ];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir,
    args: flags,
    defaultViewport: {width, height, hasTouch: true, isMobile: true},
    protocolTimeout: 120000,
  });
}

// A screenshot is not blank when it has many colours and no single colour covers almost all of
// it. The page decodes the PNG itself, so the test needs no image library.
async function pictureStats(page, png) {
  return page.evaluate(async (b64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + b64;
    await image.decode();
    const c = new OffscreenCanvas(image.width, image.height);
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    const data = g.getImageData(0, 0, image.width, image.height).data;
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
      const key = (data[i] >> 4) << 8 | (data[i + 1] >> 4) << 4 | (data[i + 2] >> 4);
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    const pixels = data.length / 4;
    return {colours: counts.size, largestShare: Math.max(...counts.values()) / pixels};
  }, Buffer.from(png).toString('base64'));
}

async function screenshot(page, name) {
  const png = await page.screenshot({type: 'png'});
  if (shots) {
    fs.mkdirSync(shots, {recursive: true});
    fs.writeFileSync(path.join(shots, name + '.png'), png);
  }
  return png;
}

const state = (page) => page.evaluate(() => window.rowfire.state());

async function waitFor(page, what, test, timeoutMs = 30000) {
  const start = Date.now();
  for (;;) {
    const s = await state(page);
    if (test(s)) return s;
    if (Date.now() - start > timeoutMs) fail(`timed out waiting for ${what}: ${JSON.stringify(s)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Frames drawn from now until `count` more are done.
async function waitFrames(page, count) {
  const from = (await state(page)).frames;
  return waitFor(page, `${count} frames`, (s) => s.frames >= from + count);
}

async function loadGame(page, url) {
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.rowfire && window.rowfire.firstFrameMs !== null,
                             {timeout: 90000, polling: 100});
  return page.evaluate(() => window.rowfire.firstFrameMs);
}

// Drags in small steps, as a finger or a mouse moves, and lets the frames see each step.
async function drag(page, kind, from, dx, steps = 12) {
  const at = (i) => ({x: from.x + (dx * i) / steps, y: from.y});
  if (kind === 'touch') {
    await page.touchscreen.touchStart(from.x, from.y);
    for (let i = 1; i <= steps; ++i) {
      await page.touchscreen.touchMove(at(i).x, at(i).y);
      await waitFrames(page, 1);
    }
    await page.touchscreen.touchEnd();
  } else {
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (let i = 1; i <= steps; ++i) {
      await page.mouse.move(at(i).x, at(i).y);
      await waitFrames(page, 1);
    }
    await page.mouse.up();
  }
  return waitFrames(page, 3);
}

const upgradeButtons = (s) =>
    (s.buttons ?? []).filter((b) => b.calls.some((c) => c.startsWith('EX_IncrementalManager.Buy')));
const centre = (b) => ({x: b.x + b.width / 2, y: b.y + b.height / 2});

async function run() {
  if (!fs.existsSync(path.join(buildDir, 'index.html'))) fail(`no build in ${buildDir}`);
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'rowfire-chromium-'));
  const {server, url} = await serve();
  const browser = await launch(userDataDir);
  const errors = [];
  const measures = {};
  try {
    const page = await browser.newPage();
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(`console: ${m.text()}`);
      if (m.type() === 'error' || process.env.ROWFIRE_WEB_CONSOLE) log(`[page ${m.type()}] ${m.text()}`);
    });
    page.on('pageerror', (e) => errors.push(`page: ${e.message}`));
    page.on('requestfailed', (r) => errors.push(`request: ${r.url()} ${r.failure()?.errorText}`));
    page.on('response', (r) => {
      if (r.status() >= 400) errors.push(`response: ${r.status()} ${r.url()}`);
    });

    log(`loading ${url}`);
    measures.firstFrameMs = await loadGame(page, url);
    log(`first frame after ${measures.firstFrameMs.toFixed(0)} ms`);
    let s = await waitFrames(page, 30);
    const stats = await pictureStats(page, await screenshot(page, 'start'));
    log(`start screen: ${stats.colours} colours, largest ${(stats.largestShare * 100).toFixed(1)}%`);
    if (stats.colours < 24 || stats.largestShare > 0.9)
      fail(`the start screen looks blank: ${JSON.stringify(stats)}`);
    if (s.rowX === null) fail('no gun row in the scene');

    // Bought before the run starts, while the upgrade panel is up.
    const offers = upgradeButtons(s).filter((b) => b.interactable);
    let bought = null;
    if (offers.length) {
      const before = s.prefs;
      await page.touchscreen.tap(centre(offers[0]).x, centre(offers[0]).y);
      s = await waitFrames(page, 5);
      const changed = Object.keys(s.prefs).filter(
          (k) => JSON.stringify(s.prefs[k]) !== JSON.stringify(before[k]));
      if (!changed.length) fail(`tapping ${offers[0].path} stored nothing`);
      bought = {button: offers[0].path, prefs: Object.fromEntries(changed.map((k) => [k, s.prefs[k]]))};
      log(`bought ${bought.button}: ${JSON.stringify(bought.prefs)}`);
    } else {
      log('no upgrade on offer to buy');
    }

    const tapAt = {x: width / 2, y: height * 0.6};
    await page.touchscreen.tap(tapAt.x, tapAt.y);
    s = await waitFor(page, 'the run to start', (st) => st.state === 'Play');
    log('run started');
    const x0 = (await waitFrames(page, 10)).rowX;
    const x1 = (await drag(page, 'touch', tapAt, 120)).rowX;
    log(`touch drag right: row x ${x0.toFixed(3)} -> ${x1.toFixed(3)}`);
    if (!(x1 > x0 + 0.05)) fail(`a touch drag to the right did not move the row (${x0} -> ${x1})`);
    const x2 = (await drag(page, 'mouse', tapAt, -200)).rowX;
    log(`mouse drag left: row x ${x1.toFixed(3)} -> ${x2.toFixed(3)}`);
    if (!(x2 < x1 - 0.05)) fail(`a mouse drag to the left did not move the row (${x1} -> ${x2})`);
    await waitFrames(page, 60);
    await screenshot(page, 'run');

    // Frame times while the run plays: the page's interval between frames and the game's work.
    s = await waitFrames(page, 240);
    const work = [...s.frameMs].sort((a, b) => a - b);
    const intervals = await page.evaluate(() => new Promise((resolve) => {
      const times = [];
      const tick = (t) => {
        times.push(t);
        if (times.length < 121) requestAnimationFrame(tick);
        else resolve(times.slice(1).map((v, i) => v - times[i]));
      };
      requestAnimationFrame(tick);
    }));
    intervals.sort((a, b) => a - b);
    const pick = (a, q) => a[Math.min(a.length - 1, Math.floor(q * a.length))];
    measures.frameWorkMs = {median: pick(work, 0.5), p95: pick(work, 0.95)};
    measures.frameIntervalMs = {median: pick(intervals, 0.5), p95: pick(intervals, 0.95)};
    log(`frame work ${JSON.stringify(measures.frameWorkMs)} ms, interval ` +
        `${JSON.stringify(measures.frameIntervalMs)} ms`);

    log('reloading');
    await loadGame(page, url);
    s = await waitFrames(page, 10);
    if (bought) {
      for (const [key, value] of Object.entries(bought.prefs)) {
        if (JSON.stringify(s.prefs[key]) !== JSON.stringify(value))
          fail(`after a reload "${key}" is ${JSON.stringify(s.prefs[key])}, not ${JSON.stringify(value)}`);
      }
      log(`still bought after the reload: ${JSON.stringify(bought.prefs)}`);
    }
    if (errors.length) fail(`errors in the page:\n  ${errors.join('\n  ')}`);
    if (measureFile) fs.writeFileSync(measureFile, JSON.stringify(measures, null, 2) + '\n');
    log('passed');
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(userDataDir, {recursive: true, force: true});
  }
}

run().catch((e) => {
  log(`FAILED: ${e.message}`);
  process.exit(1);
});
