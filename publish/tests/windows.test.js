// `lom.exe publish` of the Windows build under Wine, against vsftpd started here on 127.0.0.1:
// plain FTP, FTPS through Schannel on a certificate made here, a login from _netrc. LOM_BUILD_DIR names the
// Windows build (its cli/lom.exe and cli/lom-publish.exe). SFTP is not run: Wine has no
// Windows OpenSSH client.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');

const h = require('../../tests/clients/lib/harness');
const { startLoginVsftpd, startVsftpd } = require('./servers');

process.env.PATH = `${process.env.PATH}${path.delimiter}/usr/sbin`;

let top, bin, wine, keeper;

/// A path of this side as the Windows programs name it (Wine's drive Z: is the root).
const winPath = (p) => `Z:${p.replaceAll('/', '\\')}`;

/// A Windows program (cmd.exe, quiet, waiting for input) that runs from before the first step
/// to after the last, so that one Wine server serves them all. Debian starts the server with
/// -p0: it ends as soon as its last program has, and the program started just then has to
/// start another; now and then Wine loses such a start, which exits 1 without a word before
/// lom.exe runs. The keeper's own start is the one that may be lost, and it is tried again. Its
/// standard error goes nowhere, so that a server it starts holds no test's pipe open.
async function holdWineServer() {
  for (let attempt = 1; ; attempt++) {
    const child = h.start(wine, ['cmd', '/q'], { stdio: ['pipe', 'pipe', 'ignore'],
                                                 env: { ...process.env, WINEDEBUG: '-all' } });
    // A start that was lost has closed its input before the first line reaches it.
    child.stdin.on('error', () => {});
    child.stdin.write('echo lom-keeper-ready\r\n');
    const ready = await new Promise((resolve) => {
      const timer = setTimeout(() => resolve(false), 120000);
      const done = (ok) => { clearTimeout(timer); resolve(ok); };
      child.stdout.on('data', () => {
        if (/^lom-keeper-ready\r?$/m.test(child.output())) done(true);
      });
      child.once('exit', () => done(false));
    });
    if (ready) return child;
    await h.stop(child);
    if (attempt === 3) assert.fail(`wine cmd does not start: ${child.output()}`);
  }
}

async function releaseWineServer(child) {
  if (child.exitCode === null && child.signalCode === null) {
    await new Promise((resolve) => {
      const timer = setTimeout(resolve, 10000);
      child.once('exit', () => { clearTimeout(timer); resolve(); });
      child.stdin.end('exit\r\n');
    });
  }
  await h.stop(child);
  // The services of a server it started hold its output open for as long as the server runs.
  child.stdout.destroy();
}

before(async () => {
  wine = h.needProgram('wine', 'wine');
  h.needProgram('vsftpd', 'vsftpd');
  h.needProgram('openssl', 'openssl');
  keeper = await holdWineServer();
  top = h.tempDir('winpublish');
  fs.chmodSync(top, 0o755);
  // lom.exe finds lom-publish.exe beside itself, as in the zip.
  bin = path.join(top, 'bin');
  fs.mkdirSync(bin);
  for (const p of ['cli/lom.exe', 'cli/lom-publish.exe']) {
    fs.copyFileSync(h.needBuilt(p), path.join(bin, path.basename(p)));
  }
});

after(async () => { if (keeper) await releaseWineServer(keeper); });

function makeSite(name) {
  const dir = path.join(top, name);
  const site = path.join(dir, 'site');
  const config = path.join(dir, 'config');
  fs.mkdirSync(dir);
  fs.cpSync(path.join(h.ROOT, 'examples', 'demo'), site, { recursive: true });
  fs.cpSync(path.join(h.ROOT, 'examples', 'config'), config, { recursive: true });
  return { dir, site, config, www: path.join(site, 'www') };
}

