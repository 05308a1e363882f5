#!/bin/sh
# Every file rizud-cli writes, under every way a write can go wrong: a full disk (injected
# through RIZUD_WRITE_FAULT), a file-size limit, the process killed mid-write, and the output
# being the input. The folder's files stay byte-identical, no scratch file outlives the next
# run, the exit status is the documented one, and no run dies by a signal it was not sent.
# Usage: cli_write_faults_test.sh path/to/rizud-cli
set -u
cli=${1:?usage: $0 path/to/rizud-cli}
. "$(dirname "$0")/cli_test_lib.sh"
export XDG_CACHE_HOME="$work/cache"

src="$work/src"
mkdir -p "$src"
"$cli" record --simulate --mode rec --channels 1,2,L --rate 20000 --seconds 0.2 \
    --out "$src/in.qx" >/dev/null 2>&1
check "record the input recording" $?
"$cli" record --simulate --engine "cylinders=4,order=1-3-4-2,rpm=1500" \
    --mode rec --channels 1,2 --rate 250000 --seconds 1 --out "$src/eng.qx" >/dev/null 2>&1
check "record the engine recording" $?
"$cli" export "$src/in.qx" --format sr --out "$src/in.sr" >/dev/null 2>&1
check "export the session to import" $?
"$cli" export "$src/in.qx" --format csv --out "$src/in.csv" >/dev/null 2>&1
check "export the CSV to import" $?
has_plot=0
"$cli" plot --help >/dev/null 2>&1 && has_plot=1

# One writer a line: name, then the command with D standing for its own folder. The inputs
# are copied into D first.
writers="txt|export D/in.qx --format txt --out D/out.txt
dbl|export D/in.qx --format dbl --out D/out.dbl
xls|export D/in.qx --format xls --out D/out.xls
sr|export D/in.qx --format sr --out D/out.sr
csv|export D/in.qx --format csv --out D/out.csv
frames-csv|export D/fr.qx --format csv --out D/out.csv
record-osc|record --simulate --mode osc --channels 1,2 --rate 10000 --length 4000 --out D/out.qx
record-rec|record --simulate --mode rec --channels 1 --rate 20000 --seconds 0.5 --out D/out.qx
truth|record --simulate --engine cylinders=4,rpm=900 --mode rec --channels 1,L --rate 50000 --seconds 0.2 --out D/out.qx --ground-truth D/truth.json
import-sr|import D/in.sr --out D/out.qx
import-csv|import D/in.csv --out D/out.qx
report|analyze D/eng.qx --order 1-3-4-2 --report D/out.txt"
if [ "$has_plot" -eq 1 ]; then
    writers="$writers
plot-bmp|plot D/in.qx --width 320 --height 200 --out D/out.bmp
plot-svg|plot D/in.qx --width 320 --height 200 --out D/out.svg"
fi
"$cli" record --simulate --mode frame --channels 1 --rate 20000 --length 500 --frames 2 \
    --out "$src/fr.qx" >/dev/null 2>&1
check "record the frame recording" $?

names() { # everything in a folder, dot files included
    (cd "$1" && ls -A | sort)
}
snapshot() { # names and checksums
    names "$1" && (cd "$1" && find . -maxdepth 1 -type f -exec md5sum {} + | sort)
}

# Runs the writer's command for folder $1 with the rest of the arguments put before it (an
# environment or a limit); its status in $status.
run_writer() {
    dir=$1
    shift
    cmd=$(printf '%s' "$command" | sed "s|D/|$dir/|g")
    # shellcheck disable=SC2086
    "$@" "$cli" $cmd >"$work/out" 2>"$work/err"
    status=$?
}

limited() { # runs its arguments under a file-size limit of 64 bytes; its output goes through
    python3 -c '
import resource, subprocess, sys
limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (64, 64))
r = subprocess.run(sys.argv[1:], capture_output=True, preexec_fn=limit)
sys.stdout.buffer.write(r.stdout)
sys.stderr.buffer.write(r.stderr)
sys.exit(r.returncode if r.returncode >= 0 else 128 - r.returncode)' "$@"
}

printf '%s\n' "$writers" >"$work/writers"
while IFS='|' read -r name command; do
    dir="$work/$name"
    mkdir -p "$dir"
    cp "$src/in.qx" "$src/eng.qx" "$src/in.sr" "$src/in.csv" "$src/fr.qx" "$dir/"
    run_writer "$dir" env
    check "$name: the first write succeeds (status $status: $(head -c 200 "$work/err"))" "$status"
    before=$(snapshot "$dir")
    names_before=$(names "$dir")

    for fault in enospc:64 size kill:64 named,kill:64 named,term:64; do
        case $fault in
        size) run_writer "$dir" limited env ;;
        *) run_writer "$dir" env RIZUD_WRITE_FAULT=$fault ;;
        esac
        case $fault in
        *kill*) expected=137 ;;
        *term*) expected=143 ;;
        *) expected=1 ;;
        esac
        [ "$status" -eq "$expected" ]
        check "$name, $fault: status $status, expected $expected ($(head -c 200 "$work/err"))" $?
        if [ "$expected" -eq 1 ]; then
            [ "$(wc -l <"$work/err")" -ge 1 ]
            check "$name, $fault: a message on standard error" $?
        fi
        case $fault in
        named,kill*) ;; # the named scratch file stays until the next run
        *)
            [ "$(snapshot "$dir")" = "$before" ]
            check "$name, $fault: the folder is unchanged" $?
            ;;
        esac
        # The next run succeeds and leaves nothing but its own output.
        run_writer "$dir" env
        check "$name, $fault: the next run succeeds (status $status)" "$status"
        [ "$(names "$dir")" = "$names_before" ]
        check "$name, $fault: no scratch file after the next run ($(ls -A "$dir" | tr '\n' ' '))" $?
        before=$(snapshot "$dir")
    done
done <"$work/writers"

# An output that is the input, also through a hard or a symbolic link, is refused before
# anything is written.
same="$work/same"
mkdir -p "$same"
cp "$src/in.qx" "$src/in.csv" "$src/eng.qx" "$same/"
ln "$same/in.qx" "$same/hard.csv"
ln -s in.qx "$same/soft.sr"
before=$(snapshot "$same")
for cmd in "export $same/in.qx --format csv --out $same/in.qx" \
    "export $same/in.qx --format txt --out $same/in.qx" \
    "export $same/in.qx --format xls --out $same/in.qx" \
    "export $same/in.qx --format csv --out $same/hard.csv" \
    "export $same/in.qx --format sr --out $same/soft.sr" \
    "import $same/in.csv --out $same/in.csv" \
    "analyze $same/eng.qx --report $same/eng.qx"; do
    # shellcheck disable=SC2086
    "$cli" $cmd >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] && grep -q "is the input file" "$work/err"
    check "refused: $cmd (status $status: $(head -c 200 "$work/err"))" $?
done
if [ "$has_plot" -eq 1 ]; then
    ln "$same/in.qx" "$same/pic.svg"
    before=$(snapshot "$same")
    "$cli" plot "$same/in.qx" --out "$same/pic.svg" >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] && grep -q "is the input file" "$work/err"
    check "refused: plot onto its input (status $status)" $?
fi
[ "$(snapshot "$same")" = "$before" ]
check "no input was touched by a refused write" $?

finish cli_write_faults
