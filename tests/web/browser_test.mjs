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

// Software WebGL on a busy machine can take a good part of a second a frame.
async function waitFor(page, what, test, timeoutMs = 180000) {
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

const findButton = (s, call) => (s.buttons ?? []).find((b) => b.calls.includes(call));
const centre = (b) => ({x: b.x + b.width / 2, y: b.y + b.height / 2});
async function tap(page, button) {
  const at = centre(button);
  await page.touchscreen.tap(at.x, at.y);
  return waitFrames(page, 3);
}

// The stored values that differ between two snapshots.
function changedPrefs(before, after) {
  const keys = Object.keys(after.prefs)
                   .filter((k) => JSON.stringify(after.prefs[k]) !== JSON.stringify(before.prefs[k]));
  return Object.fromEntries(keys.map((k) => [k, after.prefs[k]]));
}

// The developer panel's code, as the game data sets it.
function panelCode() {
  const file = path.join(here, '../../data/templates/ui/cheat_panel.json');
  const find = (j) => {
    if (j && typeof j === 'object') {
      if (typeof j.PanelCode === 'string') return j.PanelCode;
      for (const v of Object.values(j)) {
        const found = find(v);
        if (found) return found;
      }
    }
    return null;
  };
  return find(JSON.parse(fs.readFileSync(file, 'utf8'))) ?? fail(`no PanelCode in ${file}`);
}

// A new player has no money: a tester taps the hidden developer panel open, adds money, closes
// it, and buys the first upgrade. Returns the stored values the purchase changed.
async function buyUpgrade(page) {
  let s = await state(page);
  const left = findButton(s, 'CheatManager.AddLeft'), right = findButton(s, 'CheatManager.AddRight');
  if (!left || !right) fail('no developer panel tap areas on the start panel');
  for (const side of panelCode()) await tap(page, side === 'L' ? left : right);
  s = await waitFor(page, 'the developer panel', (st) => findButton(st, 'CheatManager.AddMoney'));
  await tap(page, findButton(s, 'CheatManager.AddMoney'));
  await tap(page, findButton(s, 'CheatManager.CloseCheatPanel'));
  s = await waitFor(page, 'the panel to close', (st) => !findButton(st, 'CheatManager.AddMoney'));
  log(`money after the developer panel: ${s.prefs.Currency}`);
  const buy = (s.buttons ?? []).find((b) => b.calls.some((c) => c.startsWith('EX_IncrementalManager.BuyIncremental(')));
  if (!buy) fail('no upgrade to buy on the start panel');
  const before = s;
  s = await tap(page, buy);
  const bought = changedPrefs(before, s);
  log(`bought ${buy.path}: ${JSON.stringify(bought)}`);
  if (!(s.prefs.Currency < before.prefs.Currency)) fail(`buying ${buy.path} cost nothing`);
  if (Object.keys(bought).length < 2) fail(`buying ${buy.path} stored no upgrade level`);
  return bought;
}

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

    // The home screen's play button leads to the start panel with its upgrades.
    const play = (s.buttons ?? []).find((b) => b.calls.includes('HomeScreen.Play'));
    if (play) {
      await tap(page, play);
      s = await waitFor(page, 'the start panel', (st) => findButton(st, 'EX_GameManager.StartGame'));
    }
    const bought = await buyUpgrade(page);
    s = await waitFrames(page, 5);
    await screenshot(page, 'upgrades');

    if (!findButton(s, 'EX_GameManager.StartGame')) fail('no start panel to tap');
    if (s.rowX === null) fail('no gun row in the scene');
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
    s = await waitFrames(page, 20);
    await screenshot(page, 'run');

    // Frame times while the run plays: the page's interval between frames and the game's work.
    // A short level may end meanwhile: its panel is kept as a screenshot too.
    const from = s.frames;
    s = await waitFor(page, '120 frames', (st) => st.frames >= from + 120 || st.state === 'Win');
    if (s.state === 'Win') {
      await waitFrames(page, 30);
      await screenshot(page, 'level-complete');
      s = await waitFrames(page, 120 - (s.frames - from));
    }
    s.frameMs = s.frameMs.slice(-120);
    const work = [...s.frameMs].sort((a, b) => a - b);
    const intervals = await page.evaluate(() => new Promise((resolve) => {
      const times = [];
      const tick = (t) => {
        times.push(t);
        if (times.length < 61) requestAnimationFrame(tick);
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
    for (const [key, value] of Object.entries(bought)) {
      if (JSON.stringify(s.prefs[key]) !== JSON.stringify(value))
        fail(`after a reload "${key}" is ${JSON.stringify(s.prefs[key])}, not ${JSON.stringify(value)}`);
    }
    log(`still bought after the reload: ${JSON.stringify(bought)}`);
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
