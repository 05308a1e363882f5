"""Compares a recording's CSV export with what the sigrok tools read or wrote.

  session CSV SR   - SR (a session re-written by sigrok-cli) holds the CSV's values as float32,
                     the logic input as probe 1, and the same sample count.
  analog CSV TEXT  - sigrok-cli's analog output TEXT gives the CSV's values to its printed digits.
  imported CSV SR STEPS - the CSV (export of SR imported) keeps SR's analog values within one
                     quantisation step per channel (STEPS: comma-separated) and its first logic
                     probe exactly.
Exits non-zero with the first difference printed."""
import csv
import re
import struct
import sys
import zipfile


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    header, rows = rows[0], rows[1:]
    return header, [[float(v) for v in r] for r in rows]


def read_session(path):
    z = zipfile.ZipFile(path)
    meta = z.read("metadata").decode()
    dev = {}
    for line in meta.split("\n"):
        if "=" in line:
            k, v = line.split("=", 1)
            dev[k.strip()] = v.strip()
    probes = int(dev.get("total probes", "0"))
    analog = int(dev.get("total analog", "0"))
    unit = int(dev.get("unitsize", "1"))

    def chunks(prefix):
        names = [n for n in z.namelist() if re.fullmatch(re.escape(prefix) + r"\d+", n)]
        names.sort(key=lambda n: int(n[len(prefix):]))
        return b"".join(z.read(n) for n in names)

    logic = chunks("logic-1-") if probes else b""
    channels = []
    for i in range(probes + 1, probes + analog + 1):
        raw = chunks("analog-1-%d-" % i)
        channels.append((dev["analog%d" % i], struct.unpack("<%df" % (len(raw) // 4), raw)))
    bits = [logic[k * unit] & 1 for k in range(len(logic) // unit)]
    return dev, channels, bits


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


def session(csv_path, sr_path):
    header, rows = read_csv(csv_path)
    dev, channels, bits = read_session(sr_path)
    if len(channels) != len(header) - 2:
        fail("analog channel count %d, expected %d" % (len(channels), len(header) - 2))
    for c, (name, values) in enumerate(channels):
        if len(values) != len(rows):
            fail("%s: %d samples, expected %d" % (name, len(values), len(rows)))
        for i, v in enumerate(values):
            want = struct.unpack("<f", struct.pack("<f", rows[i][c + 1]))[0]
            if v != want:
                fail("%s sample %d: %r, expected %r" % (name, i, v, want))
    if bits != [int(r[-1]) for r in rows]:
        fail("logic probe differs")


PREFIX = {"": 1.0, "m": 1e-3, "µ": 1e-6, "u": 1e-6, "k": 1e3}


def analog(csv_path, text_path):
    header, rows = read_csv(csv_path)
    seen = {}
    pattern = re.compile(r"^(.*): (-?[0-9.]+) (µ|m|k|u)?V DC$")
    with open(text_path, encoding="utf-8") as f:
        for line in f:
            m = pattern.match(line.strip())
            if not m:
                continue
            name, value, prefix = m.group(1), float(m.group(2)), m.group(3) or ""
            seen.setdefault(name, []).append((value, PREFIX[prefix]))
    names = [h.rsplit(" (", 1)[0] for h in header[1:-1]]
    for c, name in enumerate(names):
        got = seen.get(name, [])
        if len(got) != len(rows):
            fail("%s: sigrok printed %d values, expected %d" % (name, len(got), len(rows)))
        for i, (value, scale) in enumerate(got):
            # Two decimals after the prefix: half a unit of the last printed digit.
            if abs(value * scale - rows[i][c + 1]) > 0.0051 * scale:
                fail("%s sample %d: printed %g, expected %g" % (name, i, value * scale,
                                                                 rows[i][c + 1]))


def imported(csv_path, sr_path, steps):
    header, rows = read_csv(csv_path)
    dev, channels, bits = read_session(sr_path)
    steps = [float(s) for s in steps.split(",")]
    for c, (name, values) in enumerate(channels):
        if len(values) != len(rows):
            fail("%s: %d samples imported, expected %d" % (name, len(rows), len(values)))
        worst = max(abs(values[i] - rows[i][c + 1]) for i in range(len(rows)))
        if worst > steps[c]:
            fail("%s differs by %g, more than one step %g" % (name, worst, steps[c]))
    if [int(r[-1]) for r in rows] != bits:
        fail("the logic input differs from the first logic probe")


if __name__ == "__main__":
    {"session": session, "analog": analog, "imported": imported}[sys.argv[1]](*sys.argv[2:])
