#!/usr/bin/env bash
# Peak memory of converting each benchmark file with trovek-convert, beyond the
# process's start-up: the maximum resident set of /usr/bin/time -v, less that of
# converting an empty file. Without and with the JSON save; the least of 3 runs.
# usage: bench/peakmem.sh [BUILD_DIR]     (default build; needs trovek-bench built)
set -euo pipefail
build=${1:-build}
[ -x /usr/bin/time ] || { echo "peakmem.sh: needs GNU time: apt-get install time" >&2; exit 2; }
[ -x "$build/trovek-bench" ] || { echo "peakmem.sh: no $build/trovek-bench" >&2; exit 2; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/files"
"$build/trovek-bench" --write-files="$dir/files"
: > "$dir/empty.cnd"

# The least maximum resident set in KiB of three runs of trovek-convert ARGS.
peak() {
    local best="" kb
    for _ in 1 2 3; do
        if ! /usr/bin/time -v -o "$dir/time.txt" "$build/trovek-convert" "$@" >/dev/null 2>"$dir/err.txt"; then
            echo "peakmem.sh: trovek-convert $* failed:" >&2
            cat "$dir/err.txt" >&2
            exit 1
        fi
        kb=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$dir/time.txt")
        if [ -z "$best" ] || [ "$kb" -lt "$best" ]; then best=$kb; fi
    done
    echo "$best"
}

base=$(peak "$dir/empty.cnd")
echo "Peak memory beyond start-up (an empty file: $base KiB), KiB:"
printf '%-13s %10s %10s\n' file convert "+ save"
for f in "$dir"/files/*.cnd; do
    name=$(basename "$f" .cnd)
    convert=$(peak "$f")
    saved=$(peak "$f" "$dir/out.json")
    printf '%-13s %10d %10d\n' "$name" $((convert - base)) $((saved - base))
done
