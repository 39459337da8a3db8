#!/bin/sh
# Stands in for floodwave-plot's --summary-csv in the study tests until the
# two programs are built together: the peak discharge and its time, the
# greatest depth and velocity of each station, read from the station rows
# with awk, under the same column names (in another order, and with a
# column of its own, so that a study must pick its cells by name). The
# figures it does not compute are left empty, as unknown figures are.
#   summary_stand_in.sh --summary-csv OUT.csv RESULTS
set -eu
[ "$#" -eq 3 ] && [ "$1" = --summary-csv ] || { echo "usage: $0 --summary-csv OUT.csv RESULTS" >&2; exit 2; }
out=$2 results=$3
[ -e "$out" ] && { echo "$0: $out exists" >&2; exit 1; }
awk -v file="$results" '
  { sub(/\r$/, "") }
  FNR == 22 {
    n = 0; line = $0
    while ((k = index(line, "NODE NO =")) > 0) {
      line = substr(line, k + 9); split(line, w, " "); node[++n] = w[1]
    }
  }
  length($0) == 124 && substr($0, 4, 10) ~ /^ *-?[0-9]+\.[0-9][0-9]$/ {
    t = substr($0, 4, 10) + 0
    for (s = 0; s < 3; s++) {
      c = 19 + 37 * s
      q = substr($0, c, 10) + 0; h = substr($0, c + 11, 10) + 0; u = substr($0, c + 22, 10) + 0
      if (!(s in peak) || q > peak[s]) { peak[s] = q; when[s] = t }
      if (!(s in depth) || h > depth[s]) depth[s] = h
      if (!(s in speed) || u > speed[s]) speed[s] = u
    }
  }
  END {
    print "stand_in,peak_time_s,station,file,node,peak_discharge_m3s,max_depth_m,max_velocity_ms,lag_s"
    for (s = 0; s < 3; s++)
      printf "yes,%s,%d,%s,%s,%s,%s,%s,\n", when[s], s + 1, file, node[s + 1], peak[s], depth[s], speed[s]
  }' "$results" > "$out"
