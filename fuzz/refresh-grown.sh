#!/usr/bin/env bash
# Refreshes fuzz/grown: fuzzes for a while from the seeds, the regressions and
# the present fuzz/grown, then keeps only the inputs that reach features the
# seeds don't (libFuzzer's -merge=1 against a copy of fuzz/corpus), so CI's
# short runs start where longer ones stopped. Usage (from the project's root,
# after `cmake --workflow --preset fuzz`): fuzz/refresh-grown.sh [SECONDS] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-1800}
jobs=${2:-$(nproc)}
fuzz=$(pwd)/build-fuzz/trovek-fuzz
[ -x "$fuzz" ] || { echo "refresh-grown: build $fuzz first (cmake --workflow --preset fuzz)" >&2; exit 2; }
root=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/new" "$work/merged" "$work/findings" fuzz/grown

# The fuzzing options are CI's; any finding stops the refresh.
(cd "$work" && "$fuzz" -jobs="$jobs" -workers="$jobs" -max_total_time="$seconds" -max_len=4096 \
   -entropic_scale_per_exec_time=1 -timeout=30 -rss_limit_mb=2048 -artifact_prefix="$work/findings/" \
   new "$root/fuzz/grown" "$root/fuzz/corpus" "$root/fuzz/regressions" >/dev/null 2>&1) || true
if [ -n "$(ls -A "$work/findings")" ]; then
  mkdir -p build-fuzz/findings && cp "$work"/findings/* build-fuzz/findings/
  echo "refresh-grown: the fuzzer found a fault (inputs in build-fuzz/findings/); fuzz/grown is unchanged" >&2
  exit 1
fi

# The seeds go in first, so that only what adds to them is written; they are
# then taken out again, and what is left replaces fuzz/grown. The regressions
# stay where they are, replayed on their own.
cp fuzz/corpus/* "$work/merged/"
"$fuzz" -merge=1 -max_len=4096 -timeout=30 -rss_limit_mb=2048 "$work/merged" \
  "$root/fuzz/grown" "$work/new" >/dev/null 2>"$work/merge.log" ||
  { cat "$work/merge.log" >&2; exit 1; }
for f in fuzz/corpus/*; do rm -f "$work/merged/$(basename "$f")"; done
rm -rf fuzz/grown && mkdir fuzz/grown && cp "$work"/merged/* fuzz/grown/
echo "refresh-grown: fuzz/grown holds $(ls fuzz/grown | wc -l) inputs, $(du -sk --apparent-size fuzz/grown | cut -f1) KB"
