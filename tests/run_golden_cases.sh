#!/usr/bin/env bash
# Runs every golden case in CASES: NAME.asm is assembled as `brismore -q [OPTIONS] NAME.asm` in a
# scratch directory, OPTIONS being the words of NAME.args when there is one, and what the run
# leaves must equal the expected files beside NAME.asm:
#   NAME.lst, NAME.obj  the listing and the object file, byte for byte; without an expected file
#                       the run must leave none (as after errors or a fatal error);
#   NAME.sym, NAME.map  the symbol file and the memory map, when expected;
#   NAME.err            standard error, byte for byte; without it standard error must be empty;
#   NAME.status         the exit status as a decimal number and a line feed; without it, 0.
# A differing object file is shown as a byte diff (od), the other files as text diffs. With
# --update, writes what the runs left as the new expectations instead.
#
#   run_golden_cases.sh BRISMORE CASES [--update]
set -u
brismore=$(realpath "$1")
cases=$(realpath "$2")
update=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
passed=0

# The expected file, or nothing when there is none.
expected_or_empty() {
  if [ -e "$1" ]; then cat "$1"; fi
}

for source in "$cases"/*.asm; do
  [ -e "$source" ] || continue
  name=$(basename "$source" .asm)
  rm -rf "${work:?}"/*
  cp "$source" "$work/$name.asm"
  args=()
  [ -e "$cases/$name.args" ] && read -r -a args < "$cases/$name.args"
  status=0
  (cd "$work" && "$brismore" -q "${args[@]}" "$name.asm" >/dev/null 2>"$work/stderr") || status=$?
  if [ "$update" = "--update" ]; then
    for kind in lst obj; do
      if [ -e "$work/$name.$kind" ]; then cp "$work/$name.$kind" "$cases/$name.$kind"; else rm -f "$cases/$name.$kind"; fi
    done
    if [ -e "$cases/$name.args" ]; then
      for kind in sym map; do
        if [ -e "$work/$name.$kind" ]; then cp "$work/$name.$kind" "$cases/$name.$kind"; else rm -f "$cases/$name.$kind"; fi
      done
    fi
    if [ -s "$work/stderr" ]; then cp "$work/stderr" "$cases/$name.err"; else rm -f "$cases/$name.err"; fi
    if [ $status -ne 0 ]; then echo $status >"$cases/$name.status"; else rm -f "$cases/$name.status"; fi
    continue
  fi
  ok=1
  if [ -e "$cases/$name.lst" ]; then
    cmp -s "$work/$name.lst" "$cases/$name.lst" || { echo "FAIL $name: listing differs"; diff <(tr -d '\r' < "$cases/$name.lst") <(tr -d '\r' < "$work/$name.lst") | head -20; ok=0; }
  elif [ -e "$work/$name.lst" ]; then
    echo "FAIL $name: a listing was left although none is expected"; ok=0
  fi
  if [ -e "$cases/$name.obj" ]; then
    cmp -s "$work/$name.obj" "$cases/$name.obj" || {
      echo "FAIL $name: object file differs (< expected, > produced; offsets in hexadecimal)"
      diff <(od -Ax -c -v -w16 "$cases/$name.obj") <(od -Ax -c -v -w16 "$work/$name.obj") | head -20
      ok=0
    }
  elif [ -e "$work/$name.obj" ]; then
    echo "FAIL $name: an object file was left although none is expected"; ok=0
  fi
  for kind in sym map; do
    if [ -e "$cases/$name.$kind" ]; then
      cmp -s "$work/$name.$kind" "$cases/$name.$kind" || { echo "FAIL $name: $kind differs"; diff "$cases/$name.$kind" "$work/$name.$kind" | head -20; ok=0; }
    fi
  done
  cmp -s "$work/stderr" <(expected_or_empty "$cases/$name.err") || {
    echo "FAIL $name: standard error differs"; diff <(expected_or_empty "$cases/$name.err") "$work/stderr" | head -20; ok=0
  }
  expected_status=$(expected_or_empty "$cases/$name.status")
  [ "$status" = "${expected_status:-0}" ] || { echo "FAIL $name: exit status $status, expected ${expected_status:-0}"; ok=0; }
  if [ $ok -eq 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
[ "$update" = "--update" ] && exit 0
echo "golden cases: $passed passed, $failed failed"
[ $failed -eq 0 ]
