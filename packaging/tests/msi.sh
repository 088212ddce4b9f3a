#!/usr/bin/env bash
# The MSI as a Windows administrator meets it, under Wine in a fresh prefix of the build tree:
#   packaging/tests/msi.sh BUILD_DIR MSI
# 1. On a PC without rp121032.ini: msiexec /i with the virtual adapter feature (ADDLOCAL=ALL);
#    console\lct.exe --list shows the adapter under its own name, lct.exe tests it, rp1210-info
#    binds it, kvdiag.exe shows the truck from the demo folder; a newer package (built here from
#    the same build) replaces it and Apps & features keeps one entry; msiexec /x leaves the prefix
#    as it was, rp121032.ini gone again.
# 2. On a PC with another vendor registered: msiexec /i without the feature changes nothing of
#    the vendor's; adding the feature later (ADDLOCAL=ALL again) registers the adapter beside it;
#    msiexec /x gives back rp121032.ini byte for byte and leaves the prefix as it was.
# "As it was": the same files and folders in the prefix, and no registry value that names the
# product, its maker, the adapter or the install folder.
set -euo pipefail
build="$(cd "$1" && pwd)"
msi="$(realpath "$2")"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$build/msi-test"
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
# No Mono or Gecko installers, and no Linux menu entries made for the Start menu shortcuts.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY RP1210_DIR

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

echo "Creating a fresh Wine prefix in $WINEPREFIX"
wineboot --init </dev/null >/dev/null 2>&1
wineserver -w
drive="$WINEPREFIX/drive_c"
windows="$drive/windows"
system="$windows/syswow64"
[ -d "$system" ] || system="$windows/system32"
programs="$drive/Program Files (x86)"
[ -d "$programs" ] || programs="$drive/Program Files"
install_dir="$programs/RP1210 Suite"
kind="$(sed -n 's/^kind\t//p' "$build/msi/build.txt")"
adapter="$(sed -n 's/^adapter\t//p' "$build/msi/build.txt")"

# A newer package of the same build, for the upgrade.
version="$(sed -n 's/^version\t//p' "$build/msi/build.txt")"
IFS=. read -r major minor _ <<<"$version.0"
newer_version="$major.$minor.1"
newer="$("$root/packaging/msi/build-msi" "$build" "$work/newer" "$newer_version" | tail -1)"

. "$root/windows/tests/program-output.sh"

msiexec() {
  local name="$1"
  shift
  run "$name" msiexec "$@" /qn /l*v "$(winepath -w "$work/$name.log")" ||
    fail "msiexec $* failed: $(grep -a -i 'error\|failed' "$work/$name.log" | tr -d '\r' | tail -5)"
  wineserver -w
}

# The prefix's files and folders (the installer's temporary files aside), and the registry values
# that name anything of ours.
snapshot() {
  wineserver -w
  (cd "$drive" && find . -mindepth 1 \( -path ./windows/temp -o -path './users/*/Temp' -o -path './users/*/AppData/Local/Temp' \) -prune -o -print | sort) >"$work/$1.files"
  grep -a -i -n -e "RP1210 Suite" -e "Tarnwell" -e "$adapter" -e "RP1210Suite" "$WINEPREFIX"/*.reg >"$work/$1.registry" || true
}
expect_as() {
  snapshot "$2"
  diff -u "$work/$1.files" "$work/$2.files" >"$work/$2.diff" || fail "$3: the prefix's files differ: $(cat "$work/$2.diff")"
  [ ! -s "$work/$2.registry" ] || fail "$3: registry values remain: $(cat "$work/$2.registry")"
}

# Apps & features: the entries of the product in the registry's uninstall list.
app_entries() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:32 </dev/null 2>/dev/null |
    tr -d '\r' | grep -c "DisplayName.*RP1210 Suite" || true
}

expect_adapter_runs() {
  run lct-list "$install_dir/console/lct.exe" --list || fail "lct --list failed: $(cat "$work/lct-list.err")"
  expect_line lct-list "$adapter - Virtual adapter (a simulated truck, no hardware)"
  expect_line lct-list "    150 - $adapter virtual truck -  USB"
  run lct "$install_dir/console/lct.exe" --vendor "$adapter" --device 150 --protocol J1939 --seconds 2 --quiet ||
    fail "lct failed: $(cat "$work/lct.err")"
  expect_line lct "SUCCESS - Successful connect to Device# [150], DLL [$adapter.DLL], and Protocol [J1939]."
  run info "$install_dir/console/rp1210-info.exe" --bind "$adapter" || fail "rp1210-info --bind failed"
  expect_line info "bind $adapter.DLL: OK"
  # Plain and decorated names both: any RP1210 program binds it.
  if [ "$kind" = win32 ]; then
    grep -q "_RP1210_ClientConnect@24" "$build/msi/stage/adapter/system/$adapter.DLL" ||
      fail "$adapter.DLL has no decorated names"
  fi
  expect_line info "$(printf '  %-27s %s' RP1210_ClientConnect RP1210_ClientConnect)"
  local demo
  demo="$(winepath -w "$install_dir/demo")"
  run kvdiag "$install_dir/console/kvdiag.exe" --dir "$demo" --seconds 6 --quiet ||
    fail "kvdiag failed: $(cat "$work/kvdiag.err")"
  awk '/^J1939 Fault Codes$/{on=1} /^Total Vehicle Data$/{on=0} on' "$work/kvdiag.out" >"$work/kvdiag.tables"
  diff -u "$root/diagnostics/engine/tests/data/demo-truck-tables.txt" "$work/kvdiag.tables" ||
    fail "kvdiag: the truck's tables differ from the Linux build's"
}

expect_suite_files() {
  local file
  for file in console/kvdiag.exe console/rp1210-info.exe console/lct.exe console/tidier.exe console/rlxoptions.exe \
    console/rlxflash.exe console/ZB_U2K.dll ZB_U2K.dll ZB_U98.dll ZB_H.dll Help/kvdiagnostics.pdf \
    Help/rlxoptions.pdf README.txt; do
    [ -f "$install_dir/$file" ] || fail "the installation has no $file"
  done
  # A shortcut for each window program installed: in the Start menu of all users, where Windows
  # puts those of a per-machine package; Wine puts them in the installing user's.
  local program menu found
  while IFS=$'\t' read -r _ program _; do
    [ -f "$install_dir/$program.exe" ] || continue
    found=no
    for menu in "$drive/ProgramData" "$drive"/users/*/AppData/Roaming; do
      [ -f "$menu/Microsoft/Windows/Start Menu/Programs/RP1210 Suite/$program.lnk" ] && found=yes
    done
    [ "$found" = yes ] || fail "no Start menu shortcut for $program"
  done < <(grep '^program' "$build/msi/build.txt")
  [ "$(app_entries)" = 1 ] || fail "Apps & features lists the suite $(app_entries) times"
}

