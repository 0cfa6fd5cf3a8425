#!/usr/bin/env bash
# Assembles the program that uses every addressing form of the documented Z80 instructions twice:
# all_forms.asm with brismore, all_forms.z80 with Debian's z80asm. The binary image that srec_cat
# makes of our object file must equal z80asm's output byte for byte.
# usage: compare_with_z80asm.sh BRISMORE ORACLE_DIRECTORY
set -u
brismore=$1
oracle=$2
for tool in z80asm srec_cat; do
  command -v "$tool" >/dev/null || { echo "FAIL $tool is not installed (scripts/install-deps)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$brismore" -q -o "$work" "$oracle/all_forms.asm" || { echo "FAIL brismore reported errors"; exit 1; }
z80asm -o "$work/reference.bin" "$oracle/all_forms.z80" || { echo "FAIL z80asm refused all_forms.z80"; exit 1; }
# Both programs start at #8000.
srec_cat "$work/all_forms.obj" -Intel -offset -0x8000 -o "$work/brismore.bin" -Binary ||
  { echo "FAIL srec_cat cannot read the object file"; exit 1; }
if ! cmp "$work/brismore.bin" "$work/reference.bin"; then
  echo "first differing bytes (offset from #8000, octal values: brismore, z80asm):"
  cmp -l "$work/brismore.bin" "$work/reference.bin" | head -5
  exit 1
fi
echo "all_forms: $(stat -c %s "$work/reference.bin") bytes, equal to z80asm's"
