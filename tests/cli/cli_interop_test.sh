#!/bin/sh
# Recordings out to and in from the sigrok tools and CSV through rizud-cli, checked against
# the real sigrok-cli; the ignition analysis on an imported capture; captures that cannot be
# represented refused with one line, a failure status and no file.
# Usage: cli_interop_test.sh path/to/rizud-cli path/to/sigrok_peer_check.py
set -u
cli=${1:?usage: $0 rizud-cli sigrok_peer_check.py}
peer=${2:?usage: $0 rizud-cli sigrok_peer_check.py}
. "$(dirname "$0")/cli_test_lib.sh"

if ! command -v sigrok-cli >/dev/null; then
    echo "FAIL: sigrok-cli is not installed (scripts/install-deps installs it)"
    exit 1
fi

# --- out: a simulated recording read by sigrok-cli ---------------------------------------
"$cli" record --simulate --mode rec --channels 1,2,3,L --rate 40000 --seconds 0.5 \
    --range 5 --out "$work/rec.qx" >/dev/null 2>&1
check "record" $?
"$cli" export "$work/rec.qx" --format sr --out "$work/rec.sr" 2>"$work/sr.err"
check "export --format sr ($(head -c 200 "$work/sr.err"))" $?
"$cli" export "$work/rec.qx" --format csv --out "$work/rec.csv"
check "export --format csv" $?
samples=$("$cli" info "$work/rec.qx" | sed -n 's/^samples: //p')
sigrok-cli -i "$work/rec.sr" --show >"$work/show.txt" 2>/dev/null
# The recorder settles on a rate of its clock; the session stores it in whole hertz.
rate=$("$cli" info "$work/rec.qx" | sed -n 's/^rate: //p')
grep -q "^Samplerate: $(printf '%.0f' "$rate")$" "$work/show.txt"
check "sigrok-cli reads the rate $rate" $?
grep -q "^Analog sample count: $samples$" "$work/show.txt" &&
    grep -q "^Logic sample count: $samples$" "$work/show.txt"
check "sigrok-cli reads $samples samples per channel" $?
[ "$(grep -c ': analog$' "$work/show.txt")" -eq 3 ] && grep -q '^- L: logic$' "$work/show.txt"
check "sigrok-cli sees three analog channels and the logic input" $?
sigrok-cli -i "$work/rec.sr" -o "$work/copy.sr" 2>/dev/null
python3 "$peer" session "$work/rec.csv" "$work/copy.sr"
check "the session sigrok-cli writes back holds the same float32 values and logic" $?
sigrok-cli -i "$work/rec.sr" -O analog >"$work/analog.txt" 2>/dev/null
python3 "$peer" analog "$work/rec.csv" "$work/analog.txt"
check "sigrok-cli's analog output prints the same values" $?

# A frame recording gives one session per frame, or the chosen one.
"$cli" record --simulate --mode frame --channels 1,2 --rate 10000 --length 500 --frames 3 \
    --out "$work/fr.qx" >/dev/null 2>&1
"$cli" export "$work/fr.qx" --format sr --out "$work/fr.sr" &&
    [ -s "$work/fr_1.sr" ] && [ -s "$work/fr_3.sr" ] && [ ! -e "$work/fr_4.sr" ]
check "one session per frame" $?
"$cli" export "$work/fr.qx" --format csv --frame 2 --out "$work/f2.csv" &&
    [ "$(wc -l <"$work/f2.csv")" -eq 501 ]
check "the chosen frame as CSV: a header and 500 rows" $?
sigrok-cli -i "$work/fr_2.sr" --show 2>/dev/null | grep -q '^Analog sample count: 500$'
check "sigrok-cli reads a frame's 500 samples" $?

# --- in: a session written by sigrok-cli's demo driver -----------------------------------
sigrok-cli -d demo --samples 30000 -o "$work/demo.sr" 2>/dev/null
check "sigrok-cli demo capture" $?
"$cli" import "$work/demo.sr" --out "$work/demo.qx" 2>"$work/import.err"
check "import the demo session ($(head -c 200 "$work/import.err"))" $?
"$cli" info "$work/demo.qx" | grep -q '^samples: 30000$' &&
    "$cli" info "$work/demo.qx" | grep -q '^rate: 200000'
check "info: 30000 samples at 200 kHz" $?
grep -q '^rizud-cli: dropped: D1, D2, D3, D4, D5, D6, D7$' "$work/import.err" &&
    grep -q '"D0" -> logic input L' "$work/import.err"
