#!/usr/bin/env bash
# Installs everything numora needs on a fresh Debian/Ubuntu machine (run as root
# or with sudo available): the compiler, CMake, Boost and GoogleTest from the
# distribution, then a virtual environment in .venv with numora and its test
# dependencies installed from this checkout.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    g++ cmake ninja-build libboost-dev libgtest-dev \
    python3 python3-dev python3-venv python3-pip >/dev/null

python3 -m venv .venv
.venv/bin/python -m pip install -q --upgrade pip
.venv/bin/python -m pip install -q ".[test]"
