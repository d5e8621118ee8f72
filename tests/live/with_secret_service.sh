#!/usr/bin/env bash
# Runs a command against a real Secret Service without touching the user's own: a private
# D-Bus session bus (no service activation, so nothing else can claim the secrets name) and a
# gnome-keyring daemon with a fresh, unlocked login keyring in a throwaway home. Both daemons
# and the home are gone when the command ends, however it ends.
#
#   with_secret_service.sh [--no-keyring] <command> [arguments...]
#
# --no-keyring starts the bus alone: nothing offers the Secret Service.
set -euo pipefail

if [ "${KEELWISE_PRIVATE_BUS_STAGE:-}" != inner ]; then
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/keelwise-secrets.XXXXXX")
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
        QTKEYCHAIN_BACKEND=libsecret KEELWISE_PRIVATE_BUS_STAGE=inner \
        dbus-run-session --config-file="$scratch/bus.conf" -- "$0" "$@"
    exit $?
fi

# Inside the private bus.
if [ "${1:-}" = --no-keyring ]; then
    shift
    exec "$@"
fi

keyring_log="$XDG_RUNTIME_DIR/gnome-keyring.log"
printf '%s' "keelwise-test-keyring" |
    gnome-keyring-daemon --foreground --unlock --components=secrets >"$keyring_log" 2>&1 &
keyring_pid=$!
stop_keyring() {
    kill "$keyring_pid" 2>/dev/null || true
    wait "$keyring_pid" 2>/dev/null || true
}
trap stop_keyring EXIT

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

status=0
"$@" || status=$?
exit "$status"
