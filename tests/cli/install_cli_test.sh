#!/usr/bin/env bash
# Installs the build into a fresh prefix: the command line lands beside the
# editor with its manual pages (German the default, English for English
# locales), the pages render without warnings, and the installed command
# line works on the settings file beside itself, wherever it is started
# from, without a display, in the desktop's language.
set -euo pipefail
cmake=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/Ziel mit Leerzeichen"
fail=0
check() { echo "FAIL: $*"; fail=1; }

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
cli="$prefix/bin/VADaroradarAdadad-cli"
page="$prefix/share/man/man1/VADaroradarAdadad-cli.1"
english_page="$prefix/share/man/en/man1/VADaroradarAdadad-cli.1"
[[ -f "$cli" && -x "$cli" ]] || check "no executable command line at $cli"
[[ -x "$prefix/bin/VADaroradarAdadad" ]] || check "the editor is not beside the command line"
[ -f "$page" ] || check "no manual page at $page"
[ -f "$english_page" ] || check "no English manual page at $english_page"
((fail == 0)) || { find "$prefix"; exit 1; }

for p in "$page" "$english_page"; do
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -K utf8 "$p" 2>&1) || check "groff failed on $p"
  [ -z "$warnings" ] || check "manual page warnings in $p: $warnings"
  grep -q 'import-layout' "$p" || check "manual page $p does not tell of import-layout"
done
grep -q '^\.SH BESCHREIBUNG' "$page" || check "the default manual page is not the German one"
grep -q '^\.SH DESCRIPTION' "$english_page" || check "the English manual page is not English"
# man takes the English page for an English locale, the German one otherwise.
if command -v man >/dev/null; then
  for locale in en_GB.UTF-8 en_US.UTF-8; do
    [ "$(MANPATH="$prefix/share/man" man -L "$locale" -w VADaroradarAdadad-cli)" = "$english_page" ] ||
      check "man does not find the English page for $locale"
  done
  for locale in C de_DE.UTF-8; do
    [ "$(MANPATH="$prefix/share/man" man -L "$locale" -w VADaroradarAdadad-cli)" = "$page" ] ||
      check "man does not find the German page for $locale"
  done
fi

cd "$work"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
"$cli" set ZQHost=192.0.2.10 AnzahlZeilen='$1F' || check "set failed"
[ -f "$prefix/bin/DAZovozoved.ini" ] || check "set did not write beside the installed programs"
[ ! -e "$work/DAZovozoved.ini" ] || check "set wrote into the working directory"
[ "$("$cli" get ZQHost)" = 192.0.2.10 ] || check "get does not read what set wrote"
[ "$("$cli" get AnzahlZeilen)" = 31 ] || check "set did not store the number as the editor does"
# The English texts are in the program itself, wherever it was installed.
english=$(env -u LC_ALL -u LC_MESSAGES LANGUAGE=en LANG=en_US.UTF-8 "$cli" get Gibtsnicht 2>&1) &&
  check "get of an unknown key did not fail"
[[ "$english" == "Unknown key "* ]] || check "the installed command line does not speak English: $english"
german=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C "$cli" get Gibtsnicht 2>&1) &&
  check "get of an unknown key did not fail"
[[ "$german" == "Unbekannter Schlüssel "* ]] || check "the installed command line does not speak German: $german"
exit $fail
