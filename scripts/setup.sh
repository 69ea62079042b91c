#!/usr/bin/env bash
# Installs the Debian packages that are missing, configures and builds: every target, or the
# ones named. When the package list and this script are what they were at the build folder's
# last set-up, it goes straight to the build: the build tool decides what is out of date (and
# re-runs CMake itself when a CMakeLists.txt changed), which costs a fraction of a second when
# nothing is. Should that build fail, the packages are checked and CMake run afresh.
# Each stage is announced by a line starting with "==> " (./run turns these into progress).
# Usage: scripts/setup.sh [build-dir] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
targets=("${@:2}")

stamp="$build_dir/setup.stamp"
inputs="$(cat scripts/packages.txt scripts/setup.sh | sha256sum)"

build() {
  local args=(--build "$build_dir" -j"$(nproc)")
  for target in "${targets[@]}"; do args+=(--target "$target"); done
  echo "==> Building ${targets[*]:-everything}"
  cmake "${args[@]}"
}

if [[ -f "$build_dir/CMakeCache.txt" && -f "$stamp" && "$(<"$stamp")" == "$inputs" ]]; then
  build && exit 0
  echo "==> The build failed; checking the packages and configuring afresh"
fi
rm -f "$stamp"

echo "==> Checking packages"
mapfile -t wanted < <(grep -v -e '^#' -e '^[[:space:]]*$' scripts/packages.txt)
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "==> Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

echo "==> Configuring"
# A new build folder uses Ninja, whose check of an up-to-date build is near instant; an existing
# one keeps the generator it was made with.
generator=()
if [[ ! -f "$build_dir/CMakeCache.txt" ]] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "$inputs" >"$stamp"
build
