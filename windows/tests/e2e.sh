#!/usr/bin/env bash
# End-to-end runs of the Windows console programs under Wine, as a user would run them.
#   e2e.sh installed BUILD_DIR win32|win64   the virtual adapter installed in a demo prefix beside
#                                            $WINEPREFIX (scripts/demo-windows): rp1210-info lists
#                                            the Windows directory and binds both drivers, kvdiag
#                                            shows the scripted truck's tables, lct lists and tests
#                                            a driver, tidier checks rp121032.ini, rlxoptions
#                                            switches the fast transport option
#   e2e.sh portable BUILD_DIR win32|win64    the zip's files installed in a folder whose name has
#                                            blanks and letters outside ASCII, the console programs
#                                            of its console\ folder pointed at its demo folder;
#                                            rlxflash writes firmware through the simulated flash
#                                            libraries beside it
# The expected tables are those the Linux build shows (diagnostics/engine/tests/data).
set -euo pipefail
mode="$1"
build="$(cd "$2" && pwd)"
kind="$3"
root="$(cd "$(dirname "$0")/../.." && pwd)"
: "${WINEPREFIX:?run through ctest --preset $kind, which names the Wine prefix}"
export WINEDEBUG=-all
work="$build/e2e/$mode"
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs a Windows program; its output (CR LF turned into LF) goes to $work/NAME.out and .err.
run() {
  local name="$1"
  shift
  local status=0
  wine "$@" </dev/null >"$work/$name.raw" 2>"$work/$name.err.raw" || status=$?
  tr -d '\r' <"$work/$name.raw" >"$work/$name.out"
  tr -d '\r' <"$work/$name.err.raw" >"$work/$name.err"
  return $status
}

expect_line() {
  grep -qxF -- "$2" "$work/$1.out" || fail "$1: no line \"$2\" in $work/$1.out"
}

# The entry point lines of rp1210-info --bind: decorated names, or plain ones.
expect_bound_as() {
  local name="$1" form="$2" entry
  for entry in ClientConnect:24 ClientDisconnect:4 ReadMessage:16 SendMessage:20 SendCommand:16 ReadVersion:16 \
    ReadDetailedVersion:16 GetHardwareStatus:16 GetErrorMsg:8 GetLastErrorMsg:16; do
    local function="RP1210_${entry%%:*}" bytes="${entry##*:}" found
    if [ "$form" = decorated ]; then found="_${function}@${bytes}"; else found="$function"; fi
    expect_line "$name" "$(printf '  %-27s %s' "$function" "$found")"
  done
}

# The link check tool on one device of the virtual truck; the INI repair tool's check of a healthy
# master file; the options tool switching fast transport off and on again in the vendor file
# `ini`, whose CR LF line ends stay. Arguments before the program: the directory option, if any.
expect_lct_tidier_options() {
  local bin="$1" ini="$2"
  shift 2
  run lct-list "$bin/lct.exe" "$@" --list || fail "lct --list failed: $(cat "$work/lct-list.err")"
  expect_line lct-list "RI121032 - Tarnwell Group RLX 6 Plus"
  expect_line lct-list "    150 - RLX 6 Plus virtual truck -  USB"
  expect_line lct-list "RP121032.INI health check: no problems found."
  run lct "$bin/lct.exe" "$@" --vendor RI121032 --device 150 --protocol J1939 --seconds 3 --quiet ||
    fail "lct failed: $(cat "$work/lct.err")"
  expect_line lct "SUCCESS - Successful connect to Device# [150], DLL [RI121032.DLL], and Protocol [J1939]."
  grep -qxF "Claim of J1939 Address [249] successful." "$work/lct.err" || fail "lct: no address claim in $work/lct.err"

  run tidier "$bin/tidier.exe" "$@" --check || fail "tidier --check found problems: $(cat "$work/tidier.out")"
  expect_line tidier "Proposed INI File (With Changes):"
  expect_line tidier "APIImplementations=RI121032,RA1210R"

  run options-off "$bin/rlxoptions.exe" "$@" --off || fail "rlxoptions --off failed: $(cat "$work/options-off.err")"
  expect_line options-off "SUCCESS:  Fast Transport Option turned OFF."
  grep -qx $'ProtocolParams=Baud=Auto,Channel=1\r' "$ini" || fail "rlxoptions --off: $ini does not hold the new CR LF line"
  run options-on "$bin/rlxoptions.exe" "$@" --on || fail "rlxoptions --on failed: $(cat "$work/options-on.err")"
  expect_line options-on "SUCCESS:  Fast Transport Option turned ON."
  run options "$bin/rlxoptions.exe" "$@" || fail "rlxoptions failed"
  expect_line options "J1939 Fast Transport Layer: On (Default)"
  [ "$(grep -c $'\r$' "$ini")" = "$(wc -l <"$ini")" ] || fail "rlxoptions left lines without CR LF in $ini"
}

