# The Debian package: `cpack -G DEB` in the build folder (scripts/package does it). Its
# dependencies come from the shared libraries the programs link (dpkg-shlibdeps).
# Installing and packing take what the build made; they never build the whole tree first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rizud)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR RiZud)
set(CPACK_PACKAGE_CONTACT "RiZud developers <rizud@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "engine diagnostics with an 8-channel USB instrument")
# Lines of at most 80 columns, as Debian shows them.
set(CPACK_PACKAGE_DESCRIPTION
    "Desktop front end of an 8-channel USB measuring instrument for engine
diagnostics: it records oscilloscope frames, frame histories and a continuous
recorder stream, shows them on a chart with markers, axes, measurement boxes
and a crank-angle ruler, saves and opens .qx data files, exports pictures,
tables and spreadsheets, and analyses the ignition secondary voltage cylinder
by cylinder. A built-in instrument simulator makes every feature usable
without hardware. rizud-cli offers the main jobs without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not libraries: Qt's own Russian texts and the fonts the interface prefers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-wine")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
