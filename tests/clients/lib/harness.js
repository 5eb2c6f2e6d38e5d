// What the client tests share: the programs they need, the processes they start (each stopped
// by its pid, also when a test fails), the built example site, a static server on 127.0.0.1
// and the Chromium they drive.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const ROOT = path.resolve(__dirname, '..', '..', '..');
const BUILD = path.resolve(process.env.LOM_BUILD_DIR || path.join(ROOT, 'build'));
// The date every build of the tests uses, so that pages and reports are the same each run.
const SOURCE_DATE_EPOCH = '1078491600';
const isRoot = typeof process.getuid === 'function' && process.getuid() === 0;

// ---------------------------------------------------------------- programs and processes

/// The full path of `name` on PATH, or a failing assertion that names the package to install.
function needProgram(name, debianPackage) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const p = path.join(dir || '.', name);
    try {
      fs.accessSync(p, fs.constants.X_OK);
      if (fs.statSync(p).isFile()) return p;
    } catch {
      // not in this directory
    }
  }
  assert.fail(`${name} is not installed: install the Debian package ${debianPackage} ` +
              '(scripts/setup.sh --tests does, run as root)');
}

/// A program of the lom build tree, or a failing assertion that says how to build it.
function needBuilt(relative) {
  const p = path.join(BUILD, relative);
  if (!fs.existsSync(p)) {
    assert.fail(`${p} is missing: build lom first (cmake --build build), or set LOM_BUILD_DIR`);
  }
  return p;
}

/// Runs a command to its end (killed after `timeout` ms) and returns status and output.
function run(cmd, args, options = {}) {
  const r = childProcess.spawnSync(cmd, args, {
    encoding: 'utf8', timeout: 120000, killSignal: 'SIGKILL', ...options,
  });
  if (r.error) throw r.error;
  return { status: r.status, signal: r.signal, stdout: r.stdout, stderr: r.stderr };
}

/// Runs a command that must succeed; the failure message carries its output.
function runOk(cmd, args, options = {}) {
  const r = run(cmd, args, options);
  assert.equal(r.status, 0,
               `${cmd} ${args.join(' ')} exited ${r.status ?? r.signal}\n${r.stdout}\n${r.stderr}`);
  return r;
}

const started = new Map();  // pid -> child process

/// Starts a long-running program; stop() or the end of the test process stops it by its pid.
function start(cmd, args, options = {}) {
  const child = childProcess.spawn(cmd, args, { stdio: ['ignore', 'pipe', 'pipe'], ...options });
  let output = '';
  child.stdout?.on('data', (d) => { output += d; });
  child.stderr?.on('data', (d) => { output += d; });
  child.on('error', (e) => { output += `cannot start ${cmd}: ${e.message}\n`; });
  child.output = () => output;
  if (child.pid !== undefined) started.set(child.pid, child);
  child.on('exit', () => started.delete(child.pid));
  return child;
}

/// Stops a started program by its pid: TERM, then KILL when it has not gone within 5 s.
async function stop(child) {
  if (!child || child.pid === undefined || child.exitCode !== null || child.signalCode !== null) {
    started.delete(child?.pid);
    return;
  }
  const gone = new Promise((resolve) => child.once('exit', resolve));
  try { process.kill(child.pid, 'SIGTERM'); } catch { /* already gone */ }
  const timer = setTimeout(() => { try { process.kill(child.pid, 'SIGKILL'); } catch { /* gone */ } }, 5000);
  await gone;
  clearTimeout(timer);
  started.delete(child.pid);
}

// Whatever is still running when the test process ends, on success or failure, goes too.
process.on('exit', () => {
  for (const pid of started.keys()) {
    try { process.kill(pid, 'SIGKILL'); } catch { /* already gone */ }
  }
});

// ---------------------------------------------------------------- temporary folders

const tempDirs = [];
function tempDir(prefix) {
  const d = fs.mkdtempSync(path.join(os.tmpdir(), `lom-clients-${prefix}-`));
  tempDirs.push(d);
  return d;
}
process.on('exit', () => {
  if (process.env.LOM_CLIENTS_KEEP) return;
  for (const d of tempDirs) fs.rmSync(d, { recursive: true, force: true });
});

// ---------------------------------------------------------------- sites

/// The bundled example as scripts/demo.sh builds it: the group batch, then the home site once
/// more, on a copy, with a copy of the example configuration. Returns the copy's folders.
function buildExample() {
  const lom = needBuilt('cli/lom');
  const top = tempDir('example');
  const site = path.join(top, 'demo');
  const config = path.join(top, 'config');
  fs.cpSync(path.join(ROOT, 'examples', 'demo'), site, { recursive: true });
  fs.cpSync(path.join(ROOT, 'examples', 'config'), config, { recursive: true });
  const env = { ...process.env, LOM_HOME: config, SOURCE_DATE_EPOCH };
  runOk(lom, ['group', site], { env });
  runOk(lom, ['build', site], { env });
  return { top, site, config, www: path.join(site, 'www') };
}

