# Sourced by run.sh and test.sh: installs the Debian packages that are missing, then
# configures and builds into build/. Set TALVIK_PACKAGES before sourcing to add packages.
set -euo pipefail

talvik_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What the reader needs to build and run. fonts-pc and libfreetype-dev: the window's glyphs are
# rasterised at build time from fonts-pc's outline of the VGA ROM font (the program needs neither).
# libx11-dev: the window watches its X connection beside SDL.
talvik_build_packages=(g++ cmake make pkg-config libncurses-dev libxmp-dev libsdl2-dev libx11-dev fonts-pc libfreetype-dev libpng-dev)

talvik_missing_packages() {
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      printf '%s\n' "$pkg"
    fi
  done
}

talvik_install() {
  local missing
  mapfile -t missing < <(talvik_missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "talvik: this is not a Debian system; install these by hand: ${missing[*]}" >&2
    return 1
  fi
  local run=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      run=(sudo)
    elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
      run=(sudo)
      echo "talvik: installing ${missing[*]} (sudo will ask for your password)"
    else
      echo "talvik: these Debian packages are missing: ${missing[*]}" >&2
      echo "talvik: install them as root: apt-get install ${missing[*]}" >&2
      return 1
    fi
  fi
  echo "talvik: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${run[@]}" apt-get update -qq
  "${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

talvik_install "${talvik_build_packages[@]}" ${TALVIK_PACKAGES:-}

# talvik_build DIR [TARGET] [cmake options...]
talvik_build() {
  local dir="$1" target="${2:-all}"
  shift $(( $# >= 2 ? 2 : 1 ))
  cmake -S "$talvik_root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" --target "$target" --parallel "$(nproc 2>/dev/null || echo 2)"
}
