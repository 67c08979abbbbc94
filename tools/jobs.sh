# Sourced by every script that builds or runs tests: how many jobs at once.
# ROWFIRE_JOBS (a whole number above 0) sets it; the default is the cores this process may run on
# (`nproc`, which honours `taskset`). rowfire_load is ninja's -l: the load average counts the whole
# machine, so its limit is the machine's core count, not the job count (a job count of 2 on a
# shared 16-core machine would otherwise run one compile at a time).
rowfire_jobs=${ROWFIRE_JOBS:-$(nproc 2>/dev/null || echo 2)}
if [[ ! "$rowfire_jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "ROWFIRE_JOBS must be a whole number above 0, got '$rowfire_jobs'" >&2
  exit 2
fi
rowfire_load=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo "$rowfire_jobs")
((rowfire_load >= rowfire_jobs)) || rowfire_load=$rowfire_jobs
