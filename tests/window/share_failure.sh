#!/usr/bin/env bash
# A share whose route fails (the mail program exits 3, as xdg-email does
# with no mail client) must not look like a success: the window says it was
# not shared and takes the focus as a share sheet would, so the share panel
# hides; the message goes on a tap or after 3 s.
source "$(dirname "$0")/common.bash"

mkdir -p "$TW_TMP/bin"
printf '#!/bin/sh\necho "xdg-email: no method available for opening mailto:" >&2\nexit 3\n' >"$TW_TMP/bin/xdg-email"
chmod +x "$TW_TMP/bin/xdg-email"
export PATH="$TW_TMP/bin:$PATH"
cat >"$TW_TMP/share.tws" <<'SCRIPT'
network on
load MainMenu
wait 0.5
tap socialShare.shareClick
wait 1.5
expect active socialShare.shareImage false
expect active /ShareFailure true
expect text /ShareFailure/Card/Message "Not shared: the mail program failed"
dump
tap ShareFailureSheet.OnDismissClick
wait 0.3
dump
tap socialShare.shareClick
wait 1
expect active socialShare.shareImage false
expect active /ShareFailure true
# The menu's advert opens at 5 s and pauses the app: closed after its guard.
wait 2.4
tap HouseAdOverlay.OnCloseClick
wait 1.5
dump
SCRIPT
tw_start --size 480x800 --script "$TW_TMP/share.tws"
dumps() { grep -c '^{' "$TW_TMP/app.out" || true; }
for _ in $(seq 300); do [ "$(dumps)" -ge 3 ] && break; kill -0 "$TW_APP" 2>/dev/null || break; sleep 0.05; done
rc=0
tw_stop || rc=$?
grep -v '^[{ }"]' "$TW_TMP/app.out" | grep -v '^\s' || true
tw_expect "the script's expectations pass" test "$rc" -eq 0
sheet_in() { sed -n "${1}p" <(grep '^{' "$TW_TMP/app.out") | grep -c ShareFailureSheet || true; }
tw_expect "the message is up after the failure" test "$(sheet_in 1)" -ge 1
tw_expect "a tap takes it away" test "$(sheet_in 2)" -eq 0
tw_expect "and after 3 s it goes by itself" test "$(sheet_in 3)" -eq 0
tw_expect "the mail program's own chatter stays off the terminal" bash -c "! grep -q 'no method available' '$TW_TMP/app.err'"
tw_expect "one line of ours says the share failed" grep -q 'share: xdg-email exited with 3' "$TW_TMP/app.err"
tw_done
