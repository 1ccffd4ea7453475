#!/usr/bin/env bash
# Installs what is missing, builds into build/, and starts the reader next to its tune.
set -euo pipefail
echo "talvik: checking the Debian packages it needs"
source "$(dirname "$0")/scripts/setup.sh"
echo "talvik: building into build/ (the first time takes a minute or two)"
talvik_build "$talvik_root/build" talvik >/dev/null
echo "talvik: starting build/talvik"
cd "$talvik_root/build"
exec ./talvik "$@"
