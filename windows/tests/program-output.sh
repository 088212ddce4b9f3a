# Shared by the shell tests that run Windows programs under Wine (windows/tests/e2e.sh,
# packaging/tests/msi.sh). Sourced after the caller has set $work and defined fail().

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
