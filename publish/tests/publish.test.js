// `lom publish` against real servers that the test starts on 127.0.0.1: OpenSSH's sshd with a
// host key and a user key made here, vsftpd without and with TLS on a certificate made here.
// As root the publishes run as a user of the test's own, so that a read-only folder refuses.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');

const h = require('../../tests/clients/lib/harness');
const { descendants, freePort, killServer, startLoginVsftpd, startVsftpd, waitForPort } = require('./servers');

process.env.PATH = `${process.env.PATH}${path.delimiter}/usr/sbin`;

let top, bin, home, user, uid, gid;

function chownTree(p) {
  if (!h.isRoot) return;
  fs.lchownSync(p, uid, gid);
  if (fs.lstatSync(p).isDirectory()) for (const e of fs.readdirSync(p)) chownTree(path.join(p, e));
}

/// A command as the test's user, with `env` added.
function asUser(cmd, args, env) {
  const words = Object.entries(env).map(([k, v]) => `${k}=${v}`);
  if (h.isRoot) return ['runuser', ['-u', user, '--', 'env', `HOME=${home}`, ...words, cmd, ...args]];
  return ['env', [`HOME=${home}`, ...words, cmd, ...args]];
}

/// Every file below `dir` that a publish sends, relative, with its bytes.
function publishable(dir) {
  const out = new Map();
  const walk = (rel) => {
    for (const e of fs.readdirSync(path.join(dir, rel), { withFileTypes: true })) {
      const r = rel ? `${rel}/${e.name}` : e.name;
      if (e.name.startsWith('.') || (e.name.startsWith('_') && e.name.endsWith('.txt'))) continue;
      if (e.isDirectory()) walk(r);
      else out.set(r, fs.readFileSync(path.join(dir, r)));
    }
  };
  walk('');
  return out;
}

/// Every file below `dir`, hidden ones too.
function everything(dir) {
  const out = new Map();
  const walk = (rel) => {
    for (const e of fs.readdirSync(path.join(dir, rel), { withFileTypes: true })) {
      const r = rel ? `${rel}/${e.name}` : e.name;
      if (e.isDirectory()) walk(r);
      else out.set(r, fs.readFileSync(path.join(dir, r)));
    }
  };
  walk('');
  return out;
}

function assertSame(remote, local) {
  const got = everything(remote);
  assert.deepEqual([...got.keys()].sort(), [...local.keys()].sort());
  for (const [k, v] of local) assert.ok(got.get(k).equals(v), `${k} differs on the server`);
}

before(() => {
  h.needProgram('sshd', 'openssh-server');
  h.needProgram('sftp', 'openssh-client');
  h.needProgram('vsftpd', 'vsftpd');
  h.needProgram('openssl', 'openssl');
  top = h.tempDir('publish');
  fs.chmodSync(top, 0o755);
  home = path.join(top, 'home');
  fs.mkdirSync(home);
  // The programs where the test's user may run them; lom finds lom-publish beside itself.
  bin = path.join(top, 'bin');
  fs.mkdirSync(bin);
  for (const p of ['cli/lom', 'cli/lom-publish']) {
    fs.copyFileSync(h.needBuilt(p), path.join(bin, path.basename(p)));
    fs.chmodSync(path.join(bin, path.basename(p)), 0o755);
  }
  if (h.isRoot) {
    user = `lompub${process.pid}`;
    h.runOk('useradd', ['-M', '-d', home, '-s', '/bin/sh', '-p', '*', user]);
    uid = Number(h.runOk('id', ['-u', user]).stdout);
    gid = Number(h.runOk('id', ['-g', user]).stdout);
  } else {
    user = h.runOk('id', ['-un']).stdout.trim();
  }
  chownTree(home);
});

after(() => {
  if (h.isRoot && user) h.run('userdel', [user]);
});

/// A site of its own for each server: the example, built.
function makeSite(name) {
  const dir = path.join(top, name);
  const site = path.join(dir, 'site');
  const config = path.join(dir, 'config');
  fs.mkdirSync(dir);
  fs.cpSync(path.join(h.ROOT, 'examples', 'demo'), site, { recursive: true });
  fs.cpSync(path.join(h.ROOT, 'examples', 'config'), config, { recursive: true });
  chownTree(dir);
  return { dir, site, config, www: path.join(site, 'www') };
}

