# Shared by the bench scripts that run the program itself: sourced, not run.

# Starts a private Xvfb of `size` (such as 1440x900) and exports DISPLAY for it;
# its process id goes into `xvfb_pid`. Logs into `work`; exits the script when
# the server does not come up.
start_xvfb() {
  local size=$1 work=$2
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ ! -s "$work/display" ]]; then
    echo "$(basename "$0"): Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
}

# Runs `program` in the foreground (exec) with settings, caches and data of its
# own under the new folder `home`: demo mode, the welcome done, and whatever the
# JSON object's members in `settings` add (such as '"tickerMode": "pinned"').
# It has a runtime folder of its own and no session bus, so that no other copy
# (one in the desktop session, another run's) keeps it from starting.
exec_program() {
  local program=$1 home=$2 settings=${3:-}
  mkdir -p -m 0700 "$home/config/Corvane" "$home/cache" "$home/data" "$home/runtime"
  echo "{\"hasCompletedOnboarding\": true${settings:+, $settings}}" >"$home/config/Corvane/settings.json"
  exec env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$home/runtime/no-bus" "$program"
}

# A process's CPU time in nanoseconds, from the scheduler's own accounting
# (finer than the clock ticks of /proc/<pid>/stat).
cpu_ns() {
  local total=0 task
  for task in /proc/"$1"/task/*; do
    total=$(( total + $(awk '{ print $1 }' "$task/schedstat") ))
  done
  echo "$total"
}
