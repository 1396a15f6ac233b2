# Helpers for the session scripts that run inside a virtual X screen (see
# in_window in lib.bash).

# The server may still be coming up: wait for its socket.
for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done

# Run before each start; a session redefines it to start afresh each time.
before_start() { :; }

# start_showing LOG PATTERN STEPS COMMAND... : starts COMMAND with its output
# in LOG until LOG holds a line matching PATTERN within STEPS tenths of a
# second. A start that cannot reach the display yet (it ends, or the line does
# not come) is stopped and tried again, five times at most. The process's id
# is left in $pid.
start_showing() {
  local log=$1 pattern=$2 steps=$3 attempt; shift 3
  for attempt in $(seq 5); do
    before_start
    "$@" > "$log" 2>&1 &
    pid=$!
    for _ in $(seq "$steps"); do
      grep -q "$pattern" "$log" && return 0
      kill -0 $pid 2> /dev/null || break
      sleep 0.1
    done
    kill -TERM $pid 2> /dev/null
    wait $pid
    sleep 0.5
  done
}

# stop_and_log LOG WORD : ends the program and logs "WORD exit CODE".
stop_and_log() {
  kill -TERM $pid
  wait $pid
  echo "$2 exit $?" >> "$1"
}
