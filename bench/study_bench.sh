#!/usr/bin/env bash
# The study machinery on a study of many short runs (not a test): prepares
# RUNS_COUNT runs of the worked channel (10 space steps, 60 s, 1 s steps:
# a few milliseconds each), runs them, gathers them, and prints
#
#   program   the runs done by a plain shell loop, one after the other: cd
#             into the run's directory and start floodwave on its answers
#             (the program's own time, start-up included)
#   study     the same runs through `floodwave-study run DIR --jobs 1`: GNU
#             parallel, the job process, the clearing of the run directory
#             and the status file, one after the other too
#   added     (study - program) / runs: what the machinery adds to a run;
#             again with 50 runs to a line of the jobs list (--batch 50),
#             which shares out GNU parallel's own cost of starting a job
#   parallel  GNU parallel alone starting `true` as often, for reference
#   --jobs 2  the study on two jobs, for scale (the machine is shared)
#   gather    its time and peak memory (bounded: rows are streamed)
#
# The runs write no summary (prepare --no-summary), as the plain loop
# does not. With PLOT=path/to/floodwave-plot the study is timed again with
# summaries.
#
#   bench/study_bench.sh [BUILD_DIR]     (default build/default)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
study=$build/src/floodwave-study
program=$build/src/floodwave
count=${RUNS_COUNT:-10000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'B,m,Jf,n,hn,LT,TPEAK,QMAX,TDECAY,NDIV,DT,TMAX,NSTAT1,NSTAT2,NSTAT3,NFREQ\n' >"$work/defaults.csv"
printf '10,2,0.0005,0.03,2.5,5000,30,300,30,10,1,60,1,6,11,10\n' >>"$work/defaults.csv"
{
  echo n,QMAX
  for ((k = 0; k < count; ++k)); do echo "0.0$((20 + k % 30)),$((100 + k % 400))"; done
} >"$work/table.csv"

seconds() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc; }
per_run_ms() { echo "scale=3; 1000 * $1 / $count" | bc; }

prepare() {
  rm -rf "$work/$1"
  "$study" prepare "$work/table.csv" "$work/$1" --defaults "$work/defaults.csv" "${@:2}" >/dev/null 2>&1
}

t0=$(seconds); prepare plain; t1=$(seconds)
echo "prepare:  $(elapsed "$t0" "$t1") s for $count rows ($(per_run_ms "$(elapsed "$t0" "$t1")") ms a row)"

t0=$(seconds)
for dir in "$work"/plain/runs/*/; do
  cd "$dir" && "$program" <answers.txt >/dev/null 2>&1
done
cd "$work"
t1=$(seconds)
program_s=$(elapsed "$t0" "$t1")
echo "program:  $program_s s ($(per_run_ms "$program_s") ms a run)"

prepare one --no-summary
t0=$(seconds); "$study" run "$work/one" --jobs 1; t1=$(seconds)
study_s=$(elapsed "$t0" "$t1")
echo "study:    $study_s s ($(per_run_ms "$study_s") ms a run), --jobs 1"
echo "added:    $(per_run_ms "$(elapsed "$program_s" "$study_s")") ms a run"

prepare batched --batch 50 --no-summary
t0=$(seconds); "$study" run "$work/batched" --jobs 1; t1=$(seconds)
batched_s=$(elapsed "$t0" "$t1")
echo "study:    $batched_s s ($(per_run_ms "$batched_s") ms a run), --jobs 1, --batch 50"
echo "added:    $(per_run_ms "$(elapsed "$program_s" "$batched_s")") ms a run"

seq "$count" | sed 's/.*/true/' >"$work/true.txt"
t0=$(seconds); parallel --jobs 1 <"$work/true.txt"; t1=$(seconds)
echo "parallel alone: $(per_run_ms "$(elapsed "$t0" "$t1")") ms a job (each job: true)"

prepare two --batch 50 --no-summary
t0=$(seconds); "$study" run "$work/two" --jobs 2; t1=$(seconds)
echo "--jobs 2: $(elapsed "$t0" "$t1") s ($(per_run_ms "$(elapsed "$t0" "$t1")") ms a run), --batch 50"

/usr/bin/time -f 'gather:   %e s, peak memory %M KB' "$study" gather "$work/two" >/dev/null

if [ -n "${PLOT:-}" ]; then
  prepare summaries --plot "$PLOT" --batch 50
  t0=$(seconds); "$study" run "$work/summaries" --jobs 1; t1=$(seconds)
  echo "with summaries, --jobs 1, --batch 50: $(elapsed "$t0" "$t1") s ($(per_run_ms "$(elapsed "$t0" "$t1")") ms a run)"
  /usr/bin/time -f 'gather:   %e s, peak memory %M KB (with summaries)' \
    "$study" gather "$work/summaries" >/dev/null
fi
