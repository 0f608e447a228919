#!/usr/bin/env bash
# After a flag the players leave through Restart, Review or Menu, and the
# advert shown as they go stands above the next screen: its close button is
# hit by a real click, the next screen then answers taps and keys, and the
# review's Export CSV writes its file. (The advert used to be built under
# the next screen, which left the app paused for good.) The review's Back
# returns to the flag panel, whose Menu then leaves with no second advert.
source "$(dirname "$0")/common.bash"
command -v sqlite3 >/dev/null || { echo "skipped: sqlite3 is missing"; exit 77; }
flag_game() {  # plays a 2 s game to White's flag, then taps the flag panel's EXIT
  cat <<TWS
network on
pref set string timeControl "2"
load GamePlayTournament
wait 0.5
tap tournamentmanager.OnPlayer2Click
wait 2.5
expect field tournamentmanager.flag 1
tap tournamentmanager.$1
wait 1
TWS
}
export_dir="$TW_TMP/exports"
mkdir -p "$export_dir"
export XDG_DOCUMENTS_DIR="$export_dir"
for exit in OnFlagRestartClick OnFlagReviewClick OnFlagMenuClick; do
  script="$TW_TMP/$exit.tws"
  flag_game "$exit" >"$script"
  # The advert's own close button, hit by the pointer: under the next screen
  # the click would land on that screen instead and the advert would stay.
  cat >>"$script" <<'TWS'
expect active HouseAdOverlay.closeButton true
tap HouseAdOverlay.OnCloseClick
wait 0.5
TWS
  case $exit in
    OnFlagRestartClick) cat >>"$script" <<'TWS'
expect screen GamePlayTournament
tap tournamentmanager.OnPlayer2Click
wait 0.3
expect field tournamentmanager.turn 1
TWS
    ;;
    OnFlagReviewClick) cat >>"$script" <<'TWS'
expect screen GameReview
tap reviewmanager.OnExportCsvClick
wait 0.3
tap reviewmanager.OnBackClick
wait 0.5
expect screen GamePlayTournament
expect active tournamentmanager.flagPanel1 true
tap tournamentmanager.OnFlagMenuClick
wait 0.5
expect screen MainMenu
TWS
    ;;
    OnFlagMenuClick) cat >>"$script" <<'TWS'
expect screen MainMenu
tap manager_mainMenu.OnReadyClick
wait 0.5
expect screen GamePlaySameTime
TWS
    ;;
  esac
  tw_start --games "$TW_TMP/games.db" --script "$script"
  # The script ends by itself; the app quits after its last line.
  for _ in $(seq 300); do kill -0 "$TW_APP" 2>/dev/null || break; grep -q 'passed' "$TW_TMP/app.out" && break; sleep 0.05; done
  rc=0
  tw_stop 2>/dev/null || rc=$?
  grep -v "^[{ }\"]" "$TW_TMP/app.out" | head -5 || true
  tw_expect "after $exit the advert closes and the next screen answers (exit $rc)" test "$rc" -eq 0
done
csv=$(ls "$export_dir"/tockwise-game-*.csv 2>/dev/null | head -1 || true)
tw_expect "Export CSV wrote the reviewed game (${csv:-nothing})" test -s "${csv:-/nonexistent}"
tw_done