function lom(s, args, extraEnv = {}) {
  const env = { ...process.env, WINEDEBUG: '-all', LOM_HOME: winPath(s.config),
                SOURCE_DATE_EPOCH: h.SOURCE_DATE_EPOCH, ...extraEnv };
  const r = h.run(wine, [path.join(bin, 'lom.exe'), ...args], { env, timeout: 180000 });
  return { ...r, stdout: r.stdout.replaceAll('\r\n', '\n'), stderr: r.stderr.replaceAll('\r\n', '\n') };
}

function lomOk(s, args, extraEnv) {
  const r = lom(s, args, extraEnv);
  assert.equal(r.status, 0, `lom.exe ${args.join(' ')} exited ${r.status}\n${r.stdout}\n${r.stderr}`);
  return r;
}

/// Every file below `dir`, relative, with its bytes; `all` keeps hidden and private ones.
function files(dir, all) {
  const out = new Map();
  const walk = (rel) => {
    for (const e of fs.readdirSync(path.join(dir, rel), { withFileTypes: true })) {
      const r = rel ? `${rel}/${e.name}` : e.name;
      if (!all && (e.name.startsWith('.') || (e.name.startsWith('_') && e.name.endsWith('.txt')))) continue;
      if (e.isDirectory()) walk(r);
      else out.set(r, fs.readFileSync(path.join(dir, r)));
    }
  };
  walk('');
  return out;
}

function assertSame(remote, local) {
  const got = files(remote, true);
  assert.deepEqual([...got.keys()].sort(), [...local.keys()].sort());
  for (const [k, v] of local) assert.ok(got.get(k).equals(v), `${k} differs on the server`);
}

for (const tls of [false, true]) {
  const name = tls ? 'ftps' : 'ftp';
  describe(`lom.exe publish over ${name}`, () => {
    let srv, s, plain, address;
    before(async () => {
      s = makeSite(name);
      srv = await startVsftpd(s, tls);
      // By name: libcurl's Schannel code matches only the names of a certificate, not its
      // addresses.
      plain = tls ? srv.plain.replace('127.0.0.1', 'localhost') : srv.plain;
      address = tls ? `${plain} cacert=${winPath(srv.cert)}` : plain;
      fs.writeFileSync(path.join(s.config, 'ftplist.txt'), `${winPath(s.site)}\\|${address}\n`);
      lomOk(s, ['build', winPath(s.site)]);
    });
    after(async () => { await srv?.stop(); });

    test('the first publish sends every file of the output folder byte for byte', () => {
      const r = lomOk(s, ['publish', winPath(s.site)]);
      const local = files(s.www, false);
      assert.match(r.stdout, new RegExp(`^${local.size} files sent, 0 removed, .* in .* s\\n$`));
      assertSame(srv.remote, local);
    });

    test('a changed page alone goes up, and then nothing is sent without a connection', () => {
      const before = files(s.www, false);
      const list = path.join(s.site, '_html.txt');
      const text = fs.readFileSync(list, 'latin1');
      assert.ok(text.includes('<h1>Contact</h1>'));
      fs.writeFileSync(list, text.replace('<h1>Contact</h1>', '<h1>Contact us</h1>'), 'latin1');
      lomOk(s, ['build', winPath(s.site)]);
      const after = files(s.www, false);
      const changed = [...after.keys()].filter((k) => !after.get(k).equals(before.get(k)));
      assert.ok(changed.includes('contact.htm'), changed.join());
      const r = lomOk(s, ['publish', winPath(s.site)]);
      assert.match(r.stdout, new RegExp(`^${changed.length} files? sent, 0 removed`));
      assertSame(srv.remote, after);
      const logins = srv.sessions();
      const again = lomOk(s, ['publish', winPath(s.site)]);
      assert.equal(again.stdout, 'Nothing to send\n');
      assert.equal(srv.sessions(), logins);
    });

    if (tls) {
      // Wine's Schannel takes any certificate when the system's store is to judge it (on
      // Windows that refuses a self-signed one), so the refusal is seen here with a named
      // certificate file that is not the server's: that check is libcurl's own.
      test('a certificate that the named file does not trust is refused', () => {
        const other = path.join(s.dir, 'other.pem');
        h.runOk('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=localhost',
                            '-addext', 'subjectAltName=DNS:localhost', '-days', '2',
                            '-keyout', path.join(s.dir, 'other-key.pem'), '-out', other]);
        fs.writeFileSync(path.join(s.www, 'trust.htm'), 't');
        const r = lom(s, ['publish', '--to', `${plain} cacert=${winPath(other)}`, winPath(s.site)]);
        assert.equal(r.status, 1, r.stdout + r.stderr);
        assert.match(r.stderr, /^Cannot send \S+ to ftps:\/\/localhost:\d+\/up: .*the server's certificate is not trusted: name its certificate file \(cacert=FILE\)/);
        assert.ok(!fs.existsSync(path.join(srv.remote, 'trust.htm')));
        assert.ok(!fs.existsSync(path.join(srv.remote, '.trust.htm.lom-part')));
        lomOk(s, ['publish', winPath(s.site)]);
        assert.equal(fs.readFileSync(path.join(srv.remote, 'trust.htm'), 'utf8'), 't');
      });
    }
  });
}

