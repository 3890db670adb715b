#!/usr/bin/env bash
# Makes the pictures of the user guide (docs/images/) with the built editor, under xvfb-run,
# against an FTP server on 127.0.0.1 that lives only for the run.
#   bash docs/screenshots/make-guide-shots.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" -j2 --target guide_shots pf_help
ftp_root="$(mktemp -d)"
port=$(( 20000 + RANDOM % 20000 ))
/usr/bin/python3 - "$ftp_root" "$port" <<'PY' &
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
auth = DummyAuthorizer()
auth.add_user("maps", "guide-only", sys.argv[1], perm="elradfmwMT")
FTPHandler.authorizer = auth
FTPServer(("127.0.0.1", int(sys.argv[2])), FTPHandler).serve_forever()
PY
ftp_pid=$!
trap 'kill $ftp_pid 2>/dev/null || true; rm -rf "$ftp_root"' EXIT
sleep 1
QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a -s "-screen 0 1400x960x24" \
  "$build/docs/guide_shots" "$root/docs/images" "$port"
ls -l "$root/docs/images"
