#!/usr/bin/env bash
# Runs every golden case: NAME.asm is assembled and NAME.lst (and NAME.obj, when expected) must
# equal the expected files byte for byte; without an expected NAME.obj (or NAME.lst) the run must
# leave none, as after a fatal error. A case may add command-line options in NAME.args; its
# expected NAME.sym, NAME.map and NAME.err (standard error, the work directory's path cut out)
# are then compared too.
# With --update, writes the outputs as the new expectations instead.
set -u
brismore=$(realpath "$1")
cases=$2
update=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
passed=0
for source in "$cases"/*.asm; do
  [ -e "$source" ] || continue
  name=$(basename "$source" .asm)
  rm -rf "$work"/*
  cp "$source" "$work/$name.asm"
  args=()
  [ -e "$cases/$name.args" ] && read -r -a args < "$cases/$name.args"
  (cd "$work" && "$brismore" -q "${args[@]}" "$name.asm" >/dev/null 2>"$work/$name.err.all")
  # Only warnings of the source are compared; fatal errors and line errors have their own cases.
  grep -e ": warning: " -e "^brismore: " "$work/$name.err.all" > "$work/$name.err" || true
  if [ "$update" = "--update" ]; then
    for kind in lst obj; do
      if [ -e "$work/$name.$kind" ]; then cp "$work/$name.$kind" "$cases/$name.$kind"; else rm -f "$cases/$name.$kind"; fi
    done
    if [ -e "$cases/$name.args" ]; then
      for kind in sym map err; do
        if [ -e "$work/$name.$kind" ]; then cp "$work/$name.$kind" "$cases/$name.$kind"; else rm -f "$cases/$name.$kind"; fi
      done
    fi
    continue
  fi
  ok=1
  if [ -e "$cases/$name.lst" ]; then
    cmp -s "$work/$name.lst" "$cases/$name.lst" || { echo "FAIL $name: listing differs"; diff <(tr -d '\r' < "$cases/$name.lst") <(tr -d '\r' < "$work/$name.lst") | head -20; ok=0; }
  elif [ -e "$work/$name.lst" ]; then
    echo "FAIL $name: a listing was left although none is expected"; ok=0
  fi
  if [ -e "$cases/$name.obj" ]; then
    cmp -s "$work/$name.obj" "$cases/$name.obj" || { echo "FAIL $name: object file differs"; ok=0; }
  elif [ -e "$work/$name.obj" ]; then
    echo "FAIL $name: an object file was left although none is expected"; ok=0
  fi
  for kind in sym map err; do
    if [ -e "$cases/$name.$kind" ]; then
      cmp -s "$work/$name.$kind" "$cases/$name.$kind" || { echo "FAIL $name: $kind differs"; diff "$cases/$name.$kind" "$work/$name.$kind" | head -20; ok=0; }
    fi
  done
  if [ $ok -eq 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
[ "$update" = "--update" ] && exit 0
echo "golden cases: $passed passed, $failed failed"
[ $failed -eq 0 ]
