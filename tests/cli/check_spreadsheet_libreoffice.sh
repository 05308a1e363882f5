#!/bin/sh
# Manual check (needs LibreOffice, so not part of ctest): a spreadsheet written by
# "rizud-cli export --format xls" opens in LibreOffice and holds the same numbers as the raw
# doubles of the same range.
#
#   tests/cli/check_spreadsheet_libreoffice.sh build/bin/rizud-cli [FILE.qx]
#
# Without FILE.qx a short simulated recording is made with "rizud-cli record --simulate".
set -eu
cli=${1:?usage: $0 path/to/rizud-cli [FILE.qx]}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
qx=${2:-}
if [ -z "$qx" ]; then
    qx="$work/sim.qx"
    RIZUD_HOME="$work" "$cli" record --simulate --mode osc --channels 1,2 --rate 10000 \
        --length 2000 --out "$qx" >/dev/null
fi
"$cli" export "$qx" --format xls --out "$work/sheet.xls"
"$cli" export "$qx" --format dbl --out "$work/raw.dbl"
soffice --headless --convert-to csv --outdir "$work" "$work/sheet.xls" >/dev/null 2>&1
[ -s "$work/sheet.csv" ] || { echo "FAIL: LibreOffice did not convert the spreadsheet"; exit 1; }
python3 - "$work" <<'PY'
import csv, glob, os, struct, sys
work = sys.argv[1]
with open(os.path.join(work, "sheet.csv"), encoding="cp1251", errors="replace") as f:
    rows = list(csv.reader(f))
header, body = rows[0], rows[1:]
raws = sorted(glob.glob(os.path.join(work, "raw_*.dbl")))
if len(header) != len(raws):
    sys.exit(f"FAIL: {len(header)} spreadsheet columns, {len(raws)} raw files")
checked = 0
for path in raws:
    data = open(path, "rb").read()
    values = struct.unpack(f"<{len(data)//8}d", data)
    name = os.path.basename(path)[4:-4]
    col = header.index(name) if name in header else None
    if col is None:
        sys.exit(f"FAIL: no column titled {name!r} in {header}")
    # The raw files stop before the range's last value; the sheet includes it.
    for i, v in enumerate(values):
        cell = float(body[i][col].replace(",", "."))
        if abs(cell - v) > 1e-6 * max(1.0, abs(v)):
            sys.exit(f"FAIL: {name} row {i+1}: sheet {cell} raw {v}")
        checked += 1
print(f"OK: {len(header)} columns, {checked} values agree with the raw doubles")
PY
