#!/usr/bin/env bash
# Installs what is missing, builds into build/, and starts the reader next to its tune.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
talvik_build "$talvik_root/build" talvik >/dev/null
cd "$talvik_root/build"
exec ./talvik
