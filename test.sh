#!/usr/bin/env bash
# Installs what is missing, builds into build/, and runs the whole suite through ctest.
set -euo pipefail
TALVIK_PACKAGES="libgtest-dev tmux faketime locales" source "$(dirname "$0")/scripts/setup.sh"
talvik_build "$talvik_root/build"
cd "$talvik_root/build"
ctest --output-on-failure --timeout 300 "$@"
