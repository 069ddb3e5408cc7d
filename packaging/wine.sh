# Sourced by .ci/run and .ci/release: start_wine sets up wine for the Windows
# tests and checks, stop_wine ends what start_wine started.
#
# The prefix lives outside the clone so the next run reuses it; one
# wineserver serves the whole run. The first wine program starts wine's
# services, which keep the standard streams they were given: they get
# /dev/null, not a pipe that CTest waits on.
start_wine() {
  export WINEPREFIX=${KALDOR_WINEPREFIX:-${HOME:-/root}/.cache/kaldor/wine} WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or browser engine to offer to install
  unset DISPLAY WAYLAND_DISPLAY
  mkdir -p "$WINEPREFIX"
  wine_started=""
  if wineserver -p; then wine_started=yes; else echo "a wineserver already serves $WINEPREFIX"; fi
  # A prefix that an older wine made, or made before wine's 32-bit half was
  # added, can fail every program (status 53, kernel32.dll not loaded): such a
  # prefix is made anew.
  if [ -f "$WINEPREFIX/system.reg" ] && ! wine cmd /c exit </dev/null >/dev/null 2>&1; then
    echo "wine cannot run a program in the reused prefix $WINEPREFIX: removing it and making a new one"
    wineserver -k || true
    wineserver -w
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineserver -p
    wine_started=yes
  fi
  wine wineboot --init </dev/null >/dev/null 2>&1
}

stop_wine() {
  [ -z "${wine_started:-}" ] || wineserver -k || true
}
