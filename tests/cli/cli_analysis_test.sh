#!/bin/sh
# A simulated engine recorded, analysed and drawn through rizud-cli: the injected misfires are
# counted on their cylinder only, a bad firing order is refused with status 2, and the picture
# is written.  Usage: cli_analysis_test.sh path/to/rizud-cli
set -u
cli=${1:?usage: $0 path/to/rizud-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export RIZUD_HOME="$work/home"
mkdir -p "$RIZUD_HOME"
failures=0

check() { # description, then the condition's exit status
    if [ "$2" -ne 0 ]; then
        echo "FAIL: $1"
        failures=$((failures + 1))
    fi
}

"$cli" record --simulate --engine "cylinders=4,order=1-3-4-2,rpm=1500,misfire=3@4,seed=5" \
    --mode rec --channels 1,2 --rate 250000 --seconds 3 --out "$work/eng.qx" \
    --ground-truth "$work/truth.json" >/dev/null 2>&1
check "record with the engine" $?
[ -s "$work/truth.json" ]
check "ground truth written" $?

"$cli" analyze "$work/eng.qx" --order 1-3-4-2 --json >"$work/a.json" 2>"$work/a.err"
check "analyze runs ($(head -c 200 "$work/a.err"))" $?
# Slots follow the firing order 1-3-4-2: only the second slot (cylinder 3) misfires.
misfires=$(grep -o '"misfires": *[0-9]*' "$work/a.json" | grep -o '[0-9]*$' | tr '\n' ' ')
set -- $misfires
[ "$#" -eq 4 ] && [ "$1" -eq 0 ] && [ "$2" -ge 3 ] && [ "$3" -eq 0 ] && [ "$4" -eq 0 ]
check "misfires on cylinder 3 only (got: $misfires)" $?
grep -q '"speed": 1500' "$work/a.json"
check "engine speed found" $?

"$cli" analyze "$work/eng.qx" --order 1-3-3-2 >"$work/bad.out" 2>&1
[ $? -eq 2 ] && grep -q '^(!) ' "$work/bad.out"
check "a repeated cylinder in the order is refused with status 2" $?

"$cli" plot "$work/eng.qx" --from 0 --to 0.2 --width 640 --height 360 --out "$work/eng.png" \
    >/dev/null 2>&1
check "plot writes a picture" $?
[ "$(head -c 4 "$work/eng.png" | od -An -c | tr -d ' ')" = "211PNG" ]
check "the picture is a PNG" $?
"$cli" plot "$work/eng.qx" --out "$work/eng.gif" >/dev/null 2>"$work/gif.err"
[ $? -ne 0 ] && [ "$(wc -l <"$work/gif.err")" -eq 1 ]
check "an unknown picture type is one line and a failure" $?

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "cli_analysis: all checks passed"
