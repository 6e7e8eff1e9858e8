# The one way the tests start an X server. Sourced by the shell tests: xvfb_start SCREEN starts
# a private X server (SCREEN as 1024x768x24): a display number the server picks itself
# (-displayfd, so parallel runs never collide), no window manager and only the server's built-in
# fonts. Sets DISPLAY and xvfb_pid; xvfb_stop ends it. Returns nonzero when no server answers.
# Run as `xvfb.sh SCREEN FD [OPTIONS]` (as Xvfb.cpp does), it becomes that server, writing the
# display number to descriptor FD; OPTIONS, words apart, go to the server as well.
xvfb_exec() {
  # shellcheck disable=SC2086 # the options are words apart
  exec Xvfb -displayfd "$2" -screen 0 "$1" -br -fp built-ins -nolisten tcp -noreset ${3:-} \
    >/dev/null 2>&1
}
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  xvfb_exec "$1" "$2" "${3:-}"
fi

xvfb_pid=
xvfb_start() {
  local dir number
  dir=$(mktemp -d) || return 1
  mkfifo "$dir/display"
  (xvfb_exec "$1" 3) 3>"$dir/display" &
  xvfb_pid=$!
  read -r -t 20 number <"$dir/display"
  rm -rf "$dir"
  if [ -z "$number" ]; then
    echo "Xvfb did not start"
    xvfb_stop
    return 1
  fi
  export DISPLAY=:$number
}
xvfb_stop() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  xvfb_pid=
}
# xvfb_wait_focus CAPTION: waits (up to 10 s) until the window of this caption has the keyboard
# focus; returns nonzero when it never gets it.
xvfb_wait_focus() {
  local id
  for _ in $(seq 200); do
    id=$(xwininfo -name "$1" 2>/dev/null | awk '/Window id/ {print $4}')
    [ -n "$id" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$((id))" ] && return 0
    sleep 0.05
  done
  return 1
}
