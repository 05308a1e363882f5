# Makes the Debian package of the build folder $1 with CPack into a scratch folder, checks what
# it holds, runs rizud-cli from the unpacked tree, and runs lintian on it when lintian is there.
# Exit 77 (skipped) only when a packaging tool is missing.
build="$1"
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
        exit 77
    fi
done
. "$(dirname "$0")/../cli/cli_test_lib.sh"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1
check "cpack makes the package" $?
deb=$(ls "$work"/out/rizud_*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
    cat "$work/cpack.log"
    finish package_deb
fi

dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for path in /usr/bin/rizud /usr/bin/rizud-cli /usr/share/applications/rizud.desktop \
    /usr/share/mime/packages/rizud-qx.xml /usr/share/icons/hicolor/scalable/apps/rizud.svg \
    /usr/share/icons/hicolor/scalable/mimetypes/application-x-rizud-qx.svg \
    /usr/lib/udev/rules.d/99-rizud.rules /usr/share/man/man1/rizud-cli.1.gz \
    /usr/share/man/man1/rizud.1.gz /usr/share/doc/rizud/copyright; do
    grep -qx "$path" "$work/contents"
    check "the package holds $path" $?
done

# Dependencies found from the linked libraries, not written by hand.
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libqt6widgets6 libusb-1.0-0 libc6; do
    echo "$depends" | grep -q "$lib"
    check "Depends names $lib ($depends)" $?
done
dpkg-deb --ctrl-tarfile "$deb" | tar -t >"$work/control"
grep -q 'postinst$' "$work/control" && grep -q 'postrm$' "$work/control"
check "maintainer scripts reload the udev rules" $?

# The programs run from the unpacked tree: the package holds everything of its own they need.
dpkg-deb -x "$deb" "$work/root"
cli="$work/root/usr/bin/rizud-cli"
"$cli" --version | grep -q '^rizud-cli [0-9]'
check "rizud-cli --version" $?
"$cli" record --simulate --mode osc --channels 1,2 --rate 10000 --length 1000 \
    --out "$work/osc.qx" >/dev/null 2>&1
check "rizud-cli record" $?
"$cli" info "$work/osc.qx" --json >"$work/info.json" 2>&1 &&
    grep -q '"samples": 1000' "$work/info.json"
check "rizud-cli info on a recording ($(tr -d '\n' <"$work/info.json" | head -c 200))" $?
gzip -dc "$work/root/usr/share/man/man1/rizud-cli.1.gz" | grep -q '^\.SS plot'
check "the manual page holds the sub-commands' help" $?

if command -v lintian >/dev/null 2>&1; then
    lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1
    check "lintian finds no errors: $(grep '^E:' "$work/lintian.log" | tr '\n' ' ')" $?
else
    echo "lintian is not installed: its check is left out"
fi
finish package_deb
