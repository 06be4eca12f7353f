#!/usr/bin/env bash
# Installs what is missing, builds, installs the program into a program folder
# (default ~/devadurudu), creates its database when there is none, and starts it.
set -euo pipefail
prefix="${1:-$HOME/devadurudu}"
# a relative folder is meant from where the command was typed
case "$prefix" in /*) ;; *) prefix="$PWD/$prefix" ;; esac
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build-release
cmake --install build-release --prefix "$prefix"
[ -f "$prefix/dat/redazaz.mdb" ] || "$prefix/devadurudu" --program-dir "$prefix" --init-database
exec "$prefix/devadurudu" --program-dir "$prefix"