# rlxflash in a working folder of its own: a USB adapter is written through ZB_U2K.dll beside the
# program, byte for byte as srec_cat makes the image; a serial adapter on a port that is not
# there is refused.
expect_rlxflash() {
  local program="$1" folder="$2"
  mkdir -p "$folder"
  (
    cd "$folder"
    srec_cat -generate 0x100 0x2345 -random -generate 0x3000 0x3100 -random -o image.s19 -motorola \
      -execution-start-address=0x100
    srec_cat image.s19 -fill 0xFF 0 0x3100 -o expected.bin -binary
    RLX_SIM_FLASH_RATE=0 run flash "$program" --adapter 3 image.s19 || fail "rlxflash failed: $(cat "$work/flash.err")"
    expect_line flash "progress 100%"
    cmp -s rlx-adapter-0.bin expected.bin || fail "rlxflash: the adapter's memory is not the image"
    grep -q $'^DefaultRLX=3\r$' RLXFlash3.INI || fail "rlxflash: RLXFlash3.INI does not remember the adapter"
    # (the file is in the ANSI code page, as Windows' own profile writer makes a new one)
    LC_ALL=C grep -q '^DefaultFirmwareFile=.*\\image\.s19' RLXFlash3.INI || fail "rlxflash: RLXFlash3.INI does not remember the file"
    if RLX_SIM_FLASH_RATE=0 run flash-serial "$program" --adapter 1 --port COM40 image.s19; then
      fail "rlxflash wrote to COM40, which does not exist"
    fi
  ) || exit 1
}

# kvdiag's fault and identification tables, compared with the Linux build's.
expect_truck_tables() {
  awk '/^J1939 Fault Codes$/{on=1} /^Total Vehicle Data$/{on=0} on' "$work/$1.out" >"$work/$1.tables"
  diff -u "$root/diagnostics/engine/tests/data/demo-truck-tables.txt" "$work/$1.tables" ||
    fail "$1: the truck's tables differ from the Linux build's"
  for heading in "Total Vehicle Data" "Dynamic Vehicle Data"; do expect_line "$1" "$heading"; done
  grep -qxF "J1939 Client Disconnected..." "$work/$1.err" || fail "$1: no disconnect in $work/$1.err"
}

case "$mode" in
  installed)
    # A prefix of its own beside the tests' one, so no unit test sees the installed drivers.
    export WINEPREFIX="${WINEPREFIX%/*}/demo-prefix"
    "$root/scripts/demo-windows" "$WINEPREFIX" "$kind" >"$work/demo-windows.log" 2>&1 ||
      fail "scripts/demo-windows: $(tail -5 "$work/demo-windows.log")"
    # Its server and services run for the whole test, without the test's output open.
    wineserver -p 2>/dev/null || true
    trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
    wine cmd /c exit </dev/null >/dev/null 2>&1
    # No --dir: the Windows directory, as the programs use it.
    run info-ri "$build/bin/rp1210-info.exe" --bind RI121032 || fail "rp1210-info --bind RI121032 failed"
    expect_line info-ri "vendors: RI121032,Tarnwell Group RLX 6 Plus|RA1210R,Tarnwell Group RLX 7"
    expect_line info-ri "RI121032 device 150 protocols: J1939|J1708"
    expect_line info-ri "bind RI121032.DLL: OK"
    # 32-bit RI121032.DLL exports only the decorated stdcall names, as most vendor DLLs do;
    # RA1210R.DLL exports both, and the plain ones are looked up first.
    if [ "$kind" = win32 ]; then expect_bound_as info-ri decorated; else expect_bound_as info-ri plain; fi
    run info-ra "$build/bin/rp1210-info.exe" --bind RA1210R || fail "rp1210-info --bind RA1210R failed"
    expect_bound_as info-ra plain
    run kvdiag "$build/bin/kvdiag.exe" --seconds 15 || fail "kvdiag failed: $(cat "$work/kvdiag.err")"
    expect_truck_tables kvdiag
    expect_lct_tidier_options "$build/bin" "$WINEPREFIX/drive_c/windows/RI121032.INI"
    ;;
  portable)
    stage="$work/Jos$(printf '\xc3\xa9') M$(printf '\xc3\xbc')ller/RP1210Suite"
    cmake --install "$build" --prefix "$stage" >"$work/install.log" || fail "cmake --install failed"
    # The console programs in console\ with the flash libraries beside rlxflash; the libraries
    # also beside the updater in the folder itself.
    for file in README.txt console/kvdiag.exe console/rp1210-info.exe console/lct.exe console/tidier.exe \
      console/rlxoptions.exe console/rlxflash.exe console/rp1210-register.exe console/ZB_U2K.dll console/ZB_U98.dll \
      console/ZB_H.dll ZB_U2K.dll ZB_U98.dll ZB_H.dll Help/kvdiagnostics.pdf Help/rlxoptions.pdf demo/rp121032.ini \
      demo/RI121032.INI demo/RA1210R.INI demo/RI121032.DLL demo/RA1210R.DLL demo/demo-truck.scn; do
      [ -f "$stage/$file" ] || fail "the package has no $file"
    done
    grep -q $'\r$' "$stage/README.txt" || fail "README.txt is not a Windows text file"
    cd "$stage"
    run info "./console/rp1210-info.exe" --dir demo --bind RI121032 || fail "rp1210-info --dir demo failed"
    expect_line info "bind RI121032.DLL: OK"
    RP1210_DIR="$(winepath -w "$stage/demo")" run info-env "./console/rp1210-info.exe" ||
      fail "rp1210-info with RP1210_DIR failed"
    expect_line info-env "vendors: RI121032,Tarnwell Group RLX 6 Plus|RA1210R,Tarnwell Group RLX 7"
    run kvdiag "./console/kvdiag.exe" --dir demo --vendor RA1210R --seconds 15 --quiet ||
      fail "kvdiag failed: $(cat "$work/kvdiag.err")"
    expect_truck_tables kvdiag
    expect_lct_tidier_options console "$stage/demo/RI121032.INI" --dir demo
    expect_rlxflash "$stage/console/rlxflash.exe" "$stage/Firmware Ü"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "PASS: $mode ($kind)"
