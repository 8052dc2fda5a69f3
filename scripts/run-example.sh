#!/usr/bin/env bash
# Builds TORVA and runs one bundled example data file (default: section_iso;
# give another base name from examples/ as the argument, e.g. concrete_column
# or validation/slab_steady).
#
# Every example runs in a folder of its own, build/examples/NAME/ (validation
# cases in build/examples/validation/NAME/), where its listing NAME.OUT and
# its other outputs are written. Only what the example reads is copied in:
# its data file, its side files, and the outputs of the examples it builds on
# (those are run first, in their own folders, when their outputs are missing).
# A file you changed in the folder is never overwritten: the script keeps a
# record of what it copied (.run-example.sums) and leaves alone any file that
# no longer matches it. The script ends with the status of torva.
#
# Environment: JOBS limits the parallel build jobs; TORVA names a torva
# program to use instead of building one (nothing is installed or built
# then); EXAMPLES_OUT puts the example folders elsewhere than build/examples.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
if [ -n "${TORVA:-}" ]; then
  torva=$(cd "$(dirname "$TORVA")" && pwd)/$(basename "$TORVA")
else
  bash scripts/setup.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
  cmake --build build -j "${JOBS:-$(nproc)}" --target torva
  torva=$root/build/torva
fi
out=${EXAMPLES_OUT:-$root/build/examples}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# What each example reads besides its data file. A plain name is a file of
# examples/ (of examples/validation/ for a validation case); "dep:file" is the
# output `file` of the example `dep`, run first when missing; "=file" is a
# file the script assembles (see make_file).
needs() {
  case $1 in
    beam_fire) echo "steel_ipe:steel_ipe.TEM" ;;
    cantilever3d) echo "rect_torsion:rect_torsion.T0R" ;;
    cantilever_warping) echo "isection_torsion:isection_torsion.T0R" ;;
    cfd_beam) echo "cfd.txt cfd_girder.IN" ;;
    frame_cold) echo "frame_cold.tem" ;;
    frame_fire) echo "frame_brace.tem frame_column.tem frame_girder.tem" ;;
    frame_localfire)
      local f list=""
      for f in b0001_1 b0001_2 b0002_1 b0002_2 b0003_1 b0003_2 b0004_1 b0004_2; do
        list+=" localfire_beam:$f.tem"
      done
      echo "$list" ;;
    localfire_beam) echo "Hasemi.txt frame_cold.IN" ;;
    localfire_slab) echo "Hasemi.txt localfire_shells.IN" ;;
    portal_frame) echo "portal_frame.tem" ;;
    section_restart) echo "section_iso:section_iso.OUT" ;;
    slab_fire) echo "slab_fire.head slab_section:slab_section.TSH =slab_fire.tsh" ;;
    truss_heated) echo "truss_chord.tem" ;;
    validation/beam3d_cantilevers) echo "torsion_rect_40x20:torsion_rect_40x20.T0R" ;;
    validation/beam3d_warping) echo "isection_fine:isection_fine.T0R" ;;
    validation/beam_cantilever | validation/beam_simply_supported | validation/beam_vibration)
      echo "rect_100x200.tem" ;;
    validation/beam_free_elongation | validation/concrete_free_elongation | validation/steel_runaway_*)
      echo "square_20_to_1020.tem" ;;
    validation/beam_thermal_bowing) echo "two_fibres_bowing.tem" ;;
    validation/column_restrained | validation/thermal_buckling) echo "square_50_heated.tem" ;;
    validation/concrete_compression) echo "square_at_20.tem square_at_300.tem square_at_500.tem SHORTEN" ;;
    validation/euler_cantilever | validation/euler_pinned) echo "square_50_10.tem" ;;
    validation/plastic_moment) echo "isection_plates.tem rect_100x200.tem BEND" ;;
    validation/plate_bowing) echo "slab_gradient.tsh" ;;
    validation/plate_fire_bar) echo "plate_fire:plate_fire.TEM" ;;
    validation/plate_kirchhoff_4 | validation/plate_kirchhoff_6) echo "slab_200.tsh" ;;
    validation/plate_restrained_heated) echo "slab_100_heated.tsh" ;;
    validation/steel_modulus)
      echo "square_at_100.tem square_at_300.tem square_at_500.tem square_at_600.tem square_at_700.tem square_at_800.tem" ;;
    validation/steel_stress_strain) echo "square_at_20.tem square_at_500.tem square_at_700.tem STRETCH" ;;
    validation/truss_restrained) echo "bar_20_to_100.tem" ;;
    *) echo "" ;;
  esac
}

