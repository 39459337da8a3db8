#!/usr/bin/env bash
# Checks that the C++ sources follow .clang-format, as clang-format-14
# formats them: names every file it would change and exits 1 (0 when none).
# CI runs it. --fix formats those files in place instead.
#
#   tools/check_format.sh [--fix]
#
# The sources are the C++ files git tracks, but the generated power tables
# (src/power/power_tables.h, written by tools/gen_power_tables.cpp). The
# clang-format program is CLANG_FORMAT (clang-format-14 by default: another
# version formats some constructs otherwise).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
clang_format=${CLANG_FORMAT:-clang-format-14}
command -v "$clang_format" >/dev/null ||
  { echo "check_format: $clang_format not found (Debian: apt-get install clang-format-14)" >&2; exit 2; }

fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^src/power/power_tables\.h$')
if [ "$fix" -eq 1 ]; then
  "$clang_format" -i --style=file "${files[@]}"
  exit 0
fi
unformatted=0
for file in "${files[@]}"; do
  if ! "$clang_format" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "$file"
    unformatted=$((unformatted + 1))
  fi
done
if [ "$unformatted" -gt 0 ]; then
  echo "check_format: $unformatted of ${#files[@]} files are not as $clang_format formats them" \
       "(tools/check_format.sh --fix formats them)" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files formatted"
