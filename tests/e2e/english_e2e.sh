#!/usr/bin/env bash
# The real program under openbox, once with an English desktop
# (LANG=en_US.UTF-8, LANGUAGE=en) and once with the locale C (no LANGUAGE),
# read as a screen reader reads it (AT-SPI): in English the window's caption,
# buttons, page tabs, labels and tooltips are the English of the
# translations and no German text of the window is left; in German they are
# the texts of the code. The same edit in both (an event ID typed into its
# field on the connection page, the save button pressed, each found by its
# caption) writes byte for byte the same settings file.
#
# Arguments: the program and the English translations (.ts).
set -euo pipefail
source "$(dirname "$0")/common.sh"
exe=$1
ts=$2
prepare_work "$exe"
settings=$'[Optionen]\r\nAnzahlZeilen=8\r\nZQVANummer=12\r\n[Fremd]\r\nX = 1\r\n'

start_display
start_wm
watch_settings_reads

start_accessibility

# The program's tree once it shows its window with its four pages.
tree_ready() {
  accessible dump >"$work/tree" 2>/dev/null && [ "$(awk -F'\t' '$2 == 37' "$work/tree" | wc -l)" -eq 4 ]
}
# The names of the objects of role $2 in tree $1, one a line.
names() { awk -F'\t' -v role="$2" '$2 == role { print $3 }' "$1"; }
expect_names() {
  local tree=$1 role=$2 expected=$3 got
  got=$(names "$tree" "$role" | grep -x -F -f <(printf '%s\n' "$expected") || true)
  [ "$got" = "$expected" ] || { echo "FAIL: $tree: expected role $role named"; echo "$expected"; echo "got"; echo "$got"; exit 1; }
}
field_holds() { [ "$(accessible text 61 "$1" 2>/dev/null)" = "$2" ]; }
click() {
  local x y
  read -r x y < <(accessible centre "$1" "$2")
  xdotool mousemove "$x" "$y" click 1
}

# run TAG PAGE FIELD SAVE LANGUAGE-VARIABLES...: starts the program with only
# the given language variables, keeps its tree as $work/TAG.tree, types an
# event ID into FIELD on PAGE and presses SAVE; the file it saves is
# kept as $work/TAG.ini.
run() {
  local tag=$1 page=$2 field=$3 save=$4 status
  shift 4
  printf '%s' "$settings" >"$work/DAZovozoved.ini"
  mark_settings_reads
  env $(compgen -e | grep -E '^(LANG|LANGUAGE|LC_.*)$' | sed 's/^/-u /') "$@" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$work/VADaroradarAdadad" >"$work/$tag.log" 2>&1 &
  app=$!
  find_window
  wait_loaded
  # Positions on the screen are right once the window manager has framed
  # the window and handled its moves.
  wait_framed
  wait_for 60 tree_ready || { echo "FAIL: $tag: the window is not on the accessibility bus"; cat "$work/$tag.log"; exit 1; }
  mv "$work/tree" "$work/$tag.tree"

  xdotool windowactivate --sync "$win" 2>/dev/null || true
  click 37 "$page"
  wait_for 20 accessible centre 61 "$field" >/dev/null 2>&1 || { echo "FAIL: $tag: no field '$field' on '$page'"; exit 1; }
  click 61 "$field"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 50 4711
  wait_for 20 field_holds "$field" 4711 || { echo "FAIL: $tag: '$field' holds '$(accessible text 61 "$field")'"; exit 1; }
  click 43 "$save"
  wait_closed "$app"
  wait "$app" && status=0 || status=$?
  [ "$status" -eq 0 ] || { echo "FAIL: $tag: exit status $status"; cat "$work/$tag.log"; exit 1; }
  cp "$work/DAZovozoved.ini" "$work/$tag.ini"
}

run english Connection 'Event ID' 'save + close' LANG=en_US.UTF-8 LANGUAGE=en
run german Verbindung 'Veranstaltungs ID' 'speichern + schliessen' LANG=C

expect_names "$work/english.tree" 37 $'Connection\nAppearance\nHeading\nStart number info'
expect_names "$work/english.tree" 43 $'save + close\nPreview\nLayout\nUndo\nRedo'
expect_names "$work/german.tree" 37 $'Verbindung\nDarstellung\nÜberschrift\nStartnummern Info'
expect_names "$work/german.tree" 43 $'speichern + schliessen\nVorschau\nLayout\nRückgängig\nWiederholen'
accessible compare "$work/german.tree" "$work/english.tree" "$ts" ||
  { echo "FAIL: the English window is not the German one translated"; exit 1; }

grep -q -a -F $'ZQVANummer=4711\r' "$work/english.ini" || { echo "FAIL: the edit was not saved"; cat -A "$work/english.ini"; exit 1; }
cmp "$work/english.ini" "$work/german.ini" || { echo "FAIL: the two saves differ"; diff <(cat -A "$work/german.ini") <(cat -A "$work/english.ini"); exit 1; }
echo "e2e english: 1 passed, 0 failed"
