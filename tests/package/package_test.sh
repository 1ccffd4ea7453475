#!/usr/bin/env bash
# The Debian package, as a user gets it: built from a clean copy of the tree's files with no
# network, checked by lintian, installed into a throwaway root (never the machine's own package
# database), run from there, then purged, leaving the root as it was.
#
#   package_test.sh SOURCE_DIR VERSION JOBS
set -euo pipefail
source_dir=$1
version=$2
jobs=$3
step() { printf '\n== %s (%ds)\n' "$*" "$SECONDS"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

work=$(mktemp -d -t talvik-package.XXXXXX)
tmux_socket="$work/tmux"
cleanup() {
  tmux -S "$tmux_socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

step "a clean copy of the tree's files"
tree="$work/src/talvik-$version"
mkdir -p "$tree"
(cd "$source_dir" && git ls-files -z | while IFS= read -r -d '' file; do
  # A file deleted and not yet committed is not part of the copy.
  [ -e "$file" ] && printf '%s\0' "$file"
done | xargs -0 cp --parents -t "$tree")

step "dpkg-buildpackage -us -uc -b, without a network"
offline=()
if unshare -n true 2>/dev/null; then
  offline=(unshare -n)
elif unshare -rn true 2>/dev/null; then
  offline=(unshare -rn)
else
  echo "(no network namespace can be made here: built with the network as it is)"
fi
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs" \
  "${offline[@]}" dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) ||
  { tail -n 60 "$work/build.log"; fail "the package did not build"; }
deb="$work/src/talvik_${version}-1_amd64.deb"
changes="$work/src/talvik_${version}-1_amd64.changes"
[ -f "$deb" ] || { ls "$work/src"; fail "no $(basename "$deb")"; }
ls -l "$work/src"/*.deb

step "lintian on the .changes and its packages"
# Informational and pedantic tags are shown; an error or a warning fails (overrides, with the
# reason beside each, are in debian/*.lintian-overrides; lintian fails on any when it shows them).
status=0
lintian --info --display-info --pedantic --fail-on error,warning "$changes" \
  >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || echo "(lintian says nothing)"
[ "$status" -eq 0 ] || fail "lintian reports an error or a warning"
if grep -q '^[EW]: ' "$work/lintian.log"; then fail "lintian reports an error or a warning"; fi

step "installed into a throwaway root"
root="$work/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/status"
: >"$admin/available"
dpkg_in_root=(dpkg --root="$root" --log=/dev/null)
# The libraries it needs are the machine's, which this root's own database does not list.
[ "$(id -u)" -eq 0 ] || dpkg_in_root+=(--force-not-root)
snapshot() {
  (cd "$root" && find . -path ./var/lib/dpkg -prune -o -printf '%p %y %m %s\n' | LC_ALL=C sort)
}
snapshot >"$work/before"
"${dpkg_in_root[@]}" --force-depends -i "$deb"
for file in usr/bin/talvik usr/share/talvik/TALVIK.DAT usr/share/man/man1/talvik.1.gz \
    usr/share/applications/org.example.talvik.desktop \
    usr/share/metainfo/org.example.talvik.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/talvik.png usr/share/icons/hicolor/256x256/apps/talvik.png \
    usr/share/doc/talvik/copyright usr/share/doc/talvik/NOTICE; do
  [ -f "$root/$file" ] || fail "the package installs no /$file"
done
program="$root/usr/bin/talvik"

step "the installed program: --version and --text 3.2"
said=$("$program" --version)
echo "$said"
[ "$(head -n 1 <<<"$said")" = "talvik $version" ] || fail "--version says: $said"
"$program" --text 3.2 >"$work/entry.txt"
head -n 2 "$work/entry.txt"
[ "$(head -c 4 "$work/entry.txt")" = "3.2 " ] || fail "--text 3.2 does not start at entry 3.2"

step "the installed program in a terminal (tmux) reaches the title with the installed tune"
mkdir "$work/empty"
# It looks for its tune in the current folder first: an empty one, so the installed tune plays.
tmux -S "$tmux_socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work/empty" \
  env TERM=xterm-256color TALVIK_PRESENTATION=terminal SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$work/sound.raw" "$program"
for _ in $(seq 100); do
  tmux -S "$tmux_socket" capture-pane -p >"$work/screen.txt" 2>/dev/null || true
  grep -q 'Updated:' "$work/screen.txt" && break
  sleep 0.1
done
cat "$work/screen.txt"
grep -q 'Updated:' "$work/screen.txt" || fail "the title screen did not come up"
sleep 0.5
[ -s "$work/sound.raw" ] || fail "the installed tune did not play"
tmux -S "$tmux_socket" send-keys C-c
for _ in $(seq 50); do
  tmux -S "$tmux_socket" has-session 2>/dev/null || break
  sleep 0.1
done
! tmux -S "$tmux_socket" has-session 2>/dev/null || fail "the program did not end on Ctrl-C"

step "purged, the root is as it was"
"${dpkg_in_root[@]}" --purge talvik
snapshot >"$work/after"
diff "$work/before" "$work/after" || fail "the purge left the root changed"
if "${dpkg_in_root[@]}" -s talvik >/dev/null 2>&1; then fail "the root's database still has talvik"; fi
if ls "$admin/info" | grep -q '^talvik\.'; then fail "dpkg's files of talvik are left"; fi
step "done"