# --- 1. No rp121032.ini: the adapter with the suite, an upgrade, the removal -------------------
wine cmd /c exit </dev/null >/dev/null 2>&1
# Windows Installer's own cache folder, which every Windows has; Wine makes it at the first
# installation.
mkdir -p "$windows/Installer"
snapshot fresh
[ ! -e "$windows/rp121032.ini" ] || fail "a fresh prefix has an rp121032.ini"
msiexec install-all /i "$msi" ADDLOCAL=ALL
expect_suite_files
[ -f "$system/$adapter.DLL" ] && [ -f "$windows/$adapter.INI" ] && [ -f "$windows/$adapter/demo-truck.scn" ] ||
  fail "the virtual adapter feature is not installed"
[ "$(tr -d '\r' <"$windows/rp121032.ini")" = $'[RP1210Support]\nAPIImplementations='"$adapter" ] ||
  fail "rp121032.ini does not register $adapter alone: $(cat "$windows/rp121032.ini")"
[ ! -e "$windows/.kvlock" ] || fail "the registration left its lock file in the Windows folder"
expect_adapter_runs

msiexec upgrade /i "$newer"
expect_suite_files
run version reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:32 || true
grep -q "DisplayVersion.*$newer_version" "$work/version.out" || fail "the newer version is not the one installed"
[ "$(grep -o "$adapter" "$windows/rp121032.ini" | wc -l)" = 1 ] ||
  fail "after the upgrade rp121032.ini holds: $(cat "$windows/rp121032.ini")"
expect_adapter_runs

msiexec remove-all /x "$newer"
expect_as fresh removed-all "msiexec /x after the upgrade"

# --- 2. Another vendor registered: the suite alone, then the adapter added, then the removal ----
printf '; RP1210 drivers of this PC\r\n[RP1210Support]\r\nAPIImplementations=OTHERVND\r\n\r\n[Other]\r\nKey=1\r\n' \
  >"$windows/rp121032.ini"
printf '[VendorInformation]\r\nName=Other vendor\r\nDevices=1\r\nProtocols=1\r\n[DeviceInformation1]\r\nDeviceID=1\r\nDeviceDescription=Other, USB\r\nDeviceName=Other\r\nDeviceParams=\r\n[ProtocolInformation1]\r\nProtocolString=J1939\r\nProtocolDescription=J1939\r\nProtocolSpeed=250\r\nProtocolParams=\r\nDevices=1\r\n' \
  >"$windows/OTHERVND.INI"
cp "$windows/rp121032.ini" "$work/rp121032.ini.vendor"
snapshot vendor
msiexec install-suite /i "$msi"
expect_suite_files
[ ! -e "$install_dir/demo" ] && [ ! -e "$windows/$adapter.INI" ] && [ ! -e "$system/$adapter.DLL" ] ||
  fail "the virtual adapter was installed though not asked for"
cmp -s "$windows/rp121032.ini" "$work/rp121032.ini.vendor" || fail "the suite alone changed rp121032.ini"
run lct-vendor "$install_dir/console/lct.exe" --list || fail "lct --list failed: $(cat "$work/lct-vendor.err")"
expect_line lct-vendor "OTHERVND - Other vendor"

msiexec add-adapter /i "$msi" ADDLOCAL=ALL
[ "$(app_entries)" = 1 ] || fail "adding the feature made a second entry"
[ "$(tr -d '\r' <"$windows/rp121032.ini" | sed -n 's/^APIImplementations=//p')" = "OTHERVND,$adapter" ] ||
  fail "rp121032.ini after adding the adapter: $(cat "$windows/rp121032.ini")"
expect_adapter_runs

msiexec remove-vendor /x "$msi"
cmp "$windows/rp121032.ini" "$work/rp121032.ini.vendor" || fail "rp121032.ini is not restored byte for byte"
expect_as vendor removed-vendor "msiexec /x beside another vendor"
echo "PASS: $(basename "$msi") installs, runs, upgrades and removes cleanly"
