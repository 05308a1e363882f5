#!/bin/sh
# A pipe (or another special file) in place of an input or of the overview cache: every
# sub-command returns at once with a message instead of waiting for a writer that never comes.
# Usage: cli_special_files_test.sh path/to/rizud-cli
set -u
cli=${1:?usage: $0 path/to/rizud-cli}
. "$(dirname "$0")/cli_test_lib.sh"
export XDG_CACHE_HOME="$work/cache"

# Runs the command with a 5 s guard; fails when it is still running after one second.
returns_fast() {
    desc=$1
    shift
    start=$(date +%s%N)
    timeout 5 "$@" >"$work/out" 2>"$work/err"
    status=$?
    elapsed=$((($(date +%s%N) - start) / 1000000))
    [ "$status" -ne 124 ] && [ "$elapsed" -lt 1000 ]
    check "$desc returns within a second (${elapsed} ms, status $status)" $?
}

mkfifo "$work/pipe.qx" "$work/pipe.csv" "$work/pipe.sr"
for cmd in "info $work/pipe.qx" "export $work/pipe.qx --format csv --out $work/o.csv" \
    "export $work/pipe.qx --format txt --out $work/o.txt" "analyze $work/pipe.qx" \
    "import $work/pipe.csv --out $work/o.qx" "import $work/pipe.sr --out $work/o.qx"; do
    # shellcheck disable=SC2086
    returns_fast "$cmd" "$cli" $cmd
    [ "$status" -ne 0 ] && [ -s "$work/err" ]
    check "$cmd: refused with a message (status $status)" $?
done
[ ! -e "$work/o.csv" ] && [ ! -e "$work/o.txt" ] && [ ! -e "$work/o.qx" ]
check "nothing is written from a pipe" $?

if "$cli" plot --help >/dev/null 2>&1; then
    # Long enough to be drawn from an overview, which is cached.
    "$cli" record --simulate --mode rec --channels 1 --rate 250000 --seconds 3 \
        --out "$work/rec.qx" >/dev/null 2>&1
    check "record a stream to plot" $?
    returns_fast "plot of a pipe" "$cli" plot "$work/pipe.qx" --out "$work/p.png"
    "$cli" plot "$work/rec.qx" --out "$work/p.png" >/dev/null 2>&1
    check "plot builds the overview cache" $?
    for entry in "$XDG_CACHE_HOME"/RiZud/*.ovw; do
        rm -f "$entry"
        mkfifo "$entry"
    done
    returns_fast "plot with a pipe at the cache path" \
        "$cli" plot "$work/rec.qx" --out "$work/p.png"
    check "plot with a pipe at the cache path succeeds (status $status)" "$status"

    # A cache folder that is a link is not used, and the folder behind it keeps its mode.
    mkdir -p "$work/shared"
    chmod 1777 "$work/shared"
    rm -rf "$XDG_CACHE_HOME/RiZud"
    ln -s "$work/shared" "$XDG_CACHE_HOME/RiZud"
    "$cli" plot "$work/rec.qx" --out "$work/p.png" >/dev/null 2>"$work/err"
    check "plot without a usable cache still draws (status $?)" $?
    grep -q "symbolic link" "$work/err"
    check "a note tells why the cache is not used" $?
    [ "$(stat -c %a "$work/shared")" = 1777 ] && [ -z "$(ls -A "$work/shared")" ]
    check "the shared folder keeps its mode and gets no file" $?
fi

finish cli_special_files
