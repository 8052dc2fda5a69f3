#!/usr/bin/env bash
# Runs every data file of examples/ and examples/validation/ with two builds,
# each in its own copy of the examples, and compares every file the runs write
# (listings, temperature and section files), the run date and clock lines
# aside. Prints one line per differing file and ends with status 1 when any
# file or exit status differs.
#
#   scripts/compare-listings.sh NEW/torva OLD/torva
set -uo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
  echo "usage: scripts/compare-listings.sh NEW/torva OLD/torva" >&2
  exit 2
fi
new=$(realpath "$1")
old=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for side in new old; do
  cp -r examples/. "$tmp/$side/" 2>/dev/null || { mkdir -p "$tmp/$side" && cp -r examples/. "$tmp/$side/"; }
done
# Lines that carry the clock of the run.
clock='^ *(DATE OF THIS RUN|TIME OF THIS RUN|ENDTIME OF THIS RUN|DURATION OF THE CALCULATION) :'
status=0
runs=0
for dir in . validation; do
  for f in examples/$dir/*.IN; do
    name=$(basename "$f" .IN)
    for side in new old; do
      bin=$new; [ "$side" = old ] && bin=$old
      (cd "$tmp/$side/$dir" && timeout 900 "$bin" "$name" > "$name.console" 2>&1
       echo $? > "$name.status")
    done
    runs=$((runs + 1))
  done
done
cd "$tmp/new"
files=0
while IFS= read -r -d '' f; do
  if [ ! -f "../old/$f" ]; then echo "only with the new build: $f"; status=1; continue; fi
  files=$((files + 1))
  if ! cmp -s "$f" "../old/$f"; then
    if ! cmp -s <(grep -a -v -E "$clock" "$f") <(grep -a -v -E "$clock" "../old/$f"); then
      echo "differs: $f"; status=1
    fi
  fi
done < <(find . -type f ! -name '*.console' -print0 | sort -z)
while IFS= read -r -d '' f; do
  [ -f "$f" ] || { echo "only with the old build: ${f#../old/}"; status=1; }
done < <(cd ../old && find . -type f ! -name '*.console' -print0 | sort -z)
echo "$runs data files run with both builds, $files files compared; $([ $status = 0 ] && echo 'every file the same' || echo 'differences above')"
exit $status
