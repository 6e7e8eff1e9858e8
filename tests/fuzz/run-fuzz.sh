#!/bin/bash
# Runs every fuzz target of BUILD (build-fuzz) at once for SECONDS each, growing a corpus of
# its own in BUILD/tests/fuzz/corpus from the committed seeds. A crash leaves its input as
# BUILD/tests/fuzz/<target>-crash-* and makes the run fail.
set -u
build=${1:?usage: run-fuzz.sh BUILD SECONDS}
seconds=${2:?usage: run-fuzz.sh BUILD SECONDS}
here=$(cd "$(dirname "$0")" && pwd)
out="$(cd "$build" && pwd)/tests/fuzz"  # absolute: the level target works in a folder of its own
targets=(fuzz_modplayer fuzz_installlog fuzz_level fuzz_netpacket)
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$out/corpus/$target"
  "$out/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$out/$target-" "$out/corpus/$target" "$here/corpus/$target" \
    >"$out/$target.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$target.log")
  echo "$target: $result, ${runs:-?} inputs in ${seconds} s (log: $out/$target.log)"
done
exit $status
