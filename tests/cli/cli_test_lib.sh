# Sourced by the rizud-cli end-to-end scripts: a scratch folder as the program's home, removed
# on exit, and a failure count that finish() turns into the exit status.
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

finish() { # the script's name for the summary line
    if [ "$failures" -ne 0 ]; then
        echo "$1: $failures check(s) failed"
        exit 1
    fi
    echo "$1: all checks passed"
}
