# Sourced by ./play and ./check: one short line per step, and the step's full
# output in a log file that is shown only when the step fails.
#   step LOG "What is done" command [args...]
# On a terminal the line also shows how far the step has come where its output
# says so (cmake's "[ 42%]"), updated in place.
step() {
  local log=$1 what=$2 start=$SECONDS status=0 pid shown="" clear=""
  shift 2
  printf '%s... ' "$what"
  # In the background so that its progress can be read meanwhile; stdin stays the
  # caller's (sudo may ask for a password).
  "$@" <&0 >"$log" 2>&1 &
  pid=$!
  if [ -t 1 ]; then
    clear=$'\033[K'
    while kill -0 "$pid" 2>/dev/null; do
      shown=$(step_progress "$log")
      [ -n "$shown" ] && printf '\r%s... %s' "$what" "$shown"
      sleep 0.5
    done
  fi
  wait "$pid" || status=$?
  [ -n "$shown" ] && printf '\r%s... ' "$what"
  if [ "$status" -eq 0 ]; then
    printf 'done (%d s)%s\n' $((SECONDS - start)) "$clear"
  else
    printf 'failed%s\n' "$clear"
    cat "$log" >&2
    printf '%s failed (status %d); this output is also in %s\n' "$what" "$status" "$log" >&2
    exit "$status"
  fi
}

# The last percentage in a step's log as cmake writes it ("[ 42%]"); nothing if none yet.
step_progress() {
  tail -c 8192 "$1" 2>/dev/null | grep -o '^\[ *[0-9]*%\]' | tail -n 1 || true
}
