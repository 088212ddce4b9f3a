#!/usr/bin/env bash
# End-to-end runs of the Windows console programs under Wine, as a user would run them. They live
# in bin/console of the build and console\ of the package.
#   e2e.sh installed BUILD_DIR win32|win64   the virtual adapter installed in a demo prefix beside
#                                            $WINEPREFIX (scripts/demo-windows): rp1210-info lists
#                                            the Windows directory and binds both drivers, kvdiag
#                                            shows the scripted truck's tables, lct lists and tests
#                                            a driver, tidier checks rp121032.ini, rlxoptions
#                                            switches the fast transport option; then the window
#                                            programs LCT, Tidier, RLXOptions and
#                                            RLXFirmwareUpdater each do their main job
#   e2e.sh portable BUILD_DIR win32|win64    the package's files installed in a folder whose name
#                                            has blanks and letters outside ASCII (KVDiagnostics.exe
#                                            with its manual among them), the console
#                                            programs (in its console folder) pointed at its demo
#                                            folder; rlxflash and the updater window write firmware
#                                            through the simulated flash libraries beside them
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
  # What the screen showed, when windows were on it.
  if [ -n "${window_pid:-}" ] && command -v import >/dev/null; then
    import -window root "$work/screen-at-failure.png" 2>/dev/null && echo "(the screen: $work/screen-at-failure.png)" >&2
  fi
  echo "FAIL: $*" >&2
  exit 1
}

. "$root/windows/tests/program-output.sh"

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

# The window programs, driven from outside as a user's clicks would (drive_window.exe), on the X
# display of the run (an Xvfb of the script's own when there is none). Each program starts, shows
# its window with its caption and does its main job.
drive() {
  wine "$build/tools/drive_window.exe" "$@" </dev/null | tr -d '\r'
}
start_window() {
  local name="$1"
  shift
  wine "$@" </dev/null >"$work/$name.out" 2>"$work/$name.err" &
  window_pid=$!
}
end_window() {
  wait "$window_pid" || fail "$1 ended with status $?"
}
use_display() {
  [ -n "${DISPLAY:-}" ] && return
  local number
  number="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" </dev/null >/dev/null 2>&1 &
  local xvfb=$!
  trap "kill $xvfb 2>/dev/null; wineserver -k >/dev/null 2>&1 || true" EXIT
  for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$number")"
  rm -f "$number"
}

# LCT on the scripted truck over J1939: the test passes and the results dialog reports it.
expect_lct_window() {
  local lct="Tarnwell Group RP1210 Link Check Tool (LCT) Version 1.3"
  local results="Test Results Discussion and Next Troubleshooting Steps"
  start_window LCT "$1/LCT.exe"
  drive wait "$lct" choose 1006 1 sleep 300 click 1009 wait "$results" text 1000 >"$work/lct-window.report" ||
    fail "LCT: no results dialog"
  drive wait "$results" click 1 wait "$lct" text 1007 click 2 gone >"$work/lct-window.status" || fail "LCT did not quit"
  end_window LCT
  grep -qF "SUCCESS - Successful connect to Device# [150], DLL [RI121032.DLL], and Protocol [J1939]." \
    "$work/lct-window.report" || fail "LCT: no success report in $work/lct-window.report"
  grep -qF "Claim of J1939 Address [249] successful." "$work/lct-window.status" ||
    fail "LCT: no address claim in $work/lct-window.status"
}