// The password from %USERPROFILE%\_netrc, where Windows' FTP clients keep it: a local user of
// vsftpd with a password, made here.
describe('lom.exe publish with a password from %USERPROFILE%\\_netrc', { skip: !h.isRoot && 'needs root for a user with a password' }, () => {
  let server, port, s, user, home, netrc;
  before(async () => {
    s = makeSite('ftplogin');
    home = path.join(s.dir, 'home');
    fs.mkdirSync(home);
    user = `lomwin${process.pid}`;
    h.runOk('useradd', ['-M', '-d', home, '-s', '/bin/sh', '-p', '*', user]);
    h.runOk('chpasswd', [], { input: `${user}:right-password\n` });
    fs.chownSync(home, Number(h.runOk('id', ['-u', user]).stdout), Number(h.runOk('id', ['-g', user]).stdout));
    const profile = h.runOk(wine, ['cmd', '/c', 'echo', '%USERPROFILE%'], { env: { ...process.env, WINEDEBUG: '-all' } })
      .stdout.trim();
    netrc = path.join(h.runOk('winepath', ['-u', profile], { env: { ...process.env, WINEDEBUG: '-all' } }).stdout.trim(), '_netrc');
    ({ server, port } = await startLoginVsftpd(s));
    fs.writeFileSync(path.join(s.config, 'ftplist.txt'),
                     `${winPath(s.site)}\\|ftp://${user}@127.0.0.1:${port}/pub\n`);
    lomOk(s, ['build', winPath(s.site)]);
  });
  after(async () => {
    await h.stop(server);
    if (netrc) fs.rmSync(netrc, { force: true });
    if (user) h.run('userdel', [user]);
  });

  test('a wrong password is refused with the server\'s answer; the right one publishes', () => {
    fs.writeFileSync(netrc, `machine 127.0.0.1 login ${user} password wrong-password\r\n`);
    const r = lom(s, ['publish', winPath(s.site)]);
    assert.equal(r.status, 1, r.stdout + r.stderr);
    assert.match(r.stderr, new RegExp(`^Cannot send \\S+ to ftp://${user}@127\\.0\\.0\\.1:${port}/pub: .*530`));
    assert.ok(!fs.existsSync(path.join(home, 'pub')));
    fs.writeFileSync(netrc, `machine 127.0.0.1 login ${user} password right-password\r\n`);
    lomOk(s, ['publish', winPath(s.site)]);
    assertSame(path.join(home, 'pub'), files(s.www, false));
    for (const f of fs.readdirSync(s.config)) {
      assert.ok(!fs.readFileSync(path.join(s.config, f), 'latin1').includes('password'), f);
    }
  });
});
