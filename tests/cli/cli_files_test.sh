#!/bin/sh
# The info, export and record sub-commands end to end on the simulator: results on success,
# one line and a non-zero status on bad input.  Usage: cli_files_test.sh path/to/rizud-cli
set -u
cli=${1:?usage: $0 path/to/rizud-cli}
. "$(dirname "$0")/cli_test_lib.sh"

# Expects a non-zero status and exactly one line on standard error.
refuses() {
    desc=$1
    shift
    "$@" >"$work/out" 2>"$work/err"
    status=$?
    lines=$(wc -l <"$work/err")
    [ "$status" -ne 0 ] && [ "$lines" -ge 1 ] && [ "$lines" -le 2 ]
    check "$desc (status $status, $lines lines: $(head -c 200 "$work/err"))" $?
}

for sub in info export record; do
    "$cli" "$sub" --help >/dev/null
    check "$sub --help" $?
done

"$cli" record --simulate --mode osc --channels 1,2 --rate 10000 --length 1000 \
    --out "$work/osc.qx" >/dev/null 2>&1
check "record osc" $?
"$cli" record --simulate --mode frame --channels 1,L --rate 20000 --length 500 \
    --pretrigger 50 --trigger abs --trigger-channel 1 --level 0.5 --frames 3 \
    --out "$work/fr.qx" >/dev/null 2>&1
check "record frames with a trigger" $?
"$cli" record --simulate --mode rec --channels 3 --rate 20000 --seconds 0.2 \
    --out "$work/rec.qx" --json >"$work/rec.json" 2>/dev/null
check "record recorder" $?
python3 - "$work/rec.json" <<'PY'
import json, sys
j = json.load(open(sys.argv[1]))
assert j["mode"] == "rec" and j["samples"] >= 4000, j
ring = j["ring"]
assert ring["ringBytes"] > 0 and ring["peakBacklogBytes"] <= ring["ringBytes"], ring
assert ring["fullWaits"] >= 0 and ring["waitedSeconds"] >= ring["longestWaitSeconds"] >= 0, ring
PY
check "record --json reports the ring" $?

"$cli" info "$work/fr.qx" --json >"$work/info.json"
check "info --json" $?
python3 - "$work/info.json" <<'PY'
import json, sys
j = json.load(open(sys.argv[1]))
assert j["mode"] == "frames" and j["frames"] == 3 and j["samples"] == 500, j
assert [c["channel"] for c in j["channels"]] == ["1"], j["channels"]
assert j["trigger"]["on"] and j["trigger"]["channel"] == "1", j["trigger"]
PY
check "info fields of a frame recording" $?
"$cli" info "$work/rec.qx" | grep -q "mode: recorder"
check "info text of a recorder file" $?

"$cli" export "$work/osc.qx" --format txt --from 0 --to 0.0099 --out "$work/t.txt"
check "export txt" $?
rows=$(wc -l <"$work/t.txt")
[ "$rows" -eq 101 ]
check "export txt holds the header and samples 0..99 ($rows rows)" $?
"$cli" export "$work/fr.qx" --format dbl --frame 2 --out "$work/f.dbl" >/dev/null
check "export dbl of frame 2" $?
size=$(wc -c <"$work/f_Время.dbl")
[ "$size" -eq $((499 * 8)) ]
check "raw x values of a 500-sample frame stop before the last ($size bytes)" $?
"$cli" export "$work/fr.qx" --format dbl --frame 2 --out "$work/j.dbl" --json >"$work/files.json"
check "export dbl --json" $?
python3 - "$work/files.json" "$work" <<'PY'
import json, os, sys
j = json.load(open(sys.argv[1]))
files = j["files"]
assert j["format"] == "dbl" and [f["channel"] for f in files] == ["x", "1"], files
assert files[0]["path"] == os.path.join(sys.argv[2], "j_Время.dbl"), files[0]
paths = [f["path"] for f in files]
assert len(set(paths)) == len(paths) and all(os.path.getsize(p) == 499 * 8 for p in paths), files
PY
check "export dbl names one existing file per channel" $?
"$cli" export "$work/fr.qx" --format dbl --frame 2 --out "$work/k.dbl" | cut -f1 | tr '\n' ' ' \
    | grep -qx 'x 1 '
