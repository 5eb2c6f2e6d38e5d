// An upload of a copy of the example site through a real FTP client (lftp) to a real server
// (vsftpd on 127.0.0.1, anonymous upload into a temporary folder). lom-ftp-build does what the
// desktop program does on start-up and "Do it!"; the batch file it leaves is run with the
// command words of the FTP button, as that button runs it.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const { after, before, test } = require('node:test');

const h = require('./lib/harness');
const { faultTest } = require('./lib/known');

let server, top, site, config, upload, port, lftpHome;

/// A port that was free a moment ago on 127.0.0.1.
function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port: p } = s.address(); s.close(() => resolve(p)); });
  });
}

async function waitForPort(p, child) {
  for (let i = 0; i < 100; i++) {
    if (child.exitCode !== null) assert.fail(`vsftpd exited ${child.exitCode}: ${child.output()}`);
    const ok = await new Promise((resolve) => {
      const c = net.connect(p, '127.0.0.1', () => { c.end(); resolve(true); });
      c.once('error', () => resolve(false));
    });
    if (ok) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.fail(`vsftpd does not answer on port ${p}: ${child.output()}`);
}

before(async () => {
  // vsftpd lives in /usr/sbin, which is not on every user's PATH.
  process.env.PATH = `${process.env.PATH}${path.delimiter}/usr/sbin`;
  const vsftpd = h.needProgram('vsftpd', 'vsftpd');
  h.needProgram('lftp', 'lftp');
  top = h.tempDir('ftp');
  // The server's root may not be writable (vsftpd refuses it); the upload folder inside is.
  const root = path.join(top, 'ftproot');
  upload = path.join(root, 'up');
  fs.mkdirSync(upload, { recursive: true });
  fs.chmodSync(upload, 0o777);
  fs.chmodSync(root, 0o555);
  fs.mkdirSync(path.join(top, 'empty'));
  port = await freePort();
  const pasv = await freePort();
  const conf = path.join(top, 'vsftpd.conf');
  fs.writeFileSync(conf, [
    'listen=YES', 'listen_address=127.0.0.1', `listen_port=${port}`, 'background=NO',
    'seccomp_sandbox=NO', 'anonymous_enable=YES', 'local_enable=NO', 'write_enable=YES',
    'anon_upload_enable=YES', 'anon_mkdir_write_enable=YES', 'anon_other_write_enable=YES',
    'anon_umask=022', `anon_root=${root}`, 'ftp_username=ftp', 'pasv_address=127.0.0.1',
    `pasv_min_port=${pasv}`, `pasv_max_port=${pasv}`, `secure_chroot_dir=${path.join(top, 'empty')}`,
    // Without root, vsftpd can only run as the user who starts it.
    ...(h.isRoot ? [] : ['run_as_launching_user=YES']),
    '',
  ].join('\n'));
  server = h.start(vsftpd, [conf]);
  await waitForPort(port, server);

  // The client gives up soon rather than retrying for minutes when something is wrong.
  lftpHome = path.join(top, 'xdg');
  fs.mkdirSync(path.join(lftpHome, 'lftp'), { recursive: true });
  fs.writeFileSync(path.join(lftpHome, 'lftp', 'rc'),
                   'set net:max-retries 2\nset net:timeout 10\nset net:reconnect-interval-base 1\n');

  // A blank in the site's folder name: the FTP list entry and the batch must cope with it.
  site = path.join(top, 'site copy');
  config = path.join(top, 'config');
  fs.cpSync(path.join(h.ROOT, 'examples', 'demo'), site, { recursive: true });
  fs.cpSync(path.join(h.ROOT, 'examples', 'config'), config, { recursive: true });
  fs.appendFileSync(path.join(config, 'settings.ini'), '\neditor = true\n');
  fs.writeFileSync(path.join(config, 'ftplist.txt'),
                   `${site}${path.sep}|put -O ftp://anonymous:x@127.0.0.1:${port}/up @@\n`);
});

after(async () => {
  await h.stop(server);
});

/// lom-ftp-build on the site, started from `top` as the desktop program would be from anywhere.
function buildForUpload() {
  const helper = h.needBuilt('tests/lom-ftp-build');
  const r = h.runOk(helper, [site], {
    cwd: top, env: { ...process.env, LOM_HOME: config, SOURCE_DATE_EPOCH: h.SOURCE_DATE_EPOCH },
  });
  assert.equal(r.stderr, '', 'the build reported something');
  const field = (key) => {
    const m = new RegExp(`^${key}[ \t](.*)$`, 'm').exec(r.stdout);
    assert.ok(m, `no ${key} line in:\n${r.stdout}`);
    return m[1];
  };
  return {
    shown: field('ftp_shown') === '1', enabled: field('ftp_enabled') === '1',
    batch: field('batch'), client: field('client').split('\t'), status: field('status'),
  };
}

/// The batch file's lines, which the build ends with CR LF.
function batchLines(batch) {
  const text = fs.readFileSync(batch, 'utf8');
  assert.ok(text.endsWith('\r\n'), 'the batch file ends with CR LF');
  return text.split('\r\n').filter(Boolean);
}

/// The page name of each batch line, which must be the entry's template with "@@" replaced.
function pagesOf(lines) {
  const prefix = `put -O ftp://anonymous:x@127.0.0.1:${port}/up `;
  return lines.map((l) => {
    assert.ok(l.startsWith(prefix), `not the template's form: ${l}`);
    return l.slice(prefix.length);
  }).sort();
}

/// The page files of the site's output folder, relative to the site, with their bytes.
function written() {
  const out = new Map();
  for (const e of fs.readdirSync(path.join(site, 'www'))) {
    if (/\.(htm|asp)$/.test(e)) out.set(`www/${e}`, fs.readFileSync(path.join(site, 'www', e)));
  }
  return out;
}

function clearUpload() {
  for (const e of fs.readdirSync(upload)) fs.rmSync(path.join(upload, e), { force: true });
}

/// Runs the FTP button's command words in `cwd`; the client's result.
function runClient(client, cwd) {
  const [cmd, ...args] = client;
  return h.run(cmd, args, { cwd, timeout: 90000, env: { ...process.env, XDG_CONFIG_HOME: lftpHome } });
}

function assertUploaded(expected) {
  const got = fs.readdirSync(upload).sort();
  assert.deepEqual(got, [...expected.keys()].map((p) => path.basename(p)).sort());
  for (const [p, bytes] of expected) {
    assert.ok(fs.readFileSync(path.join(upload, path.basename(p))).equals(bytes), `${p} differs`);
  }
}

let first;

test('a build records one batch line for each page it wrote', () => {
  first = buildForUpload();
  assert.equal(first.shown, true, 'the site has an FTP list entry: the FTP button is shown');
  assert.equal(first.enabled, true, 'the build wrote pages: the FTP button can be pressed');
  assert.deepEqual(first.client.slice(0, 2), ['lftp', '-f'], 'the default client');
  assert.equal(first.client[2], first.batch);
  assert.deepEqual(pagesOf(batchLines(first.batch)), [...written().keys()].sort());
});

test('the FTP client uploads every page byte for byte', () => {
  clearUpload();
  // Run where the batch's page names resolve: the site directory.
  const r = runClient(first.client, site);
  assert.equal(r.status, 0, `${r.stdout}\n${r.stderr}`);
  assertUploaded(written());
});

test('after a change, the batch holds the changed pages only, and only they are uploaded', () => {
  const before = written();
  const list = path.join(site, '_html.txt');
  const text = fs.readFileSync(list, 'latin1');
  assert.ok(text.includes('<h1>Contact</h1>'));
  fs.writeFileSync(list, text.replace('<h1>Contact</h1>', '<h1>Contact us</h1>'), 'latin1');
  const second = buildForUpload();
  assert.equal(second.enabled, true);
  const after = written();
  const changed = [...after.keys()].filter((p) => !after.get(p).equals(before.get(p))).sort();
  assert.ok(changed.includes('www/contact.htm'), changed.join());
  assert.ok(!changed.includes('www/index.htm'), changed.join());
  assert.deepEqual(pagesOf(batchLines(second.batch)), changed);

  clearUpload();
  const r = runClient(second.client, site);
  assert.equal(r.status, 0, `${r.stdout}\n${r.stderr}`);
  assertUploaded(new Map(changed.map((p) => [p, after.get(p)])));
});

test('a build that changes nothing records nothing', () => {
  const third = buildForUpload();
  assert.equal(third.shown, true);
  assert.equal(fs.existsSync(third.batch) ? fs.readFileSync(third.batch, 'utf8') : '', '');
});
