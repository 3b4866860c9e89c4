#!/usr/bin/env bash
# Runs a command beside a private CUPS server with one default printer that discards what it gets, then
# fails when any job reached it: the tests must pass on a machine with a default printer, and send it
# nothing. The command sees the server through CUPS_SERVER and the printer's name in
# RALO_TEST_DEFAULT_PRINTER. Needs cupsd and lpadmin (cups-daemon, cups-client); nothing outside its own
# temporary folder is touched.
set -euo pipefail
if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGUMENTS]" >&2
    exit 2
fi
for tool in /usr/sbin/cupsd lpadmin lpstat; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing (cups-daemon, cups-client)" >&2; exit 1; }
done

dir=$(mktemp -d)
chmod 755 "$dir" # cupsd's own user reads its spool
for sub in cache spool tmp ppd; do
    mkdir -m 755 "$dir/$sub"
done
mkdir -m 700 "$dir/state"
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap cleanup EXIT

socket=$dir/cups.sock
cat >"$dir/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
WebInterface No
Browsing No
PreserveJobHistory Yes
DefaultPolicy open
<Policy open>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
StateDir $dir/state
CacheDir $dir/cache
RequestRoot $dir/spool
TempDir $dir/tmp
ErrorLog $dir/error_log
AccessLog $dir/access_log
PageLog $dir/page_log
FileDevice Yes
CONF
if [ "$(id -u)" -ne 0 ]; then
    # Not root: cupsd runs everything as this user.
    echo "User $(id -un)" >>"$dir/cups-files.conf"
    echo "Group $(id -gn)" >>"$dir/cups-files.conf"
fi

/usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" &
pid=$!
export CUPS_SERVER=$socket
for _ in $(seq 100); do
    lpstat -r >/dev/null 2>&1 && break
    kill -0 "$pid" 2>/dev/null || { cat "$dir/error_log" >&2 2>/dev/null; echo "$0: cupsd did not start" >&2; exit 1; }
    sleep 0.1
done
printer=ralo-test
# A raw queue into /dev/null; CUPS warns that raw queues are deprecated, which is no matter here.
lpadmin -p "$printer" -E -v file:/dev/null 2>/dev/null
lpadmin -d "$printer"
[ "$(lpstat -d)" = "system default destination: $printer" ] || { echo "$0: no default printer" >&2; exit 1; }
export RALO_TEST_DEFAULT_PRINTER=$printer

status=0
"$@" || status=$?
jobs=$(lpstat -W all -o "$printer")
if [ -n "$jobs" ]; then
    echo "$0: the command sent jobs to the printer:" >&2
    echo "$jobs" >&2
    status=1
fi
exit $status
