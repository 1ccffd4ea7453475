#!/usr/bin/env bash
# Installs what is missing, builds into build/, and starts the reader next to its tune.
# ./run.sh web [PORT]: builds the browser page into build/web/page/ instead and serves it on
# 127.0.0.1 (port 8080 by default) with the two headers it needs.
set -euo pipefail
# Its own lines (and whatever the set-up and the build print) go to standard error, so that what
# the program writes, `./run.sh --text 3.2 > file` say, stands alone on standard output.
exec 3>&1 1>&2
if [ "${1:-}" = web ]; then
  echo "talvik: checking the Debian packages the page needs"
  # emscripten compiles the page; dpkg-dev unpacks libxmp's source package; node serves it (a
  # node already there, Debian's or not, is used as it is).
  TALVIK_PACKAGES="emscripten dpkg-dev$(command -v node >/dev/null 2>&1 || echo ' nodejs')" \
    source "$(dirname "$0")/scripts/setup.sh"
  echo "talvik: building the page into build/web/page/ (the first time takes a minute)"
  # What the build says (emcmake's configure line, the fetch of libxmp's source) is shown only when
  # it fails.
  build_log=$(mktemp)
  if ! talvik_build "$talvik_root/build" talvik_web >"$build_log" 2>&1; then
    cat "$build_log"
    rm -f "$build_log"
    echo "talvik: the page could not be built"
    exit 1
  fi
  rm -f "$build_log"
  exec node "$talvik_root/web/serve.mjs" "$talvik_root/build/web/page" "${2:-8080}" 1>&3 3>&-
fi
echo "talvik: checking the Debian packages it needs"
source "$(dirname "$0")/scripts/setup.sh"
echo "talvik: building into build/ (the first time takes a minute or two)"
talvik_build "$talvik_root/build" talvik >/dev/null
echo "talvik: starting build/talvik"
cd "$talvik_root/build"
exec ./talvik "$@" 1>&3 3>&-