function lom(s, args, extraEnv = {}) {
  const env = { LOM_HOME: s.config, SOURCE_DATE_EPOCH: h.SOURCE_DATE_EPOCH, ...extraEnv };
  const [cmd, words] = asUser(path.join(bin, 'lom'), args, env);
  return h.run(cmd, words, { timeout: 120000 });
}

function lomOk(s, args, extraEnv) {
  const r = lom(s, args, extraEnv);
  assert.equal(r.status, 0, `lom ${args.join(' ')} exited ${r.status}\n${r.stdout}\n${r.stderr}`);
  return r;
}

/// A publish started in the background, to be stopped in the middle.
function lomStart(s, args) {
  const env = { LOM_HOME: s.config, SOURCE_DATE_EPOCH: h.SOURCE_DATE_EPOCH };
  const [cmd, words] = asUser(path.join(bin, 'lom'), args, env);
  const child = childProcess.spawn(cmd, words, { stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '', stderr = '';
  child.stdout.on('data', (d) => { stdout += d; });
  child.stderr.on('data', (d) => { stderr += d; });
  const done = new Promise((resolve) => child.on('exit', (status) => resolve({ status, stdout, stderr })));
  return { child, done };
}

async function waitFor(what, check, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (check()) return;
    await new Promise((r) => setTimeout(r, 2));
  }
  assert.fail(`never came: ${what}`);
}

/// Replaces `from` (a text or a pattern) in the page list.
function editPage(s, from, to) {
  const list = path.join(s.site, '_html.txt');
  const text = fs.readFileSync(list, 'latin1');
  assert.ok(typeof from === 'string' ? text.includes(from) : from.test(text), String(from));
  fs.writeFileSync(list, text.replace(from, to), 'latin1');
}

/// The publish scenarios every server goes through. `srv` gives: address, remote (the folder
/// on this machine that the address names), start(), stop(), sessions() (a count of logins
/// the server saw), and optional extra checks.
function scenarios(name, make) {
  describe(name, () => {
    let srv, s;
    before(async () => {
      s = makeSite(name);
      srv = await make(s);
      fs.writeFileSync(path.join(s.config, 'ftplist.txt'), `${s.site}${path.sep}|${srv.address}\n`);
      chownTree(s.config);
      lomOk(s, ['build', s.site]);
    });
    after(async () => { await srv.stop(); });

    test('the first publish sends every file of the output folder byte for byte', () => {
      const r = lomOk(s, ['publish', s.site]);
      const local = publishable(s.www);
      assert.match(r.stdout, new RegExp(`^${local.size} files sent, 0 removed, .* in .* s\\n$`));
      assertSame(srv.remote, local);
    });

    test('a changed page alone goes up, over the old one', () => {
      const before = publishable(s.www);
      const inodes = new Map([...before.keys()].map((k) => [k, fs.statSync(path.join(srv.remote, k)).ino]));
      editPage(s, '<h1>Contact</h1>', '<h1>Contact us</h1>');
      lomOk(s, ['build', s.site]);
      const after = publishable(s.www);
      const changed = [...after.keys()].filter((k) => !after.get(k).equals(before.get(k)));
      assert.ok(changed.includes('contact.htm'), changed.join());
      const r = lomOk(s, ['publish', s.site]);
      assert.match(r.stdout, new RegExp(`^${changed.length} files? sent, 0 removed`));
      assertSame(srv.remote, after);
      for (const [k, ino] of inodes) {
        if (!changed.includes(k)) assert.equal(fs.statSync(path.join(srv.remote, k)).ino, ino, `${k} was sent again`);
      }
    });

    test('with nothing to send it makes no connection', () => {
      const logins = srv.sessions();
      const r = lomOk(s, ['publish', s.site]);
      assert.equal(r.stdout, 'Nothing to send\n');
      assert.equal(srv.sessions(), logins);
    });

    test('a dry run lists what would go and sends nothing', () => {
      fs.writeFileSync(path.join(s.www, 'extra.css'), 'p{}');
      fs.writeFileSync(path.join(s.www, 'gone1.txt'), '1');
      chownTree(s.www);
      lomOk(s, ['publish', s.site]);
      fs.rmSync(path.join(s.www, 'gone1.txt'));
      fs.writeFileSync(path.join(s.www, 'extra.css'), 'p{color:red}');
      const before = everything(srv.remote);
      const r = lomOk(s, ['publish', '--dry-run', '--delete', s.site]);
      assert.equal(r.stdout, 'send extra.css\nremove gone1.txt\n1 file to send (12 bytes), 1 to remove\n');
      assertSame(srv.remote, before);
    });

    test('removals only with --delete, and never more than --max-deletes', () => {
      for (const n of ['gone2.txt', 'gone3.txt']) fs.writeFileSync(path.join(s.www, n), n);
      chownTree(s.www);
      lomOk(s, ['publish', s.site]);
      for (const n of ['gone2.txt', 'gone3.txt']) fs.rmSync(path.join(s.www, n));
      let r = lomOk(s, ['publish', s.site]);
      assert.equal(r.stdout, 'Nothing to send; 3 files on the server the site no longer has (--delete removes them)\n');
      assert.ok(fs.existsSync(path.join(srv.remote, 'gone2.txt')));
      r = lom(s, ['publish', '--delete', '--max-deletes', '2', s.site]);
      assert.equal(r.status, 1);
      assert.equal(r.stderr, `Refusing to remove 3 files from ${srv.address.split(' ')[0]}, more than --max-deletes 2 (see them with --dry-run; raise the bound to remove them)\n`);
      assert.ok(fs.existsSync(path.join(srv.remote, 'gone2.txt')));
      r = lomOk(s, ['publish', '--delete', s.site]);
      assert.match(r.stdout, /^0 files sent, 3 removed/);
      assertSame(srv.remote, publishable(s.www));
    });

    test('a server stopped in the middle leaves every file old or whole, and the rerun completes', async () => {
      const old = everything(srv.remote);
      // Big enough to be caught while it goes up; pages come after it.
      fs.writeFileSync(path.join(s.www, 'big.bin'), crypto.randomBytes(96 * 1024 * 1024));
      // Whatever the tests before made of the heading: this one also runs alone.
      editPage(s, /<h1>Contact[^<]*<\/h1>/, '<h1>Write to us</h1>');
      lomOk(s, ['build', s.site]);
      chownTree(s.www);
      const run = lomStart(s, ['publish', s.site]);
      await waitFor('the temporary file on the server', () => fs.existsSync(path.join(srv.remote, '.big.bin.lom-part')));
      await srv.kill();
      const r = await run.done;
      assert.equal(r.status, 1, r.stdout + r.stderr);
      assert.match(r.stderr, new RegExp(`^Cannot send ${s.www}/big.bin to `));
      const local = publishable(s.www);
      for (const [k, bytes] of everything(srv.remote)) {
        if (k === '.big.bin.lom-part') continue;
        assert.ok(bytes.equals(local.get(k) ?? Buffer.alloc(0)) || bytes.equals(old.get(k) ?? Buffer.alloc(0)),
                  `${k} is neither old nor whole`);
      }
      assert.ok(!fs.existsSync(path.join(srv.remote, 'big.bin')));
      await srv.start();
      const again = lomOk(s, ['publish', s.site]);
      assert.match(again.stdout, /^\d+ files? sent/);
      assertSame(srv.remote, local);
    });

    test('Ctrl-C ends the publish after the file being sent; the next goes on from there', async () => {
      const big = path.join(s.www, 'big.bin');
      fs.writeFileSync(big, crypto.randomBytes(96 * 1024 * 1024));
      // Every page changes, and every page waits for the file before it.
      const template = path.join(s.site, '_template.txt');
      fs.writeFileSync(template, fs.readFileSync(template, 'latin1').replace('neighbours">', 'neighbours, news">'), 'latin1');
      lomOk(s, ['build', s.site]);
      chownTree(s.www);
      const before = everything(srv.remote);
      const run = lomStart(s, ['publish', s.site]);
      await waitFor('the temporary file on the server', () => fs.existsSync(path.join(srv.remote, '.big.bin.lom-part')));
      // To lom itself (now lom-publish), as a terminal's Ctrl-C reaches it; runuser passes
      // no SIGINT on.
      const lom = [run.child.pid, ...descendants(run.child.pid)].find((p) => {
        try { return fs.readFileSync(`/proc/${p}/comm`, 'utf8').trim() === 'lom-publish'; } catch { return false; }
      });
      assert.ok(lom, 'lom-publish runs');
      process.kill(lom, 'SIGINT');
      const r = await run.done;
      assert.equal(r.status, 1, r.stdout + r.stderr);
      assert.match(r.stderr, /^Stopped after \d+ files?; the next publish goes on from there\n$/);
      assert.ok(fs.readFileSync(path.join(srv.remote, 'big.bin')).equals(fs.readFileSync(big)), 'big.bin is whole');
      assert.ok(!fs.existsSync(path.join(srv.remote, '.big.bin.lom-part')));
      for (const [k, bytes] of publishable(s.www)) {
        if (!k.endsWith('.htm') || before.get(k)?.equals(bytes)) continue;
        const there = path.join(srv.remote, k);
        assert.ok(!fs.existsSync(there) || fs.readFileSync(there).equals(before.get(k)), `${k} went up after the stop`);
      }
      lomOk(s, ['publish', s.site]);
      assertSame(srv.remote, publishable(s.www));
    });

    test('a file changed while it goes up is sent again by the next publish', async () => {
      const big = path.join(s.www, 'big.bin');
      fs.writeFileSync(big, crypto.randomBytes(96 * 1024 * 1024));
      chownTree(s.www);
      const run = lomStart(s, ['publish', s.site]);
      await waitFor('the temporary file on the server', () => fs.existsSync(path.join(srv.remote, '.big.bin.lom-part')));
      // As lom writes a file: a new one renamed over the old.
      fs.writeFileSync(`${big}.new`, 'small now');
      fs.renameSync(`${big}.new`, big);
      const r = await run.done;
      assert.equal(r.status, 1, r.stdout + r.stderr);
      assert.equal(r.stderr, `${big} changed while it was sent; the next publish sends it again\n`);
      lomOk(s, ['publish', s.site]);
      assertSame(srv.remote, publishable(s.www));
    });

    test('a read-only folder on the server refuses, naming the file and the answer', { skip: !h.isRoot && 'needs root for a user of its own' }, () => {
      fs.mkdirSync(path.join(s.www, 'locked'));
      fs.writeFileSync(path.join(s.www, 'locked', 'a.htm'), 'a');
      chownTree(s.www);
      fs.mkdirSync(path.join(srv.remote, 'locked'));
      fs.chmodSync(path.join(srv.remote, 'locked'), 0o555);
      try {
        const r = lom(s, ['publish', s.site]);
        assert.equal(r.status, 1);
        assert.match(r.stderr, new RegExp(`^Cannot send ${s.www}/locked/a.htm to ${srv.address.split(' ')[0]}: .*(denied|550|553)`, 'i'));
        assert.deepEqual(fs.readdirSync(path.join(srv.remote, 'locked')), []);
      } finally {
        fs.chmodSync(path.join(srv.remote, 'locked'), 0o777);
      }
      lomOk(s, ['publish', s.site]);
      assertSame(srv.remote, publishable(s.www));
    });

    test('a full folder on the server refuses, and no temporary file stays', { skip: !h.isRoot && 'needs root to mount a small file system' }, (t) => {
      const full = path.join(srv.remote, 'full');
      fs.mkdirSync(full);
      // Writable below the mount too, for the publish after it.
      fs.chmodSync(full, 0o777);
      if (h.run('mount', ['-t', 'tmpfs', '-o', 'size=256k', 'tmpfs', full]).status !== 0) {
        fs.rmdirSync(full);
        t.skip('no tmpfs mount here');
        return;
      }
      try {
        fs.chmodSync(full, 0o777);
        fs.mkdirSync(path.join(s.www, 'full'));
        fs.writeFileSync(path.join(s.www, 'full', 'small.htm'), 'small');
        fs.writeFileSync(path.join(s.www, 'full', 'huge.bin'), crypto.randomBytes(1024 * 1024));
        chownTree(s.www);
        const r = lom(s, ['publish', s.site]);
        assert.equal(r.status, 1);
        assert.match(r.stderr, new RegExp(`^Cannot send ${s.www}/full/huge.bin to ${srv.address.split(' ')[0]}: `));
        assert.doesNotMatch(r.stderr, /may remain/);
        assert.deepEqual(fs.readdirSync(full), []);
      } finally {
        h.run('umount', [full]);
      }
      fs.rmSync(path.join(s.www, 'full', 'huge.bin'));
      lomOk(s, ['publish', s.site]);
      assertSame(srv.remote, publishable(s.www));
    });

    if (make.extra) make.extra(() => ({ srv, s }));
  });
}

// ---------------------------------------------------------------- OpenSSH

async function startSshd(s) {
  const d = path.join(s.dir, 'ssh');
  fs.mkdirSync(d);
  h.runOk('ssh-keygen', ['-q', '-t', 'ed25519', '-N', '', '-f', path.join(d, 'host')]);
  h.runOk('ssh-keygen', ['-q', '-t', 'ed25519', '-N', '', '-f', path.join(d, 'id')]);
  h.runOk('ssh-keygen', ['-q', '-t', 'ed25519', '-N', '', '-f', path.join(d, 'other')]);
  fs.copyFileSync(path.join(d, 'id.pub'), path.join(d, 'authorized_keys'));
  const port = await freePort();
  const remote = path.join(s.dir, 'srv');
  fs.mkdirSync(remote);
  const conf = path.join(d, 'sshd_config');
  fs.writeFileSync(conf, [
    `Port ${port}`, 'ListenAddress 127.0.0.1', `HostKey ${path.join(d, 'host')}`,
    `AuthorizedKeysFile ${path.join(d, 'authorized_keys')}`, 'PasswordAuthentication no',
    'KbdInteractiveAuthentication no', 'UsePAM no', 'StrictModes no',
    'Subsystem sftp internal-sftp', `PidFile ${path.join(d, 'sshd.pid')}`, `AllowUsers ${user}`,
    'LogLevel VERBOSE', '',
  ].join('\n'));
  const hostKey = fs.readFileSync(path.join(d, 'host.pub'), 'utf8').split(' ').slice(0, 2).join(' ');
  fs.writeFileSync(path.join(d, 'known_hosts'), `[127.0.0.1]:${port} ${hostKey}\n`);
  // A host alias of the user's SSH configuration, as users name their servers.
  const clientConf = (key, known) => [
    'Host pubtest', '  HostName 127.0.0.1', `  Port ${port}`, `  User ${user}`,
    `  IdentityFile ${path.join(d, key)}`, '  IdentitiesOnly yes', `  UserKnownHostsFile ${path.join(d, known)}`,
    '  ConnectTimeout 20', '',
  ].join('\n');
  fs.writeFileSync(path.join(d, 'config'), clientConf('id', 'known_hosts'));
  fs.writeFileSync(path.join(d, 'config-otherkey'), clientConf('other', 'known_hosts'));
  fs.writeFileSync(path.join(d, 'known_hosts-empty'), '');
  const otherHost = fs.readFileSync(path.join(d, 'other.pub'), 'utf8').split(' ').slice(0, 2).join(' ');
  fs.writeFileSync(path.join(d, 'known_hosts-changed'), `[127.0.0.1]:${port} ${otherHost}\n`);
  fs.writeFileSync(path.join(d, 'config-unknown'), clientConf('id', 'known_hosts-empty'));
  fs.writeFileSync(path.join(d, 'config-changed'), clientConf('id', 'known_hosts-changed'));
  fs.writeFileSync(path.join(s.config, 'settings.ini'),
                   `${fs.readFileSync(path.join(s.config, 'settings.ini'), 'utf8')}\nsftp = sftp -F ${path.join(d, 'config')}\n`);
  chownTree(d);
  chownTree(remote);
  chownTree(s.config);
  for (const k of ['host', 'id', 'other']) fs.chmodSync(path.join(d, k), 0o600);
  fs.mkdirSync('/run/sshd', { recursive: true });
  let server;
  const srv = {
    address: `sftp://pubtest${remote}`,
    remote,
    dir: d,
    log: '',
    async start() {
      server = h.start(h.needProgram('sshd', 'openssh-server'), ['-D', '-e', '-f', conf]);
      await waitForPort(port, server, 'sshd');
    },
    async kill() { srv.log += server.output(); await killServer(server); },
    async stop() { await h.stop(server); },
    sessions() { return ((srv.log + server.output()).match(/Accepted publickey/g) || []).length; },
  };
  await srv.start();
  return srv;
}
startSshd.extra = (get) => {
  test('a server that takes one connection at a time gets everything over the first', () => {
    const { srv, s } = get();
    // The second client this publish starts is refused, as by a host that allows one login.
    const wrapper = path.join(srv.dir, 'one-connection-sftp');
    const count = path.join(srv.dir, 'connections');
    fs.writeFileSync(wrapper, `#!/bin/sh\necho x >> '${count}'\n` +
      `if [ "$(wc -l < '${count}')" -eq 2 ]; then echo 'Connection refused' >&2; exit 255; fi\n` +
      `exec sftp -F '${path.join(srv.dir, 'config')}' "$@"\n`);
    fs.chmodSync(wrapper, 0o755);
    const settings = path.join(s.config, 'settings.ini');
    const text = fs.readFileSync(settings, 'utf8');
    try {
      fs.writeFileSync(settings, `${text}\nsftp = ${wrapper}\n`);
      for (let i = 0; i < 6; i++) fs.writeFileSync(path.join(s.www, `one${i}.htm`), `${i}`);
      chownTree(s.www);
      chownTree(srv.dir);
      const r = lomOk(s, ['publish', s.site]);
      assert.match(r.stdout, /^6 files sent/);
      assert.equal(fs.readFileSync(count, 'utf8'), 'x\nx\n');
      assertSame(srv.remote, publishable(s.www));
    } finally {
      fs.writeFileSync(settings, text);
    }
  });

  test('a wrong key is refused, with the server\'s answer', () => {
    const { srv, s } = get();
    const settings = path.join(s.config, 'settings.ini');
    const text = fs.readFileSync(settings, 'utf8');
    try {
      fs.writeFileSync(settings, text.replace(`${path.join(srv.dir, 'config')}\n`, `${path.join(srv.dir, 'config-otherkey')}\n`));
      fs.writeFileSync(path.join(s.www, 'new.htm'), 'n');
      chownTree(s.www);
      const bad = lom(s, ['publish', s.site]);
      assert.equal(bad.status, 1);
      assert.match(bad.stderr, /^Cannot connect to sftp:\/\/pubtest\S+: .*Permission denied \(publickey\)/);
      for (const [cfg, what] of [['config-unknown', 'unknown'], ['config-changed', 'changed']]) {
        fs.writeFileSync(settings, text.replace(`${path.join(srv.dir, 'config')}\n`, `${path.join(srv.dir, cfg)}\n`));
        const refused = lom(s, ['publish', s.site]);
        assert.equal(refused.status, 1, what);
        assert.match(refused.stderr, /^sftp:\/\/pubtest\S+: the server's host key is unknown or has changed, so lom does not trust it\. Check the key with the server's owner and add it to ~\/\.ssh\/known_hosts/, `${what}: ${refused.stderr}`);
        assert.ok(!fs.existsSync(path.join(srv.remote, 'new.htm')));
      }
      const known = fs.readFileSync(path.join(srv.dir, 'known_hosts-empty'), 'utf8');
      assert.equal(known, '', 'an unknown key is never added on trust');
    } finally {
      fs.writeFileSync(settings, text);
    }
    lomOk(s, ['publish', s.site]);
    assert.ok(fs.existsSync(path.join(srv.remote, 'new.htm')));
  });
};
scenarios('sftp', startSshd);

// ---------------------------------------------------------------- vsftpd

const startFtp = (s) => startVsftpd(s, false);
scenarios('ftp', startFtp);

const startFtps = (s) => startVsftpd(s, true);
startFtps.extra = (get) => {
  test('an untrusted certificate is refused; its file or its key pin trusts it', () => {
    const { srv, s } = get();
    fs.writeFileSync(path.join(s.www, 'trust.htm'), 't');
    chownTree(s.www);
    const r = lom(s, ['publish', '--to', srv.plain, s.site]);
    assert.equal(r.status, 1);
    assert.match(r.stderr, /^Cannot send \S+ to ftps:\/\/127\.0\.0\.1:\d+\/up: .*the server's certificate is not trusted: name its certificate file \(cacert=FILE\) or its key \(pin=sha256\/\/KEY\) after the address if it is the server's own\n$/);
    assert.ok(!fs.existsSync(path.join(srv.remote, 'trust.htm')));
    const der = h.runOk('sh', ['-c', `openssl x509 -in '${srv.cert}' -pubkey -noout | openssl pkey -pubin -outform der | openssl dgst -sha256 -binary | base64`]).stdout.trim();
    const wrong = lom(s, ['publish', '--to', `${srv.plain} pin=sha256//${Buffer.alloc(32).toString('base64')}`, s.site]);
    assert.equal(wrong.status, 1);
    assert.ok(!fs.existsSync(path.join(srv.remote, 'trust.htm')));
    lomOk(s, ['publish', '--to', `${srv.plain} pin=sha256//${der}`, s.site]);
    assert.equal(fs.readFileSync(path.join(srv.remote, 'trust.htm'), 'utf8'), 't');
  });
  test('plain FTP to a server that wants TLS is refused', () => {
    const { srv, s } = get();
    const r = lom(s, ['publish', '--to', srv.plain.replace('ftps:', 'ftp:'), s.site]);
    assert.equal(r.status, 1);
    assert.match(r.stderr, /Cannot send .* (530|Access denied)/);
  });
};
scenarios('ftps', startFtps);

// ---------------------------------------------------------------- a login with a password

describe('ftp with a password from ~/.netrc', { skip: !h.isRoot && 'needs root for a user with a password' }, () => {
  let server, port, s;
  const netrc = () => path.join(home, '.netrc');
  before(async () => {
    s = makeSite('ftplogin');
    h.runOk('chpasswd', [], { input: `${user}:right-password\n` });
    ({ server, port } = await startLoginVsftpd(s));
    fs.writeFileSync(path.join(s.config, 'ftplist.txt'),
                     `${s.site}${path.sep}|ftp://${user}@127.0.0.1:${port}/pub\n`);
    chownTree(s.config);
    lomOk(s, ['build', s.site]);
  });
  after(async () => {
    await h.stop(server);
    fs.rmSync(netrc(), { force: true });
  });

  test('a wrong password is refused with the server\'s answer; the right one publishes', () => {
    fs.writeFileSync(netrc(), `machine 127.0.0.1 login ${user} password wrong-password\n`);
    chownTree(netrc());
    fs.chmodSync(netrc(), 0o600);
    const r = lom(s, ['publish', s.site]);
    assert.equal(r.status, 1);
    assert.match(r.stderr, new RegExp(`^Cannot send \\S+ to ftp://${user}@127\\.0\\.0\\.1:${port}/pub: .*530`));
    assert.ok(!fs.existsSync(path.join(home, 'pub')));
    // Nothing of the password is in lom's files.
    for (const f of fs.readdirSync(s.config)) {
      assert.ok(!fs.readFileSync(path.join(s.config, f), 'latin1').includes('password'), f);
    }
    fs.writeFileSync(netrc(), `machine 127.0.0.1 login ${user} password right-password\n`);
    lomOk(s, ['publish', s.site]);
    assertSame(path.join(home, 'pub'), publishable(s.www));
    for (const f of fs.readdirSync(s.config)) {
      assert.ok(!fs.readFileSync(path.join(s.config, f), 'latin1').includes('right-password'), f);
    }
  });
});
