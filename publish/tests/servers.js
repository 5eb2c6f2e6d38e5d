// The servers the publish tests start on 127.0.0.1, shared by the Linux and the Windows (Wine)
// tests: vsftpd without and with TLS on a certificate made here, and what finds and stops them.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');

const h = require('../../tests/clients/lib/harness');

/// A port that was free a moment ago on 127.0.0.1.
function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port: p } = s.address(); s.close(() => resolve(p)); });
  });
}

async function waitForPort(port, child, name) {
  for (let i = 0; i < 200; i++) {
    if (child.exitCode !== null) assert.fail(`${name} exited ${child.exitCode}: ${child.output()}`);
    const ok = await new Promise((resolve) => {
      const c = net.connect(port, '127.0.0.1', () => { c.end(); resolve(true); });
      c.once('error', () => resolve(false));
    });
    if (ok) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.fail(`${name} does not answer on port ${port}: ${child.output()}`);
}

/// The processes below `pid` (a server's sessions), from /proc.
function descendants(pid) {
  const parents = new Map();
  for (const e of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(e)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${e}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!parents.has(ppid)) parents.set(ppid, []);
      parents.get(ppid).push(Number(e));
    } catch { /* gone */ }
  }
  const out = [];
  const walk = (p) => { for (const c of parents.get(p) || []) { out.push(c); walk(c); } };
  walk(pid);
  return out;
}

/// Stops a server at once, its sessions too: a server that goes away in the middle.
async function killServer(child) {
  for (const p of descendants(child.pid)) { try { process.kill(p, 'SIGKILL'); } catch { /* gone */ } }
  const gone = new Promise((resolve) => child.once('exit', resolve));
  try { process.kill(child.pid, 'SIGKILL'); } catch { /* gone */ }
  await gone;
}

// ---------------------------------------------------------------- vsftpd

/// vsftpd for the site `s` (its folder s.dir), anonymous uploads into the folder "up".
async function startVsftpd(s, tls) {
  const d = path.join(s.dir, 'ftp');
  const root = path.join(d, 'root');
  const remote = path.join(root, 'up');
  fs.mkdirSync(remote, { recursive: true });
  fs.mkdirSync(path.join(d, 'empty'));
  fs.chmodSync(remote, 0o777);
  fs.chmodSync(root, 0o555);
  const port = await freePort();
  const pasv = await freePort();
  const lines = [
    'listen=YES', 'listen_address=127.0.0.1', `listen_port=${port}`, 'background=NO',
    'seccomp_sandbox=NO', 'anonymous_enable=YES', 'local_enable=NO', 'write_enable=YES',
    'anon_upload_enable=YES', 'anon_mkdir_write_enable=YES', 'anon_other_write_enable=YES',
    'anon_umask=022', `anon_root=${root}`, 'ftp_username=ftp', 'pasv_address=127.0.0.1',
    `pasv_min_port=${pasv}`, `pasv_max_port=${pasv}`, `secure_chroot_dir=${path.join(d, 'empty')}`,
    `vsftpd_log_file=${path.join(d, 'log')}`, 'xferlog_enable=YES', 'log_ftp_protocol=YES',
    ...(h.isRoot ? [] : ['run_as_launching_user=YES']),
  ];
  let cert;
  if (tls) {
    cert = path.join(d, 'cert.pem');
    h.runOk('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=127.0.0.1',
                        '-addext', 'subjectAltName=IP:127.0.0.1,DNS:localhost', '-days', '2',
                        '-keyout', path.join(d, 'key.pem'), '-out', cert]);
    fs.chmodSync(d, 0o755);
    lines.push('ssl_enable=YES', 'allow_anon_ssl=YES', 'force_anon_data_ssl=YES',
               'force_anon_logins_ssl=YES', 'require_ssl_reuse=NO',
               `rsa_cert_file=${cert}`, `rsa_private_key_file=${path.join(d, 'key.pem')}`);
  }
  const conf = path.join(d, 'vsftpd.conf');
  fs.writeFileSync(conf, `${lines.join('\n')}\n`);
  let server;
  const scheme = tls ? 'ftps' : 'ftp';
  const srv = {
    address: `${scheme}://127.0.0.1:${port}/up${tls ? ` cacert=${cert}` : ''}`,
    plain: `${scheme}://127.0.0.1:${port}/up`,
    remote,
    cert,
    async start() {
      server = h.start(h.needProgram('vsftpd', 'vsftpd'), [conf]);
      await waitForPort(port, server, 'vsftpd');
    },
    async kill() { await killServer(server); },
    async stop() { await h.stop(server); },
    sessions() {
      const log = fs.existsSync(path.join(d, 'log')) ? fs.readFileSync(path.join(d, 'log'), 'utf8') : '';
      return (log.match(/OK LOGIN/g) || []).length;
    },
  };
  await srv.start();
  return srv;
}

/// vsftpd for the site `s` whose logins are the machine's own users (their passwords from
/// PAM): a password test's server. Resolves to the server's process and port.
async function startLoginVsftpd(s) {
  const d = path.join(s.dir, 'ftp');
  fs.mkdirSync(path.join(d, 'empty'), { recursive: true });
  const port = await freePort();
  const pasv = await freePort();
  fs.writeFileSync(path.join(d, 'vsftpd.conf'), `${[
    'listen=YES', 'listen_address=127.0.0.1', `listen_port=${port}`, 'background=NO',
    'seccomp_sandbox=NO', 'anonymous_enable=NO', 'local_enable=YES', 'write_enable=YES',
    'local_umask=022', 'pam_service_name=vsftpd', 'pasv_address=127.0.0.1',
    `pasv_min_port=${pasv}`, `pasv_max_port=${pasv}`, `secure_chroot_dir=${path.join(d, 'empty')}`,
  ].join('\n')}\n`);
  const server = h.start(h.needProgram('vsftpd', 'vsftpd'), [path.join(d, 'vsftpd.conf')]);
  await waitForPort(port, server, 'vsftpd');
  return { server, port };
}

module.exports = { descendants, freePort, killServer, startLoginVsftpd, startVsftpd, waitForPort };
