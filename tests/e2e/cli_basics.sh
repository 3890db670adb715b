#!/usr/bin/env bash
# The command-line tool answers --help and --version and refuses unknown commands.
set -eu
cli="$1"
"$cli" --version | grep -Eq '^plotforge-cli [0-9]+\.[0-9]+\.[0-9]+$'
"$cli" --help | grep -q '^Usage: plotforge-cli'
if "$cli" no-such-command >/dev/null 2>&1; then echo "unknown command accepted"; exit 1; fi
echo ok
