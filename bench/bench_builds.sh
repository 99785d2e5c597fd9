# Sourced by the compare scripts: the benchmark program of a build folder, or of a git revision of this repository
# built in a folder of its own under $TREES with this tree's benchmark laid over it.
#   bench_of <folder or revision> <which> <target> [files of this tree laid over it, besides bench/]
bench_of() {
  local src="$1" which="$2" target="$3"
  shift 3
  if [ -d "$src" ]; then
    echo "$(cd "$src" && pwd)/bench/$target"
    return
  fi
  local rev tree="$TREES/$which" f
  rev="$(git -C "$HERE" rev-parse --verify "$src^{commit}")" || { echo "neither a build folder nor a revision: $src" >&2; exit 2; }
  mkdir -p "$tree"
  git -C "$HERE" archive "$rev" | tar -x -C "$tree" || { echo "cannot unpack $rev" >&2; exit 2; }
  cp -r "$HERE/bench/." "$tree/bench/"
  for f in "$@"; do cp "$HERE/$f" "$tree/$f"; done
  (cd "$tree" && VK_ROOT="$tree" VK_BUILD="$tree/build" bash -c "source scripts_common.sh; vk_build $target") >"$tree/build.log" 2>&1 \
    || { echo "building $rev failed:" >&2; tail -20 "$tree/build.log" >&2; exit 2; }
  echo "$tree/build/bench/$target"
}
