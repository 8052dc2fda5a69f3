#!/usr/bin/env bash
# Checks that the examples do not disturb each other: every example of
# examples/ and examples/validation/ is run with scripts/run-example.sh once
# alone in a fresh folder (the reference), then all of them one after the
# other in one shared folder in a shuffled order, twice over (each pass in
# another order). Every listing must be the reference's, byte for byte but
# for the lines of the clock (date and time of the run, its end and
# duration). Ends with status 1
# and names the examples when one differs or when a run ends otherwise than
# its reference.
#
# Uses build/torva (or the program named by TORVA); set SEED for another
# order. Takes a few minutes.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
export TORVA=${TORVA:-$root/build/torva}
[ -x "$TORVA" ] || { echo "no torva program at $TORVA: build first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

names=()
for f in examples/*.IN examples/validation/*.IN; do
  n=${f#examples/}
  n=${n%.IN}
  case $n in cfd_girder | localfire_shells) continue ;; esac  # structure files only
  names+=("$n")
done

# The listing without its clock lines (date and time of the run, end, duration).
listing() { grep -av '^   \(DATE OF THIS RUN\|TIME OF THIS RUN\|ENDTIME OF THIS RUN\|DURATION OF THE CALCULATION\) : ' "$1"; }

declare -A refstatus
echo "reference: each of ${#names[@]} examples alone"
for n in "${names[@]}"; do
  d=$work/ref/$(echo "$n" | tr / _)
  mkdir -p "$d"
  EXAMPLES_OUT=$d bash scripts/run-example.sh "$n" > "$d.console" 2>&1
  refstatus[$n]=$?
  if [ -f "$d/$n/$(basename "$n").OUT" ]; then
    listing "$d/$n/$(basename "$n").OUT" > "$d.listing"
  else
    echo "  $n: no listing when run alone"
  fi
done

fail=0
seed=${SEED:-39}
for pass in 1 2; do
  order=$(printf '%s\n' "${names[@]}" | shuf --random-source=<(yes "$seed$pass"))
  echo "pass $pass: every example in one folder, shuffled"
  for n in $order; do
    d=$work/ref/$(echo "$n" | tr / _)
    status=0
    EXAMPLES_OUT=$work/shared bash scripts/run-example.sh "$n" > "$work/console" 2>&1 || status=$?
    if [ "$status" != "${refstatus[$n]}" ]; then
      echo "  $n: exit status $status, alone ${refstatus[$n]}"
      fail=1
    elif [ -f "$d.listing" ] && ! cmp -s <(listing "$work/shared/$n/$(basename "$n").OUT") "$d.listing"; then
      echo "  $n: the listing differs from the one of a run alone"
      fail=1
    fi
  done
done
for n in "${names[@]}"; do
  [ "${refstatus[$n]}" = 0 ] || { echo "  $n ends with exit status ${refstatus[$n]} even alone"; fail=1; }
done
[ $fail = 0 ] && echo "every listing is the same in any order and twice"
exit $fail