# Tidier brings RA1210R first and writes that, after a numbered backup; the master file is put back.
expect_tidier_window() {
  local master="$2" tidier="Tidier - Fix RP121032.INI Initialization File - Change First Vendor in List - Version 1.0"
  cp "$master" "$work/rp121032.ini.before"
  start_window Tidier "$1/Tidier.exe"
  drive wait "$tidier" choose 1000 1 sleep 300 text 1013 click 1001 \
    wait "Tarnwell Group Technology Fix RP1210 INI (Tidier) Version 1.0" text 0xFFFF click 1 >"$work/tidier-window.out" ||
    fail "Tidier: no answer to Make Changes"
  end_window Tidier
  grep -qF "APIImplementations=RA1210R,RI121032" "$work/tidier-window.out" || fail "Tidier proposed $(cat "$work/tidier-window.out")"
  grep -q "^SUCCESS:  RP1210 INI File .* and INI file fixed\.$" "$work/tidier-window.out" ||
    fail "Tidier: $(tail -1 "$work/tidier-window.out")"
  grep -q $'^APIImplementations=RA1210R,RI121032\r$' "$master" || fail "Tidier did not write $master"
  cp "$work/rp121032.ini.before" "$master"
}

# RLXOptions switches fast transport off and on again with Save; the file is then byte for byte
# what it was.
expect_options_window() {
  local ini="$2" options="Tarnwell Group RLX 6 Plus Options Version 1.0" box="Tarnwell Group RLX 6 Options Version 1.0"
  cp "$ini" "$work/RI121032.INI.before"
  start_window RLXOptions "$1/RLXOptions.exe"
  drive wait "$options" choose 1000 1 sleep 300 click 1 wait "$box" text 0xFFFF click 1 >"$work/options-window.off" ||
    fail "RLXOptions: no answer to Save (off)"
  grep -qx "SUCCESS:  Fast Transport Option turned OFF." "$work/options-window.off" || fail "RLXOptions: $(cat "$work/options-window.off")"
  grep -qx $'ProtocolParams=Baud=Auto,Channel=1\r' "$ini" || fail "RLXOptions: $ini does not hold the option off"
  drive wait "$options" choose 1000 0 sleep 300 click 1 wait "$box" text 0xFFFF click 1 >"$work/options-window.on" ||
    fail "RLXOptions: no answer to Save (on)"
  grep -qx "SUCCESS:  Fast Transport Option turned ON." "$work/options-window.on" || fail "RLXOptions: $(cat "$work/options-window.on")"
  drive wait "$options" click 2 gone || fail "RLXOptions did not close"
  end_window RLXOptions
  cmp -s "$ini" "$work/RI121032.INI.before" || fail "RLXOptions: $ini is not what it was"
}