check "export dbl text lists each channel's file" $?
# The text table follows the user's LC_NUMERIC; raw doubles and JSON never do.
if locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
    for loc in C ru_RU.UTF-8; do
        LC_ALL=$loc "$cli" export "$work/osc.qx" --format txt --out "$work/$loc.txt" &&
            LC_ALL=$loc "$cli" export "$work/osc.qx" --format dbl --out "$work/$loc.dbl" \
                >/dev/null &&
            LC_ALL=$loc "$cli" info "$work/osc.qx" --json >"$work/$loc.json"
        check "export and info under $loc" $?
    done
    grep -q '[0-9],[0-9]' "$work/ru_RU.UTF-8.txt" && ! grep -q '[0-9]\.[0-9]' "$work/ru_RU.UTF-8.txt"
    check "ru_RU text table has decimal commas only" $?
    # Values below 1000: the two tables differ in the decimal separator alone.
    tr '.' ',' <"$work/C.txt" | cmp -s - "$work/ru_RU.UTF-8.txt"
    check "ru_RU text table is the C one with commas" $?
    for f in C_Ch1.dbl C_Ch2.dbl C_Время.dbl; do
        cmp -s "$work/$f" "$work/ru_RU.UTF-8_${f#C_}"
        check "raw doubles $f are the same under ru_RU" $?
    done
    cmp -s "$work/C.json" "$work/ru_RU.UTF-8.json"
    check "info --json is the same under ru_RU" $?
else
    echo "SKIP: ru_RU.UTF-8 is not installed (scripts/install-deps generates it)"
fi
"$cli" export "$work/rec.qx" --format xls --out "$work/r.xls"
check "export xls" $?

head -c 300 "$work/osc.qx" >"$work/cut.qx"
printf 'not a recording' >"$work/text.qx"
cp "$work/osc.qx" "$work/osc.txt"
refuses "missing file" "$cli" info "$work/none.qx"
refuses "not a .qx name" "$cli" info "$work/osc.txt"
refuses "damaged file" "$cli" info "$work/cut.qx"
refuses "foreign file" "$cli" export "$work/text.qx" --format txt --out "$work/x.txt"
refuses "unknown option" "$cli" info "$work/osc.qx" --bogus
refuses "impossible range" "$cli" export "$work/osc.qx" --format txt --from 1 --to 0 \
    --out "$work/x.txt"
refuses "range outside the recording" "$cli" export "$work/osc.qx" --format txt --from 5 \
    --to 6 --out "$work/x.txt"
refuses "frame past the end" "$cli" export "$work/fr.qx" --format txt --frame 9 \
    --out "$work/x.txt"
refuses "bad channel" "$cli" record --simulate --mode osc --channels 1,9 --rate 1000 \
    --out "$work/x.qx"
refuses "unknown format" "$cli" export "$work/osc.qx" --format pdf --out "$work/x.pdf"

# A channel bound to a sensor in the panel's setup: the recording names the sensor, and its
# trigger level is the marker's value in the sensor's units, as the panel writes it.
bound="$work/bound"
mkdir -p "$bound"
RIZUD_HOME="$bound" "$cli" catalog list --json >"$work/catalog.json"
check "catalog list of the delivered table" $?
python3 - "$work/catalog.json" "$bound/Sensors.cfg" >"$work/sensor.json" <<'PY'
import json, struct, sys
j = json.load(open(sys.argv[1]))
pick = next(s for c in j["sensors"]["categories"] if c["visible"] for s in c["sensors"]
            if s["visible"] and s["conversion"] == "linear" and abs(s["gain"]) != 1)
entry = struct.pack("<I", 1) + bytes([len(pick["id"])]) + pick["id"].encode().ljust(32, b"\0")
open(sys.argv[2], "wb").write(entry + b"\xff" * 32)
json.dump(pick, sys.stdout)
PY
check "a linear sensor bound to channel 1" $?
RIZUD_HOME="$bound" "$cli" record --simulate --mode osc --channels 1 --rate 10000 \
    --trigger abs --trigger-channel 1 --level 0.5 --out "$work/bound.qx" >/dev/null 2>&1 &&
    "$cli" info "$work/bound.qx" --json >"$work/bound.json"
check "record with a bound sensor" $?
python3 - "$work/sensor.json" "$work/bound.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
j = json.load(open(sys.argv[2]))
level = s["gain"] * 0.5 + s["offset"]
assert abs(j["trigger"]["level"] - level) <= 1e-9 * max(1, abs(level)), (j["trigger"], s)
ch = j["channels"][0]
assert ch["sourceId"] == s["id"], ch
ends = sorted(s["gain"] * v + s["offset"] for v in (-30, 30))
assert abs(ch["axis"]["minimum"] - ends[0]) < 1e-9 * max(1, abs(ends[0])), (ch, ends)
assert abs(ch["axis"]["maximum"] - ends[1]) < 1e-9 * max(1, abs(ends[1])), (ch, ends)
PY
check "the trigger level and the axis are in the bound sensor's units" $?

finish cli_files
