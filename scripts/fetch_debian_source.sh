#!/usr/bin/env bash
# Fetches one version of a Debian source package and unpacks it (with Debian's patches) into a
# folder, through apt-get source with a source list of its own: the system's apt configuration
# and package lists are left as they are.
#
# Usage: fetch_debian_source.sh SOURCE VERSION BINARY DEST
#   The source package SOURCE at VERSION is taken from the archive that apt installs the binary
#   package BINARY (built from it, at the same version) from. DEST/SOURCE-UPSTREAM/ is the tree.
set -euo pipefail
source_package=$1 version=$2 binary=$3 dest=$4

# "libxmp-dev |    4.5.0-2 | http://deb.example.org/debian bookworm/main amd64 Packages"
archive=$(apt-cache madison "$binary" | awk -F'|' -v v="$version" \
  '{ gsub(/ /, "", $2) } $2 == v { print $3; exit }')
if [ -z "$archive" ]; then
  echo "talvik: apt knows no $binary $version, so it cannot say which archive holds its source" >&2
  exit 1
fi
read -r uri suite_component _ <<<"$archive"
suite=${suite_component%%/*}
component=${suite_component#*/}

work="$dest/.apt"
rm -rf "$work"
mkdir -p "$work/lists/partial" "$work/archives/partial"
echo "deb-src $uri $suite $component" >"$work/sources.list"
options=(-o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$work/lists" -o "Dir::Cache::archives=$work/archives"
  -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o Debug::NoLocking=1)
# As root, apt would download as its own user, who cannot write into this folder.
[ "$(id -u)" -eq 0 ] && options+=(-o APT::Sandbox::User=root)

echo "talvik: fetching the source of $source_package $version from $uri $suite"
apt-get "${options[@]}" -qq update
(cd "$dest" && apt-get "${options[@]}" -qq source "$source_package=$version" >/dev/null)
rm -rf "$work"
