#!/bin/sh
# Makes docs/study-example.svg and .png: the example study of examples/study
# (roughness and inflow peak of the worked channel) prepared, run on two jobs
# and gathered, its figure rendered with rsvg-convert (Debian: librsvg2-bin).
#   tools/make_study_figure.sh BUILD_DIR
# BUILD_DIR holds floodwave, floodwave-study and floodwave-plot in src/.
set -eu
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/src/floodwave-study" prepare "$root/examples/study/roughness-and-peak.csv" "$work/study" \
  --defaults "$root/examples/study/channel.csv"
"$build/src/floodwave-study" run "$work/study" --jobs 2
"$build/src/floodwave-study" gather "$work/study"
cp "$work/study/study.svg" "$root/docs/study-example.svg"
rsvg-convert -w 780 "$root/docs/study-example.svg" -o "$root/docs/study-example.png"
