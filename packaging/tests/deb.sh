#!/usr/bin/env bash
# The .deb as a user meets it: installed with dpkg -i, its programs run (the console programs on a
# demo RP1210 directory made by the packaged rp1210-demo-dir, the window programs under Qt's
# offscreen platform), then removed with dpkg -r and purged with dpkg -P; afterwards nothing that
# the package brought may be left.
#   packaging/tests/deb.sh dist/rp1210-suite_VERSION_ARCH.deb
# It changes the machine it runs on, so it needs root and refuses to run while the package is
# installed already. Runs of it on one machine take turns.
set -euo pipefail
deb="$(realpath "$1")"
package=rp1210-suite

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "dpkg -i needs root (CI runs as root)"
exec 9>/var/lock/rp1210-suite-deb-test.lock
flock 9

installed() {
  dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qv '^not-installed$'
}
if installed; then
  fail "$package is installed on this machine already; remove it first (dpkg -P $package)"
fi

work="$(mktemp -d)"
cleanup() {
  installed && dpkg -P "$package" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# dpkg does not wait for its lock: another installation on the machine (apt-get of another
# build) is waited for here, a few minutes at most.
dpkg_locked() {
  local attempt status
  for attempt in $(seq 1 120); do
    status=0
    dpkg "$@" >"$work/dpkg.out" 2>&1 || status=$?
    if [ "$status" -ne 0 ] && grep -q "lock" "$work/dpkg.out"; then
      sleep 2
      continue
    fi
    cat "$work/dpkg.out"
    return "$status"
  done
  cat "$work/dpkg.out"
  return 1
}

# What the package brings: its files and links, and the folders that are not there before.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$work/contents"
: >"$work/new-dirs"
while IFS= read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || echo "$path" >>"$work/new-dirs"
done <"$work/contents"
had_rp1210=no
[ -e /rp1210 ] && had_rp1210=yes

dpkg_locked -i "$deb" || fail "dpkg -i failed"
dpkg-query -W -f='${Status}\n' "$package" | grep -qx "install ok installed" || fail "$package is not installed"

# Every program has a manual page, every desktop entry is valid.
for program in $(dpkg -L "$package" | grep '^/usr/bin/'); do
  man -w "$(basename "$program")" >/dev/null 2>&1 || fail "no manual page for $program"
done
entries=$(dpkg -L "$package" | grep '^/usr/share/applications/.*\.desktop$' || true)
for entry in $entries; do
  desktop-file-validate "$entry" || fail "$entry is not valid"
done

cd "$work"
run() {
  local name="$1"
  shift
  local status=0
  "$@" </dev/null >"$work/$name.out" 2>"$work/$name.err" || status=$?
  return $status
}
# A line of a program's output, blanks and CRs at its end aside (the report pads its lines and
# ends them with CR LF, as its window does).
expect_line() {
  sed 's/[[:space:]]*$//' "$work/$1.out" | grep -xF -- "$2" >/dev/null ||
    fail "$1: no line \"$2\" in its output: $(head -20 "$work/$1.out")"
}

run demo rp1210-demo-dir "$work/demo" || fail "rp1210-demo-dir failed: $(cat "$work/demo.err")"
[ -f demo/so/ri121032.so ] && [ -f demo/RI121032.INI ] || fail "rp1210-demo-dir wrote no driver or vendor file"
if run demo-again rp1210-demo-dir "$work/demo"; then fail "rp1210-demo-dir replaced the files of a directory"; fi

run kvdiag kvdiag --dir demo --seconds 6 --quiet || fail "kvdiag failed: $(cat "$work/kvdiag.err")"
expect_line kvdiag "J1939 Fault Codes"
grep -q "messages read, none lost" "$work/kvdiag.err" || fail "kvdiag: no loss summary in $(cat "$work/kvdiag.err")"
run lct-list lct --dir demo --list || fail "lct --list failed"
expect_line lct-list "RP121032.INI health check: no problems found."
run lct lct --dir demo --vendor RA1210R --device 150 --protocol J1939 --seconds 2 --quiet || fail "lct failed"
expect_line lct "SUCCESS - Successful connect to Device# [150], DLL [RA1210R.DLL], and Protocol [J1939]."
run tidier tidier --dir demo --check || fail "tidier --check found problems"
run options rlxoptions --dir demo || fail "rlxoptions failed"
expect_line options "J1939 Fast Transport Layer: On (Default)"
run info rp1210-info --dir demo --bind RI121032 || fail "rp1210-info failed"
expect_line info "bind RI121032.DLL: OK"

# rlxflash and the updater live beside the flash libraries; a USB adapter is written through them.
srec_cat -generate 0x100 0x200 -constant 0x5A -o image.s19 -motorola -execution-start-address=0x100
RLX_SIM_FLASH_RATE=0 run flash rlxflash --adapter 3 image.s19 || fail "rlxflash failed: $(cat "$work/flash.err")"
expect_line flash "progress 100%"
[ -f rlx-adapter-0.bin ] || fail "rlxflash wrote no adapter memory"

# The window programs of the desktop entries start and are still running 5 s later, all at once.
pids=()
commands=()
for entry in $entries; do
  command="$(sed -n 's/^Exec=//p' "$entry")"
  QT_QPA_PLATFORM=offscreen RP1210_DIR="$work/demo" timeout 5 "$command" </dev/null >"$work/$command.gui" 2>&1 &
  pids+=($!)
  commands+=("$command")
done
for i in "${!pids[@]}"; do
  status=0
  wait "${pids[$i]}" || status=$?
  [ "$status" -eq 124 ] || fail "${commands[$i]} ended with status $status: $(cat "$work/${commands[$i]}.gui")"
done
[ ${#commands[@]} -gt 0 ] || fail "the package has no desktop entries"
cd /

dpkg_locked -r "$package" || fail "dpkg -r failed"
dpkg_locked -P "$package" || fail "dpkg -P failed"
! installed || fail "$package is still known to dpkg after dpkg -P"
left=""
while IFS= read -r path; do
  if [ -L "$path" ] || { [ -e "$path" ] && [ ! -d "$path" ]; }; then left="$left $path"; fi
done <"$work/contents"
while IFS= read -r path; do
  [ -e "$path" ] && left="$left $path/"
done <"$work/new-dirs"
ls /var/lib/dpkg/info/"$package".* >/dev/null 2>&1 && left="$left /var/lib/dpkg/info/$package.*"
[ "$had_rp1210" = no ] && [ -e /rp1210 ] && left="$left /rp1210"
[ -z "$left" ] || fail "left behind after dpkg -P:$left"
echo "PASS: $(basename "$deb") installed, ran, removed and purged"
