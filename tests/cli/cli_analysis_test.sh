#!/bin/sh
# A simulated engine recorded, analysed and drawn through rizud-cli: the analysis agrees with
# the ground truth file the recording was made with, a bad firing order is refused with status
# 2, and the picture is written.  Usage: cli_analysis_test.sh path/to/rizud-cli
set -u
cli=${1:?usage: $0 path/to/rizud-cli}
. "$(dirname "$0")/cli_test_lib.sh"

"$cli" record --simulate --engine "cylinders=4,order=1-3-4-2,rpm=1500,misfire=3@4,seed=5" \
    --mode rec --channels 1,2 --rate 250000 --seconds 3 --out "$work/eng.qx" \
    --ground-truth "$work/truth.json" >/dev/null 2>&1
check "record with the engine" $?
[ -s "$work/truth.json" ]
check "ground truth written" $?

"$cli" analyze "$work/eng.qx" --order 1-3-4-2 --json >"$work/a.json" 2>"$work/a.err"
check "analyze runs ($(head -c 200 "$work/a.err"))" $?
# Compared with the ground truth the recording was made from: every spark found, every cycle's
# speed right, and per slot exactly the injected misfires from the slot's fourth working spark
# on (the first three are judged against absolute levels that an open lead passes), which
# puts them all on the second slot (cylinder 3) and bounds the count from above.
python3 - "$work/truth.json" "$work/a.json" 3.0 >"$work/compare.out" 2>&1 <<'PY'
import json, sys
truth = json.load(open(sys.argv[1]))
result = json.load(open(sys.argv[2]))
seconds = float(sys.argv[3])
problems = []
sparks = [s["time"] for s in result["sparks"]["negative"]]
def nearest(t):
    best = min(range(len(sparks)), key=lambda i: abs(sparks[i] - t)) if sparks else -1
    return best if best >= 0 and abs(sparks[best] - t) <= 0.4e-3 else -1
owed = [s for s in truth["sparks"] if 0.02 <= s["time"] <= seconds - 0.02]
missed = [s["time"] for s in owed if nearest(s["time"]) < 0]
if missed:
    problems.append("truth sparks not found at %s" % missed[:5])
found = set(nearest(s["time"]) for s in owed)
extra = len([t for t in sparks if 0.02 <= t <= seconds - 0.02]) - len(found)
if extra:
    problems.append("%d sparks found that the engine did not make" % extra)
cycles = result["cycles"]
if len(cycles) < 25:
    problems.append("only %d cycles" % len(cycles))
bad = [c["speed"] for c in cycles if abs(c["speed"] - 1500.0) > 15.0]
if bad:
    problems.append("speeds off 1500 rpm: %s" % bad[:5])
misfire_at = {}
for s in truth["sparks"]:
    if s["working"]:
        misfire_at[round(s["time"], 4)] = s["misfire"]
for slot in result["slots"]:
    k = slot["slot"]
    placed = [c["working"][k] for c in cycles if c["working"][k] >= 0]
    expected = 0
    for n, idx in enumerate(placed):
        t = sparks[idx]
        hits = [m for tt, m in misfire_at.items() if abs(tt - t) <= 0.4e-3]
        if n >= 3 and hits and hits[0]:
            expected += 1
    if slot["misfires"] != expected:
        problems.append("slot %d: %d misfires counted, %d injected" % (k, slot["misfires"], expected))
    if slot["cylinder"] == 3 and expected < 3:
        problems.append("too few misfires injected on cylinder 3 to judge: %d" % expected)
total = sum(1 for s in truth["sparks"] if s["working"] and s["misfire"] and s["time"] <= seconds)
if sum(slot["misfires"] for slot in result["slots"]) > total:
    problems.append("more misfires counted than the %d injected" % total)
print("; ".join(problems))
sys.exit(1 if problems else 0)
PY
check "analysis matches the ground truth ($(cat "$work/compare.out"))" $?
"$cli" analyze "$work/eng.qx" --order 1-3-3-2 >"$work/bad.out" 2>&1
[ $? -eq 2 ] && grep -q '^(!) ' "$work/bad.out"
check "a repeated cylinder in the order is refused with status 2" $?

"$cli" plot "$work/eng.qx" --from 0 --to 0.2 --width 640 --height 360 --out "$work/eng.png" \
    >/dev/null 2>&1
check "plot writes a picture" $?
[ "$(head -c 4 "$work/eng.png" | od -An -c | tr -d ' ')" = "211PNG" ]
check "the picture is a PNG" $?
# The whole recording is drawn from its overview: built and cached on the first plot, taken
# from the cache on the next.
export XDG_CACHE_HOME="$work/cache"
"$cli" plot "$work/eng.qx" --out "$work/whole.png" --json >"$work/whole1.json" 2>&1
"$cli" plot "$work/eng.qx" --out "$work/whole.png" --json >"$work/whole2.json" 2>&1
grep -q '"truncated": false' "$work/whole1.json" && grep -q '"columns": "built"' "$work/whole1.json" &&
    grep -q '"columns": "cached"' "$work/whole2.json" && ls "$work/cache/RiZud/"*.ovw >/dev/null
check "the whole recording is drawn from a cached overview" $?
"$cli" plot "$work/eng.qx" --out "$work/eng.gif" >/dev/null 2>"$work/gif.err"
[ $? -ne 0 ] && [ "$(wc -l <"$work/gif.err")" -eq 1 ]
check "an unknown picture type is one line and a failure" $?

finish cli_analysis
