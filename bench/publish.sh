#!/usr/bin/env bash
# `lom publish` of the 999 pages of the benchmark site, every page changed, against the
# clients it stands beside, each to a server started here on 127.0.0.1: OpenSSH's own
# `sftp -b` putting the same files to sshd, and `lftp mirror -R` to vsftpd; then a publish
# with nothing to send. Prints the medians and the ratios (hyperfine, RUNS runs each).
#   bench/publish.sh [LOM]      LOM: another lom build to time (default build/cli/lom)
set -euo pipefail
cd "$(dirname "$0")/.."
export PATH="$PATH:/usr/sbin"
for tool in hyperfine sshd sftp vsftpd lftp ssh-keygen; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh --tests" >&2; exit 1; }
done
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target build_bench lom lom-publish >/dev/null
lom=$(realpath "${1:-build/cli/lom}")
runs=${RUNS:-10}

tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_port() {
  for _ in $(seq 200); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return
    sleep 0.05
  done
  echo "nothing answers on port $1" >&2
  exit 1
}

./build/bench/build_bench --generate "$tmp/site" >/dev/null
mkdir -p "$tmp/config"
LOM_HOME=$tmp/config "$lom" build "$tmp/site" >/dev/null
# The pages are where the build wrote them: the site directory, beside its page list.
www=$tmp/site
pages=$(find "$www" -maxdepth 1 -name '*.htm' | wc -l)
bytes=$(find "$www" -maxdepth 1 -name '*.htm' -printf '%s\n' | awk '{ s += $1 } END { print s }')
echo "site: $pages pages, $bytes bytes"

# sshd with keys made here, for the user who runs this.
me=$(id -un)
mkdir -p "$tmp/ssh" "$tmp/srv" /run/sshd 2>/dev/null || mkdir -p "$tmp/ssh" "$tmp/srv"
ssh-keygen -q -t ed25519 -N '' -f "$tmp/ssh/host"
ssh-keygen -q -t ed25519 -N '' -f "$tmp/ssh/id"
cp "$tmp/ssh/id.pub" "$tmp/ssh/authorized_keys"
sport=$(free_port)
cat >"$tmp/ssh/sshd_config" <<EOF
Port $sport
ListenAddress 127.0.0.1
HostKey $tmp/ssh/host
AuthorizedKeysFile $tmp/ssh/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PermitRootLogin prohibit-password
AllowUsers $me
Subsystem sftp internal-sftp
PidFile $tmp/ssh/sshd.pid
EOF
/usr/sbin/sshd -D -e -f "$tmp/ssh/sshd_config" 2>"$tmp/ssh/log" &
pids+=($!)
echo "[127.0.0.1]:$sport $(cut -d' ' -f1,2 "$tmp/ssh/host.pub")" >"$tmp/ssh/known_hosts"
cat >"$tmp/ssh/config" <<EOF
Host benchhost
  HostName 127.0.0.1
  Port $sport
  User $me
  IdentityFile $tmp/ssh/id
  IdentitiesOnly yes
  UserKnownHostsFile $tmp/ssh/known_hosts
EOF
wait_port "$sport"

# vsftpd, anonymous uploads into up/.
mkdir -p "$tmp/ftp/root/up" "$tmp/ftp/empty"
chmod 777 "$tmp/ftp/root/up"
chmod 555 "$tmp/ftp/root"
fport=$(free_port)
pasv=$(free_port)
{
  printf '%s\n' listen=YES listen_address=127.0.0.1 "listen_port=$fport" background=NO \
    seccomp_sandbox=NO anonymous_enable=YES local_enable=NO write_enable=YES \
    anon_upload_enable=YES anon_mkdir_write_enable=YES anon_other_write_enable=YES \
    anon_umask=022 "anon_root=$tmp/ftp/root" ftp_username=ftp pasv_address=127.0.0.1 \
    "pasv_min_port=$pasv" "pasv_max_port=$pasv" "secure_chroot_dir=$tmp/ftp/empty"
  [ "$(id -u)" -eq 0 ] || echo run_as_launching_user=YES
} >"$tmp/ftp/vsftpd.conf"
/usr/sbin/vsftpd "$tmp/ftp/vsftpd.conf" &
pids+=($!)
wait_port "$fport"

echo "sftp = sftp -F $tmp/ssh/config" >"$tmp/config/settings.ini"
# The same puts as OpenSSH's client would do them by itself.
find "$www" -maxdepth 1 -name '*.htm' -printf 'put %p %f\n' | sort >"$tmp/batch"
mkdir -p "$tmp/lftp/lftp"
echo 'set net:max-retries 2' >"$tmp/lftp/lftp/rc"
mkdir -p "$tmp/mirror"
cp "$www"/*.htm "$tmp/mirror/"

cd "$tmp"
export LOM_HOME=$tmp/config XDG_CONFIG_HOME=$tmp/lftp
hyperfine -N --warmup 2 --runs "$runs" --export-csv "$tmp/sftp.csv" \
  "$lom publish --all --quiet --to sftp://benchhost$tmp/srv $www" \
  "sftp -F $tmp/ssh/config -b $tmp/batch benchhost:$tmp/srv" >/dev/null
hyperfine --warmup 2 --runs "$runs" --export-csv "$tmp/ftp.csv" \
  --prepare "find $tmp/ftp/root/up -mindepth 1 -delete" \
  "$lom publish --all --quiet --to ftp://127.0.0.1:$fport/up $www" \
  --prepare "find $tmp/ftp/root/up -mindepth 1 -delete" \
  "lftp -e 'mirror -R --no-perms $tmp/mirror /up; quit' ftp://anonymous:x@127.0.0.1:$fport" \
  >/dev/null
"$lom" publish --quiet --to "sftp://benchhost$tmp/srv" "$www"
hyperfine -N --warmup 5 --runs 50 --export-csv "$tmp/none.csv" \
  "$lom publish --to sftp://benchhost$tmp/srv $www" >/dev/null

median() { sed -n "$(($2 + 1))p" "$1" | cut -d, -f4; }
ms() { awk -v s="$(median "$1" "$2")" 'BEGIN { printf "%.1f ms", s * 1000 }'; }
ratio() { awk -v a="$(median "$1" 1)" -v b="$(median "$1" 2)" 'BEGIN { printf "%.2f", a / b }'; }
echo "sshd:   lom publish $(ms sftp.csv 1), sftp -b $(ms sftp.csv 2): $(ratio sftp.csv)x"
echo "vsftpd: lom publish $(ms ftp.csv 1), lftp mirror -R $(ms ftp.csv 2): $(ratio ftp.csv)x"
echo "nothing to send: $(ms none.csv 1)"
