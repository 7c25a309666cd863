#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a private session bus (dbus-run-session with the given configuration, whose
# services are the build tree's) for a user of its own, then checks that nothing started on that
# bus outlived it: an activated service must end when its bus goes away.
# Usage: run_on_private_bus.sh CONFIG COMMAND [ARGUMENT...]
set -u
config=$1
shift
home=$(mktemp -d /tmp/braxel-bus-XXXXXX) || exit 1
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

timeout -k 5 150 dbus-run-session --config-file="$config" -- "$@"
status=$?

# The processes started with this home (the activated services among them).
leftovers() {
  # The list is taken before grep and sed start, so that they never find themselves.
  set -- /proc/[0-9]*/environ
  grep -lsxzF "HOME=$home" "$@" 2>/dev/null | sed -n 's#^/proc/\([0-9]*\)/environ$#\1#p'
}
tries=0
while [ -n "$(leftovers)" ] && [ $tries -lt 50 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
left=$(leftovers)
if [ -n "$left" ]; then
  echo "still running after the bus went away:" >&2
  for pid in $left; do
    tr '\0' ' ' <"/proc/$pid/cmdline" >&2 2>/dev/null && echo >&2
    kill -KILL "$pid" 2>/dev/null
  done
  [ $status -eq 0 ] && status=1
fi
rm -rf "$home"
exit $status
