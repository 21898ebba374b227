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
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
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