check "the import says what was mapped and dropped" $?
steps=$(sed -n 's/.*-> channel [0-9]: range [^,]*, step \([0-9.e-]*\) .*/\1/p' "$work/import.err" |
    paste -sd, -)
"$cli" export "$work/demo.qx" --format csv --out "$work/demo.csv"
check "export the imported capture" $?
python3 "$peer" imported "$work/demo.csv" "$work/demo.sr" "$steps"
check "imported values within one step of sigrok's ($steps)" $?

# --- the ignition analysis on a capture imported from CSV ---------------------------------
"$cli" record --simulate --engine "cylinders=4,order=1-3-4-2,rpm=1500,misfire=3@4,seed=5" \
    --mode rec --channels 1,2 --rate 250000 --seconds 2 --out "$work/eng.qx" >/dev/null 2>&1
check "record the engine" $?
"$cli" export "$work/eng.qx" --format csv --out "$work/eng.csv" &&
    "$cli" import "$work/eng.csv" --out "$work/eng2.qx" 2>/dev/null
check "engine recording out to CSV and back" $?
"$cli" analyze "$work/eng.qx" --order 1-3-4-2 --json >"$work/a1.json" 2>/dev/null
"$cli" analyze "$work/eng2.qx" --order 1-3-4-2 --json >"$work/a2.json" 2>/dev/null
python3 - "$work/a1.json" "$work/a2.json" <<'PY'
import json, sys
a, b = (json.load(open(p)) for p in sys.argv[1:3])
count = lambda d: len(d["cycles"]) if isinstance(d["cycles"], list) else d["cycles"]
misfires = lambda d: [s["misfires"] for s in d["slots"]]
ok = count(a) == count(b) and count(a) > 0 and misfires(a) == misfires(b) and sum(misfires(a)) > 0
if not ok:
    print("original", count(a), misfires(a), "imported", count(b), misfires(b))
sys.exit(0 if ok else 1)
PY
check "the imported capture gives the same cycles and misfires" $?

# --- captures that cannot be represented --------------------------------------------------
session() { # name, metadata text: a one-channel analog session with 4 samples
    python3 - "$work/$1" "$2" <<'PY'
import sys, zipfile, struct
z = zipfile.ZipFile(sys.argv[1], "w")
z.writestr("version", "2")
z.writestr("metadata", sys.argv[2].replace("|", "\n"))
z.writestr("analog-1-1-1", struct.pack("<4f", 0, 1, 2, 3))
z.writestr("analog-1-2-1", struct.pack("<2f", 0, 1))
z.close()
PY
}
head -c 3000 "$work/demo.sr" >"$work/truncated.sr"
session rate-huge.sr "[device 1]|samplerate=1e30|total analog=1|analog1=A"
session rate-negative.sr "[device 1]|samplerate=-250000|total analog=1|analog1=A"
session disagree.sr "[device 1]|samplerate=1000|total analog=2|analog1=A|analog2=B"
session nochannels.sr "[device 1]|samplerate=1000|total analog=0"
sigrok-cli -d demo:analog_channels=9 --samples 100 -o "$work/nine.sr" 2>/dev/null
printf 'Время (с),A (В)\n0,1\n0.001,x2\n' >"$work/text.csv"
printf 't,A,B\n0,1,2\n0.001,1\n' >"$work/ragged.csv"
printf 'A\n1\n2\n' >"$work/rate.csv"
printf 't\n0\n0.001\n' >"$work/timeonly.csv"
for case in truncated.sr:archive rate-huge.sr:rate rate-negative.sr:rate \
    disagree.sr:disagree nochannels.sr:channels nine.sr:--channels text.csv:number \
    ragged.csv:fields "rate.csv --rate 1e9:rate" timeonly.csv:channel; do
    args=${case%%:*}
    word=${case#*:}
    set -- $args
    file=$1
    shift
    rm -f "$work/out.qx"
    "$cli" import "$work/$file" "$@" --out "$work/out.qx" >"$work/bad.out" 2>&1
    status=$?
    [ $status -ne 0 ] && [ "$(wc -l <"$work/bad.out")" -eq 1 ] && grep -q -- "$word" "$work/bad.out" &&
        [ ! -e "$work/out.qx" ] && [ ! -e "$work/out.qx.stream" ]
    check "$args: refused with one line about \"$word\" and no file (status $status: $(cat "$work/bad.out"))" $?
done

finish cli_interop
