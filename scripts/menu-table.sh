#!/usr/bin/env bash
# Prints the table from each menu entry that opens a screen to its function
# code, class, the class it derives from, source files, help document, tests and benchmark line, read
# from the sources as they stand: the menus (core/menu_table.cpp and the
# main window's own e-mail and help entries), the screen registrations
# (RegisterScreen in */register_*.cpp and the shared screens), the headers
# that declare the classes, HELP/, tests/ and bench/screen_defaults.inc.
# Run it after screens are added or renamed:
#   scripts/menu-table.sh            the table on the standard output
#   scripts/menu-table.sh --write    the table put in docs/developers.md, in
#                                    place of the one between its markers
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--write" ]; then
  table=$(mktemp)
  trap 'rm -f "$table"' EXIT
  "$0" >"$table"
  page=docs/developers.md
  grep -q '^<!-- menu table: written by scripts/menu-table.sh -->$' "$page" || { echo "no menu table markers in $page" >&2; exit 1; }
  awk -v table="$table" '
    /^<!-- menu table: written by scripts\/menu-table.sh -->$/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
    /^<!-- end of menu table -->$/ { skip = 0 }
    !skip { print }' "$page" >"$page.new"
  mv "$page.new" "$page"
  echo "menu table written in $page"
  exit 0
fi

screen_dirs=(sales_orders invoicing budget email utilities shared_screens core)

# "number|caption|key" per screen entry, in menu order: the numbered menus,
# then the entries the main window adds itself.
menu_entries() {
  sed -n 's/.*u8s("\([0-9.]*[0-9]\)-\.\{0,1\} *\([^"]*\)"), QStringLiteral("\([^"]*\)"), QStringLiteral("\([^"]*\)"), MenuKind::Screen.*/\1|\2|\4|\3/p' \
    core/menu_table.cpp |
    awk -F'|' '{ key = $3 != "" ? $3 : $4; gsub(/\\\\/, "\\", $2); print $1 "|" $2 "|" key }'
  # The main window's own menus, named by their captions.
  sed -n 's/.*addEntry(\([A-Za-z_]*\), {1, u("\([^"]*\)"), u("\([^"]*\)"), {}, MenuKind::Screen}).*/\1|\2|\3/p' core/main_window.cpp |
    awk -F'|' '{ m = $1 == "eml" ? "EMail" : $1 == "help" ? "?" : $1 == "windowMenu_" ? "Janela" : $1; print m "|" $2 "|" $3 }'
}

# The class a key is registered with.
class_of() {
  grep -rhoE "RegisterScreen\(QStringLiteral\(\"$1\"\), \[\] \{ return new [A-Za-z_]+" --include='*.cpp' "${screen_dirs[@]}" |
    sed 's/.*return new //' | head -1
}

# The header that declares a class, and the sources that define its members.
header_of() {
  grep -rlE "^class $1( final)? *(:|\{)" --include='*.h' "${screen_dirs[@]}" query | head -1
}
# The class it derives from (the first base named in its header).
base_of() {
  [ -n "$2" ] || return 0
  sed -nE "s/^class $1( final)? *: *(public|protected|private)? *([A-Za-z_:]+).*/\3/p" "$2" | head -1
}
sources_of() {
  grep -rlE "(^|[^A-Za-z_])$1::" --include='*.cpp' "${screen_dirs[@]}" query | sort | tr '\n' ' '
}

# Tests that name the class or its header, but the ones that run every
# screen (named once below the table).
tests_of() {
  local cls=$1 header=$2
  grep -lE "(^|[^A-Za-z_])$cls([^A-Za-z_]|$)${header:+|\"$(basename "$header")\"}" tests/*.cpp tests/*.h 2>/dev/null |
    grep -vE '(tst_db_(screen_references|window_sizes|report_alignment|help_documents|programs|bench_screen)\.cpp|/(testsupport|screen_fixture)\.(h|cpp))$' |
    sed 's|tests/||; s|\.cpp$||' | sort -u | tr '\n' ' '
}

echo "| menu | function code | caption | class | base class | source files | help | tests | benchmark |"
echo "|---|---|---|---|---|---|---|---|---|"
menu_entries | while IFS='|' read -r number caption key; do
  cls=$(class_of "$key")
  header="" sources="" tests="" base=""
  if [ -n "$cls" ]; then
    header=$(header_of "$cls")
    base=$(base_of "$cls" "$header")
    sources=$(sources_of "$cls")
    tests=$(tests_of "$cls" "$header")
  fi
  files=$(echo "$header $sources" | tr ' ' '\n' | grep -v '^$' | awk '!seen[$0]++' | sed 's/.*/`&`/' | tr '\n' ' ')
  help="-"
  [ -f "HELP/$key.TXT" ] && help="\`HELP/$key.TXT\`"
  bench="-"
  grep -q "^ *{\"$key\"," bench/screen_defaults.inc && bench="\`$key\`"
  code=$key
  [[ $key =~ ^[0-9]+$ ]] || code="- (key \`$key\`)"
  printf '| %s | %s | %s | %s | %s | %s| %s | %s| %s |\n' "$number" "$code" "$caption" "${cls:+\`$cls\`}" \
    "${base:+\`$base\`}" "$files" "$help" \
    "$(echo "$tests" | sed 's/[^ ][^ ]*/`&`/g')" "$bench"
done
