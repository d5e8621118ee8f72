#!/usr/bin/env bash
# Runs a command against a real Secret Service without touching the user's own: a private
# D-Bus session bus (no service activation, so nothing else can claim the secrets name) and a
# gnome-keyring daemon with a fresh, unlocked login keyring in a throwaway home. Both daemons
# and the home are gone when the command ends, however it ends (a TERM, INT or HUP to this
# script stops the command first).
#
#   with_secret_service.sh [--no-keyring] <command> [arguments...]
#
# --no-keyring starts the bus alone: nothing offers the Secret Service.
set -euo pipefail

if [ "${KEELWISE_PRIVATE_BUS_STAGE:-}" != inner ]; then
    # Under /tmp whatever TMPDIR says: the bus socket path must stay short.
    scratch=$(mktemp -d /tmp/keelwise-secrets.XXXXXX)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p "$scratch/home" "$scratch/data" "$scratch/config" "$scratch/cache" "$scratch/runtime"
    chmod 700 "$scratch/runtime"
    cat >"$scratch/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$scratch/runtime</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    # A clean environment: no desktop hints that would steer QtKeychain to KWallet, no display
    # for a prompt, and the keyring files under the throwaway home.
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION \
        -u KDE_SESSION_VERSION -u GNOME_DESKTOP_SESSION_ID -u GNOME_KEYRING_CONTROL -u SSH_AUTH_SOCK \
        -u DBUS_SESSION_BUS_ADDRESS \
        HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
        XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" \
        QTKEYCHAIN_BACKEND=libsecret KEELWISE_PRIVATE_BUS_STAGE=inner KEELWISE_PRIVATE_BUS_SCRATCH="$scratch" \
        dbus-run-session --config-file="$scratch/bus.conf" -- "$0" "$@" &
    session=$!
    # Stopping the inner stage ends the command and the keyring; dbus-run-session then ends the bus.
    stop_session() {
        if [ -s "$scratch/inner.pid" ]; then
            kill -TERM "$(cat "$scratch/inner.pid")" 2>/dev/null || true
        fi
        wait "$session" 2>/dev/null || true
        exit 143
    }
    trap stop_session TERM INT HUP
    status=0
    wait "$session" || status=$?
    exit "$status"
fi

# Inside the private bus.
echo $$ >"$KEELWISE_PRIVATE_BUS_SCRATCH/inner.pid"
if [ "${1:-}" = --no-keyring ]; then
    shift
    exec "$@"
fi

keyring_log="$XDG_RUNTIME_DIR/gnome-keyring.log"
printf '%s' "keelwise-test-keyring" |
    gnome-keyring-daemon --foreground --unlock --components=secrets >"$keyring_log" 2>&1 &
keyring_pid=$!
command_pid=
stop_all() {
    if [ -n "$command_pid" ]; then
        kill -TERM "$command_pid" 2>/dev/null || true
        wait "$command_pid" 2>/dev/null || true
    fi
    kill -TERM "$keyring_pid" 2>/dev/null || true
    wait "$keyring_pid" 2>/dev/null || true
}
trap stop_all EXIT
trap 'exit 143' TERM INT HUP

has_secrets() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 200); do
    has_secrets && break
    if ! kill -0 "$keyring_pid" 2>/dev/null; then
        echo "gnome-keyring-daemon exited before it offered the Secret Service:" >&2
        cat "$keyring_log" >&2
        exit 1
    fi
    sleep 0.05
done
if ! has_secrets; then
    echo "gnome-keyring-daemon did not offer the Secret Service within 10 s:" >&2
    cat "$keyring_log" >&2
    exit 1
fi

# In the background so a signal to this stage is handled at once, not after the command.
"$@" &
command_pid=$!
status=0
wait "$command_pid" || status=$?
command_pid=
exit "$status"
