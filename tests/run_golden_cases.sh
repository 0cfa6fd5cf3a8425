#!/usr/bin/env bash
# Runs every golden case in CASES and compares what the run leaves with the expected files beside
# NAME.asm, as tests/cases/README.md describes. With --update, writes what the runs left as the
# new expectations instead.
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

# --update: the file the run left as the new expectation, or no expectation when it left none.
keep_or_remove() {
  if [ -e "$1" ]; then cp "$1" "$2"; else rm -f "$2"; fi
}

for source in "$cases"/*.asm; do
  [ -e "$source" ] || continue
  name=$(basename "$source" .asm)
  rm -rf "${work:?}"/*
  cp "$source" "$work/$name.asm"
  # The files an extended source includes or places lie in a folder named like the case.
  [ -d "$cases/$name" ] && cp -R "$cases/$name" "$work/$name"
  args=()
  [ -e "$cases/$name.args" ] && read -r -a args < "$cases/$name.args"
  status=0
  (cd "$work" && "$brismore" -q "${args[@]}" "$name.asm" >/dev/null 2>"$work/stderr") || status=$?
  if [ "$update" = "--update" ]; then
    for kind in lst obj; do keep_or_remove "$work/$name.$kind" "$cases/$name.$kind"; done
    if [ -e "$cases/$name.args" ]; then
      for kind in sym map sld sna z80; do keep_or_remove "$work/$name.$kind" "$cases/$name.$kind"; done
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
  for kind in sym map sld; do
    if [ -e "$cases/$name.$kind" ]; then
      cmp -s "$work/$name.$kind" "$cases/$name.$kind" || { echo "FAIL $name: $kind differs"; diff "$cases/$name.$kind" "$work/$name.$kind" | head -20; ok=0; }
    fi
  done
  for kind in sna z80; do
    if [ -e "$cases/$name.$kind" ]; then
      cmp -s "$work/$name.$kind" "$cases/$name.$kind" || {
        echo "FAIL $name: $kind differs (offset in decimal from 1, expected and produced byte in octal)"
        cmp -l "$cases/$name.$kind" "$work/$name.$kind" 2>&1 | head -20
        ok=0
      }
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