# Data files that are only the structure another example reads.
structure_of() {
  case $1 in
    cfd_girder) echo cfd_beam ;;
    localfire_shells) echo localfire_slab ;;
    *) echo "" ;;
  esac
}

# Files the script assembles: written to stdout from the folder's inputs.
make_file() {
  case $1 in
    # The slab's section records in front of the thermal run's slab file.
    slab_fire.tsh) cat slab_fire.head slab_section.TSH ;;
  esac
}

sum_of() { sha256sum "$1" | cut -d' ' -f1; }

# Puts `src` in the current folder as `name`, unless the copy there is one
# the user changed since the script wrote it.
install_file() {
  local src=$1 name=$2 new old recorded
  new=$(sum_of "$src")
  recorded=$(awk -v n="$name" '$2 == n { s = $1 } END { print s }' .run-example.sums 2> /dev/null || true)
  if [ -f "$name" ]; then
    old=$(sum_of "$name")
    if [ "$old" != "$new" ]; then
      if [ "$old" != "$recorded" ]; then
        echo "kept $(pwd)/$name: changed since it was copied (the bundled one differs)" >&2
        return 0
      fi
      cp "$src" "$name"
    fi
  else
    cp "$src" "$name"
  fi
  { grep -v " $name\$" .run-example.sums 2> /dev/null || true; echo "$new $name"; } > .run-example.sums.new
  mv .run-example.sums.new .run-example.sums
}

# Runs example `$1` (e.g. beam_fire or validation/plate_fire) in its folder;
# returns torva's status.
run_example() {
  local name=$1 sub base dir item dep file status
  sub=$(dirname "$name")
  base=$(basename "$name")
  dir=$out/$name
  mkdir -p "$dir"
  for item in $(needs "$name"); do
    case $item in
      *:*)
        dep=${item%%:*}
        file=${item#*:}
        [ "$sub" != . ] && dep=$sub/$dep
        if [ ! -f "$out/$dep/$file" ]; then
          echo "running $dep first: $name reads its $file"
          status=0
          run_example "$dep" > /dev/null || status=$?
          if [ "$status" -ne 0 ] || [ ! -f "$out/$dep/$file" ]; then
            echo "$dep ended with exit status $status without writing $file; see $out/$dep/$(basename "$dep").OUT" >&2
            return "${status/#0/1}"
          fi
        fi
        (cd "$dir" && install_file "$out/$dep/$file" "$file")
        ;;
      =*)
        file=${item#=}
        (cd "$dir" && make_file "$file" > ".$file.made" && install_file ".$file.made" "$file" && rm -f ".$file.made")
        ;;
      *)
        (cd "$dir" && install_file "$root/examples/$sub/$item" "$item")
        ;;
    esac
  done
  (cd "$dir" && install_file "$root/examples/$name.IN" "$base.IN")
  status=0
  (cd "$dir" && "$torva" "$base") || status=$?
  return "$status"
}

name=${1:-section_iso}
name=${name%.IN}
name=${name#examples/}
if [ ! -f "examples/$name.IN" ]; then
  echo "no example examples/$name.IN; the examples are:" >&2
  (cd examples && ls *.IN */*.IN) | sed 's|\.IN$||' >&2
  exit 2
fi
host=$(structure_of "$name")
if [ -n "$host" ]; then
  echo "examples/$name.IN is the structure that $host.IN reads; run that one:" >&2
  echo "  bash scripts/run-example.sh $host" >&2
  exit 2
fi
status=0
run_example "$name" || status=$?
echo
echo "torva $(basename "$name") ended with exit status $status"
listing=$out/$name/$(basename "$name").OUT
if [ -f "$listing" ]; then
  echo "listing: $listing"
fi
exit "$status"
