#!/usr/bin/env bash
# The study machinery over ssh (not a test): what a run costs beyond the
# program itself when the runs go to another host, with the study's
# directory shared (the host sees it under the same path) or not
# (--transfer), one run to a line of the jobs list and 50, one job at a
# time. The host is made as in the transfer test (tests/study/two_hosts.sh:
# network and mount namespaces, an sshd; needs root). Each setting is run
# ROUNDS times (default 3) on RUNS_COUNT runs (default 50) of the short run
# of bench/study_bench.sh; printed: each round's seconds, then the least and
# the median of the added milliseconds a run, (study - plain loop) / runs.
# CONTROLMASTER=1 times --transfer with parallel's --controlmaster too.
#
#   bench/study_ssh_bench.sh [BUILD_DIR]     (default build/default)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
bin=$build/src
count=${RUNS_COUNT:-50}
rounds=${ROUNDS:-3}
work=$(mktemp -d)
hosts=$work/hosts
trap '"$root/tests/study/two_hosts.sh" down "$hosts"; rm -rf "$work"' EXIT
"$root/tests/study/two_hosts.sh" up "$hosts" "$bin:/usr/bin:/bin"

printf 'B,m,Jf,n,hn,LT,TPEAK,QMAX,TDECAY,NDIV,DT,TMAX,NSTAT1,NSTAT2,NSTAT3,NFREQ\n' >"$work/defaults.csv"
printf '10,2,0.0005,0.03,2.5,5000,30,300,30,10,1,60,1,6,11,10\n' >>"$work/defaults.csv"
{
  echo n,QMAX
  for ((k = 0; k < count; ++k)); do echo "0.0$((20 + k % 30)),$((100 + k % 400))"; done
} >"$work/table.csv"

# Everything below runs in the controller's namespaces; the shared studies
# live in $work/shared, which the host sees, the others on the controller's
# own tmpfs.
cat >"$work/rounds.sh" <<SCRIPT
set -eu
study=$bin/floodwave-study
ssh_words="--ssh 'ssh -F $hosts/ssh_config' -S a"
seconds() { date +%s.%N; }
prepare() { rm -rf "\$1"; "\$study" prepare "$work/table.csv" "\$1" --defaults "$work/defaults.csv" --batch "\$2" >/dev/null 2>&1; }
mkdir -p "$work/shared"
for round in \$(seq $rounds); do
  prepare plain 1
  t0=\$(seconds)
  for dir in plain/runs/*/; do (cd "\$dir" && "$bin/floodwave" <answers.txt >/dev/null 2>&1); done
  t1=\$(seconds)
  echo "plain \$(echo "\$t1 - \$t0" | bc)"
  for batch in 1 50; do
    prepare "$work/shared/s\$batch" \$batch
    t0=\$(seconds); eval "\"\\\$study\" run $work/shared/s\$batch --jobs 1 -- \$ssh_words" >/dev/null 2>&1; t1=\$(seconds)
    echo "shared_batch_\$batch \$(echo "\$t1 - \$t0" | bc)"
    prepare t\$batch \$batch
    t0=\$(seconds); eval "\"\\\$study\" run t\$batch --transfer --jobs 1 -- \$ssh_words" >/dev/null 2>&1; t1=\$(seconds)
    echo "transfer_batch_\$batch \$(echo "\$t1 - \$t0" | bc)"
    if [ -n "${CONTROLMASTER:-}" ]; then
      prepare m\$batch \$batch
      t0=\$(seconds); eval "\"\\\$study\" run m\$batch --transfer --jobs 1 -- \$ssh_words --controlmaster" >/dev/null 2>&1; t1=\$(seconds)
      echo "transfer_controlmaster_batch_\$batch \$(echo "\$t1 - \$t0" | bc)"
    fi
  done
done
SCRIPT
"$root/tests/study/two_hosts.sh" controller "$hosts" "sh '$work/rounds.sh'" | tee "$work/times.txt"

echo "$count runs a round, $rounds rounds; added ms a run (least, median):"
python3 - "$work/times.txt" "$count" <<'PY'
import statistics, sys
times = {}
for line in open(sys.argv[1]):
    name, value = line.split()
    times.setdefault(name, []).append(float(value))
runs = int(sys.argv[2])
plain = times.pop("plain")
print(f"  plain loop: {1000 * min(plain) / runs:.1f} ms a run (least), {1000 * statistics.median(plain) / runs:.1f} (median)")
for name, values in times.items():
    added = [1000 * (v - p) / runs for v, p in zip(values, plain)]
    print(f"  {name}: {min(added):.1f}, {statistics.median(added):.1f}")
PY
