#!/usr/bin/env bash
# `make install` into a temporary prefix (staged under DESTDIR first): the programs, the library
# in the directory the programs look in, and the man page land there, and the installed brismore
# (with the build tree gone) finds the installed library and assembles a program.
#
#   check_install.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Reuse compiled objects when ccache is there (CMake reads the launcher from the environment).
if command -v ccache >/dev/null; then export CMAKE_CXX_COMPILER_LAUNCHER=ccache; fi

install() {
  # -o deps: the packages are there already (the tests run after the build that needed them).
  make -s -o deps -C "$source_dir" install INSTALL_BUILD="$work/build" JOBS=2 \
    INSTALL_OPTIONS=-DBRISMORE_BUILD_GUI=OFF "$@" >"$work/install.log" 2>&1 || {
    tail -30 "$work/install.log"
    fail "make install $*"
  }
}

# Both installs use one prefix, which reaches every core file (the programs look for the library
# there), so the build is compiled once.
prefix=$work/prefix

# DESTDIR stages the tree under another root.
install PREFIX="$prefix" DESTDIR="$work/stage"
[ -x "$work/stage$prefix/bin/brismore" ] || fail "DESTDIR: no staged bin/brismore"
[ -n "$(find "$work/stage$prefix" -path '*/brismore/Brismoretab.so')" ] ||
  fail "DESTDIR: no Brismoretab.so"

# The same build installed for real; the build tree then goes.
install PREFIX="$prefix"
rm -rf "$work/build"
[ -x "$prefix/bin/brismore" ] || fail "no bin/brismore"
library=$(find "$prefix" -name Brismoretab.so)
[ "$(dirname "$library")" = "$(dirname "$(dirname "$library")")/brismore" ] ||
  fail "Brismoretab.so not in a brismore library directory: ${library:-none}"
[ ! -e "$prefix/bin/Brismoretab.so" ] || fail "Brismoretab.so installed beside the program"
[ -f "$prefix/share/man/man1/brismore.1" ] || fail "no share/man/man1/brismore.1"

mkdir "$work/program"
cp "$source_dir/tests/cases/records_org.asm" "$work/program/"
(cd "$work/program" && "$prefix/bin/brismore" -q records_org.asm) || fail "the installed brismore failed"
cmp "$work/program/records_org.obj" "$source_dir/tests/cases/records_org.obj" ||
  fail "the installed brismore wrote another object file"
echo "install: passed"