/// A fixture site of tests/clients/fixtures/ built once with `lom build` on a copy; the
/// build's messages are returned, since some checks are about what the build reports.
function buildFixture(name, extraFiles = {}) {
  const lom = needBuilt('cli/lom');
  const top = tempDir(name);
  const site = path.join(top, name);
  const config = path.join(top, 'config');
  fs.cpSync(path.join(__dirname, '..', 'fixtures', name), site, { recursive: true });
  fs.mkdirSync(config);
  for (const [to, from] of Object.entries(extraFiles)) fs.copyFileSync(from, path.join(site, to));
  const r = run(lom, ['build', site], { env: { ...process.env, LOM_HOME: config, SOURCE_DATE_EPOCH } });
  assert.notEqual(r.status, 2, r.stderr);
  return { top, site, status: r.status, stdout: r.stdout, stderr: r.stderr };
}

/// The page files (.htm, .html) below `dir`, relative to it, sorted.
function pagesBelow(dir) {
  const out = [];
  const walk = (rel) => {
    for (const e of fs.readdirSync(path.join(dir, rel), { withFileTypes: true })) {
      const r = rel ? `${rel}/${e.name}` : e.name;
      if (e.isDirectory()) walk(r);
      else if (/\.html?$/i.test(e.name)) out.push(r);
    }
  };
  walk('');
  return out.sort();
}

// ---------------------------------------------------------------- the server

const TYPES = {
  '.htm': 'text/html', '.html': 'text/html', '.css': 'text/css', '.gif': 'image/gif',
  '.jpg': 'image/jpeg', '.png': 'image/png', '.js': 'text/javascript',
  '.swf': 'application/x-shockwave-flash',
};

/// Serves `root` on 127.0.0.1 at a free port. `missing` lists the paths asked for that were
/// not there, so that a test can name every link or picture that does not resolve.
function serve(root) {
  const missing = [];
  const server = http.createServer((req, res) => {
    const urlPath = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = path.join(root, urlPath);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      missing.push(urlPath);
      res.writeHead(404, { 'content-type': 'text/plain' });
      res.end('not found');
      return;
    }
    res.writeHead(200, {
      'content-type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
      'cache-control': 'no-store',
    });
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const base = `http://127.0.0.1:${server.address().port}`;
      resolve({
        base, missing,
        close: () => new Promise((done) => { server.closeAllConnections?.(); server.close(done); }),
      });
    });
  });
}

// ---------------------------------------------------------------- Chromium

// Chromium's own connections (updates, sync, safe browsing) would leave the machine.
const CHROMIUM_FLAGS = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--window-size=1280,900',
];

/// Debian's Chromium (or LOM_CHROMIUM), started here so that its pid is known, and driven by
/// playwright-core over its debugging pipe; the sandbox stays on except for root, where
/// Chromium does not start with it. stopByPid() ends it.
async function launchChromium() {
  let playwright;
  try {
    playwright = require('playwright-core');
  } catch {
    assert.fail('playwright-core is not installed: run scripts/clients.sh (npm ci in tests/clients)');
  }
  const executable = process.env.LOM_CHROMIUM || needProgram('chromium', 'chromium');
  const profile = tempDir('chromium-profile');
  const args = ['--headless', ...CHROMIUM_FLAGS, `--user-data-dir=${profile}`,
                '--remote-debugging-port=0', '--no-default-browser-check', 'about:blank'];
  if (isRoot) args.unshift('--no-sandbox');
  const child = start(executable, args);
  let browser;
  try {
    const endpoint = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`Chromium did not start:\n${child.output()}`)), 30000);
      const look = () => {
        const m = /DevTools listening on (ws:\/\/\S+)/.exec(child.output());
        if (m) { clearTimeout(timer); resolve(m[1]); }
      };
      child.stderr.on('data', look);
      child.once('exit', (code) => { clearTimeout(timer); reject(new Error(`Chromium exited ${code}:\n${child.output()}`)); });
    });
    browser = await playwright.chromium.connectOverCDP(endpoint);
  } catch (e) {
    await stop(child);
    throw e;
  }
  browser.stopByPid = async () => {
    await browser.close().catch(() => {});
    await stop(child);
  };
  return browser;
}

/// A browser context in which no request leaves the machine: anything not for 127.0.0.1 is
/// aborted and listed in `external`. Pages record their script errors and console errors.
async function localContext(browser, options = {}) {
  const context = await browser.newContext({ viewport: null, ...options });
  context.external = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (/^http:\/\/127\.0\.0\.1[:/]/.test(url) || url.startsWith('data:')) return route.continue();
    context.external.push(url);
    return route.abort('blockedbyclient');
  });
  return context;
}

/// Collects what a visitor's console would show as an error on this page.
function watchErrors(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(`script error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() !== 'error') return;
    // A request the context aborted on purpose is logged as a failed load; that is ours.
    if (/ERR_BLOCKED_BY_CLIENT/.test(m.text())) return;
    errors.push(`console: ${m.text()}`);
  });
  return errors;
}

module.exports = {
  ROOT, BUILD, SOURCE_DATE_EPOCH, isRoot,
  needProgram, needBuilt, run, runOk, start, stop, tempDir,
  buildExample, buildFixture, pagesBelow, serve, launchChromium, localContext, watchErrors,
};
