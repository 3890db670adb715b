#!/usr/bin/env bash
# Times plotforge-cli upload against curl sending the same files to the same local server, in
# one run: 1,000 small files in ten folders, and one 100 MB file. Servers on 127.0.0.1 only:
# pyftpdlib always, vsftpd too when run as root.
# Usage: bash <build>/bench/bench_ftp_upload.sh [RUNS]   (default 3 runs each, median shown)
set -euo pipefail

bench_dir="$(cd "$(dirname "$0")" && pwd)"
build_dir="$(cd "$bench_dir/.." && pwd)"
cli="$build_dir/Plotforge/plotforge-cli"
runs="${1:-3}"
python=/usr/bin/python3
[ -x "$python" ] || python=python3

work="$(mktemp -d)"
chmod 755 "$work"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The material: ten folders of 100 files of 1 to 4 KB, and one file of 100 MB.
mkdir -p "$work/small" "$work/large"
for d in $(seq 0 9); do
  mkdir -p "$work/small/folder$d"
  for f in $(seq 0 99); do
    head -c $((1024 + (f * 37 % 3072))) /dev/urandom >"$work/small/folder$d/file$f.bin"
  done
done
head -c $((100 * 1024 * 1024)) /dev/urandom >"$work/large/big.bin"

now() { date +%s.%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

# curl sends the same tree over one connection: one config file with every file and its target
# (the password stays out of the command line here too).
curl_config() {
  local tree="$1" base="$2" out="$3"
  {
    echo "user = \"$user:$password\""
    echo "ftp-create-dirs"
    echo "silent"
    echo "show-error"
    (cd "$tree" && find . -type f | sort) | while read -r f; do
      f="${f#./}"
      echo "upload-file = \"$tree/$f\""
      echo "url = \"$base${f// /%20}\""
    done
  } >"$out"
}

start_pyftpdlib() {
  rm -rf "$work/root" && mkdir -p "$work/root"
  "$python" "$bench_dir/ftp_server.py" --root "$work/root" --user u --password p >"$work/port" 2>/dev/null &
  server_pid=$!
  for _ in $(seq 1 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  port="$(awk '{print $2}' "$work/port")"
  user=u password=p dir=/
}

start_vsftpd() {
  rm -rf "$work/root" && mkdir -p "$work/root/incoming" && chown ftp "$work/root/incoming"
  mkdir -p /var/run/vsftpd/empty
  port=$((20000 + RANDOM % 20000))
  cat >"$work/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=YES
anon_root=$work/root
local_enable=NO
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
pasv_enable=YES
port_enable=YES
connect_from_port_20=NO
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
secure_chroot_dir=/var/run/vsftpd/empty
xferlog_enable=NO
vsftpd_log_file=$work/vsftpd.log
CONF
  chmod 600 "$work/vsftpd.conf"
  /usr/sbin/vsftpd "$work/vsftpd.conf" &
  server_pid=$!
  sleep 0.5
  user=anonymous password=bench@example.org dir=/incoming/
}

stop_server() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
}

clear_remote() { find "$work/root" -mindepth 1 -maxdepth 1 ! -name incoming -exec rm -rf {} +; rm -rf "$work/root/incoming/"*; }

run_case() {
  local server="$1" label="$2" tree="$3"
  local ours=() theirs=() t0 t1
  curl_config "$tree" "ftp://127.0.0.1:$port$dir" "$work/curl.cfg"
  for ((i = 0; i < runs; i++)); do
    # Alternate the two so that a busy machine hurts both alike.
    clear_remote
    t0=$(now)
    PLOTFORGE_FTP_PASSWORD="$password" "$cli" upload "$tree" --host 127.0.0.1 --port "$port" --user "$user" \
      --dir "$dir" >/dev/null 2>"$work/cli.err" || { cat "$work/cli.err"; exit 1; }
    t1=$(now)
    ours+=("$(seconds "$t0" "$t1")")
    clear_remote
    t0=$(now)
    curl -K "$work/curl.cfg"
    t1=$(now)
    theirs+=("$(seconds "$t0" "$t1")")
  done
  local a b
  a=$(printf '%s\n' "${ours[@]}" | median)
  b=$(printf '%s\n' "${theirs[@]}" | median)
  printf '%-10s %-22s plotforge-cli %8.3f s   curl %8.3f s   ratio %.2f\n' "$server" "$label" "$a" "$b" \
    "$(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')"
}

echo "runs: $runs (median)"
start_pyftpdlib
run_case pyftpdlib "1000 small files" "$work/small"
run_case pyftpdlib "one 100 MB file" "$work/large"
stop_server
if [ "$(id -u)" -eq 0 ] && [ -x /usr/sbin/vsftpd ] && getent passwd ftp >/dev/null; then
  start_vsftpd
  run_case vsftpd "1000 small files" "$work/small"
  run_case vsftpd "one 100 MB file" "$work/large"
  stop_server
fi
