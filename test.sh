#!/usr/bin/env bash
# Installs what is missing, checks the formatting of every C++ file, builds into build/ with
# warnings as errors (the browser page too, in build/web/), and runs the whole suite through
# ctest (ESLint and Prettier over the page's scripts among it: label lint); then the suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/, all but the tmux, X server
# and browser tests and the package: labels e2e, web and package; of the window's, those labelled
# asan_window: the window at any size, and closed), the whole tree once more with clang
# (build-clang/, warnings as errors, not run), and a short fuzzing run of the key decoder.
# ctest runs as many tests at once as there are processors; the few that need a quiet machine run
# alone (tests/CMakeLists.txt lists them).
set -euo pipefail
# strace: reader_bench's count of system calls at a menu; xmp and openmpt123: the players it
# compares the reader's audio with (at the reader's rate). matchbox-window-manager: the window
# tests' full screen, which only a window manager grants. clang and its runtime: the second
# compiler's warnings and the fuzzer. emscripten, chromium, dpkg-dev (to unpack libxmp's source
# package) and npm (unless a node of its own brings one): the browser page and its tests;
# firefox-esr, and WebKitGTK's WebDriver with the MiniBrowser it drives (webkit2gtk-driver,
# libwebkit2gtk-4.1-0): the page's tests in the other two browser engines.
# debhelper, lintian and appstream: the Debian package, built and checked, and the
# AppStream entry's validator.
web_packages="emscripten chromium firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 dpkg-dev$(command -v npm >/dev/null 2>&1 || echo ' npm')"
TALVIK_PACKAGES="libgtest-dev tmux faketime desktop-file-utils xvfb xdotool x11-apps strace xmp openmpt123 matchbox-window-manager clang clang-format libclang-rt-14-dev debhelper lintian appstream $web_packages" source "$(dirname "$0")/scripts/setup.sh"

echo "talvik: checking the formatting"
(cd "$talvik_root" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror)

talvik_build "$talvik_root/build" all -DTALVIK_WERROR=ON
talvik_jobs=$(nproc 2>/dev/null || echo 2)
(cd "$talvik_root/build" && ctest --output-on-failure --timeout 300 -j "$talvik_jobs" "$@")

echo "talvik: the suite under AddressSanitizer and UndefinedBehaviorSanitizer"
talvik_build "$talvik_root/build-asan" all -DTALVIK_WERROR=ON -DTALVIK_SANITIZE=ON -DTALVIK_BENCH=OFF \
  -DTALVIK_WEB=OFF
(cd "$talvik_root/build-asan" &&
  ctest --output-on-failure --timeout 300 -j "$talvik_jobs" -LE 'e2e|web|package' &&
  ctest --output-on-failure --timeout 300 -j "$talvik_jobs" -L asan_window)

echo "talvik: the whole tree with clang"
CC=clang CXX=clang++ talvik_build "$talvik_root/build-clang" all -DTALVIK_WERROR=ON -DTALVIK_WEB=OFF

fuzzer_runtime=$(ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null | head -n 1 || true)
if command -v clang++ >/dev/null 2>&1 && [ -n "$fuzzer_runtime" ]; then
  echo "talvik: fuzzing the key decoder for 20 seconds"
  CC=clang CXX=clang++ talvik_build "$talvik_root/build-fuzz" key_decoder_fuzz -DTALVIK_WERROR=ON -DTALVIK_FUZZ=ON
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$talvik_root"/tests/fuzz/corpus/* "$work"/
  "$talvik_root/build-fuzz/key_decoder_fuzz" -max_total_time=20 -max_len=512 "$work" \
    >"$work/fuzz.log" 2>&1 || { tail -n 40 "$work/fuzz.log"; exit 1; }
  tail -n 1 "$work/fuzz.log"
else
  echo "talvik: clang with libFuzzer is not installed; the fuzzing run is left out"
fi
