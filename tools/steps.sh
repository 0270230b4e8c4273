# Sourced by ./play and ./check: one short line per step, and the step's full
# output in a log file that is shown only when the step fails.
#   step LOG "What is done" command [args...]
step() {
  local log=$1 what=$2 start=$SECONDS status
  shift 2
  printf '%s... ' "$what"
  if "$@" >"$log" 2>&1; then
    printf 'done (%d s)\n' $((SECONDS - start))
  else
    status=$?
    printf 'failed\n'
    cat "$log" >&2
    printf '%s failed (status %d); this output is also in %s\n' "$what" "$status" "$log" >&2
    exit "$status"
  fi
}