# The updater writes an S-record image through the simulated USB library beside it, with the
# progress bar moving, and remembers the adapter.
expect_updater_window() {
  local program="$1" folder="$2" updater="Tarnwell Group RLX Firmware Updater Version 3.03"
  mkdir -p "$folder"
  (
    cd "$folder"
    srec_cat -generate 0x100 0x2345 -random -o image.s19 -motorola -execution-start-address=0x100
    srec_cat image.s19 -fill 0xFF 0 0x2345 -o expected.bin -binary
    printf '[WriteRLX6PlusUSB]\r\nDefaultFirmwareFile=%s\r\n' "$(winepath -w "$PWD/image.s19")" >RLXFlash3.INI
    RLX_SIM_FLASH_RATE=3000 start_window RLXFirmwareUpdater "$program"
    drive wait "$updater" waitenabled 1001 click 1001 progress 1007 6000 >"$work/updater-window.progress" ||
      fail "the updater did not start the download"
    drive wait "$updater" waitenabled 1001 click 2 gone || fail "the updater did not close"
    end_window RLXFirmwareUpdater
    cmp -s rlx-adapter-0.bin expected.bin || fail "the updater: the adapter's memory is not the image"
    grep -q $'^DefaultRLX=3\r$' RLXFlash3.INI || fail "the updater did not remember the adapter"
    awk '$1 > 0 && $1 < 100 { moving++ } END { exit !(moving >= 2) }' "$work/updater-window.progress" ||
      fail "the updater's progress bar did not move: $(tr '\n' ' ' <"$work/updater-window.progress")"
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
    run info-ri "$build/bin/console/rp1210-info.exe" --bind RI121032 || fail "rp1210-info --bind RI121032 failed"
    expect_line info-ri "vendors: RI121032,Tarnwell Group RLX 6 Plus|RA1210R,Tarnwell Group RLX 7"
    expect_line info-ri "RI121032 device 150 protocols: J1939|J1708"
    expect_line info-ri "bind RI121032.DLL: OK"
    # 32-bit RI121032.DLL exports only the decorated stdcall names, as most vendor DLLs do;
    # RA1210R.DLL exports both, and the plain ones are looked up first.
    if [ "$kind" = win32 ]; then expect_bound_as info-ri decorated; else expect_bound_as info-ri plain; fi
    run info-ra "$build/bin/console/rp1210-info.exe" --bind RA1210R || fail "rp1210-info --bind RA1210R failed"
    expect_bound_as info-ra plain
    run kvdiag "$build/bin/console/kvdiag.exe" --seconds 15 || fail "kvdiag failed: $(cat "$work/kvdiag.err")"
    expect_truck_tables kvdiag
    expect_lct_tidier_options "$build/bin/console" "$WINEPREFIX/drive_c/windows/RI121032.INI"
    # The window programs from the build, on the same installation.
    use_display
    expect_lct_window "$build/bin"
    expect_tidier_window "$build/bin" "$WINEPREFIX/drive_c/windows/rp121032.ini"
    expect_options_window "$build/bin" "$WINEPREFIX/drive_c/windows/RI121032.INI"
    expect_updater_window "$build/bin/RLXFirmwareUpdater.exe" "$work/updater"
    ;;
  portable)
    stage="$work/Jos$(printf '\xc3\xa9') M$(printf '\xc3\xbc')ller/RP1210Suite"
    cmake --install "$build" --prefix "$stage" >"$work/install.log" || fail "cmake --install failed"
    # The window programs with their manuals and the flash libraries beside the updater; the console
    # programs in console\ with the flash libraries beside rlxflash.
    for file in README.txt KVDiagnostics.exe LCT.exe Tidier.exe RLXOptions.exe RLXFirmwareUpdater.exe \
      ZB_U2K.dll ZB_U98.dll ZB_H.dll Help/kvdiagnostics.pdf Help/rlxoptions.pdf console/kvdiag.exe \
      console/rp1210-info.exe console/lct.exe console/tidier.exe console/rlxoptions.exe console/rlxflash.exe \
      console/rp1210-register.exe console/ZB_U2K.dll console/ZB_U98.dll console/ZB_H.dll demo/rp121032.ini \
      demo/RI121032.INI demo/RA1210R.INI demo/RI121032.DLL demo/RA1210R.DLL demo/demo-truck.scn; do
      [ -f "$stage/$file" ] || fail "the package has no $file"
    done
    grep -q $'\r$' "$stage/README.txt" || fail "README.txt is not a Windows text file"
    cd "$stage"
    run info "./console/rp1210-info.exe" --dir demo --bind RI121032 || fail "rp1210-info --dir demo failed"
    expect_line info "bind RI121032.DLL: OK"
    RP1210_DIR="$(winepath -w "$stage/demo")" run info-env "./console/rp1210-info.exe" || fail "rp1210-info with RP1210_DIR failed"
    expect_line info-env "vendors: RI121032,Tarnwell Group RLX 6 Plus|RA1210R,Tarnwell Group RLX 7"
    run kvdiag "./console/kvdiag.exe" --dir demo --vendor RA1210R --seconds 15 --quiet || fail "kvdiag failed: $(cat "$work/kvdiag.err")"
    expect_truck_tables kvdiag
    expect_lct_tidier_options ./console "$stage/demo/RI121032.INI" --dir demo
    expect_rlxflash "$stage/console/rlxflash.exe" "$stage/Firmware Ü"
    # The updater window with the libraries beside it in the package.
    use_display
    expect_updater_window "$stage/RLXFirmwareUpdater.exe" "$stage/Firmware Ü window"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "PASS: $mode ($kind)"
