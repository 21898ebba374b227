#!/usr/bin/env bash
# Installs everything numora needs on a fresh Debian/Ubuntu machine (run as root
# or with sudo available): the compiler, CMake, the distribution's Boost (1.74
# on Debian 12, 1.83 on Debian 13) and GoogleTest, then a virtual environment in
# .venv with numora and its test dependencies installed from this checkout.
#
#   bash scripts/setup.sh [pip install options]
#
# PYTHON names the interpreter of .venv (default python3); the options go to
# `pip install`, for example -Cbuild-dir=DIR to keep the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Another apt process, such as the unattended upgrades of a freshly booted
# machine, may hold one of apt's locks: apt-get waits for dpkg's lock
# (DPkg::Lock::Timeout), and a call that found the lists or the archives lock
# taken is made again, for five minutes in all.
apt_get() {
    local deadline=$((SECONDS + 300)) errors status
    errors="$(mktemp)"
    while true; do
        status=0
        $SUDO apt-get -o DPkg::Lock::Timeout=300 "$@" 2>"$errors" || status=$?
        cat "$errors" >&2
        if [ "$status" -eq 0 ] || ! grep -q '/lock' "$errors" || [ "$SECONDS" -ge "$deadline" ]; then
            rm -f "$errors"
            return "$status"
        fi
        echo "apt-get $1: another process holds apt's lock; trying again in 10 s" >&2
        sleep 10
    done
}
apt_get update -qq
apt_get install -y -qq --no-install-recommends \
    g++ cmake ninja-build libboost-dev libgtest-dev \
    python3 python3-dev python3-venv python3-pip >/dev/null

# A .venv of another Python is made anew.
python="${PYTHON:-python3}"
version='import sys; print("%d.%d" % sys.version_info[:2])'
if [ "$(.venv/bin/python -c "$version" 2>/dev/null || true)" != "$("$python" -c "$version")" ]; then
    "$python" -m venv --clear .venv
fi
.venv/bin/python -m pip install -q --upgrade pip
.venv/bin/python -m pip install -q ".[test]" "$@"
