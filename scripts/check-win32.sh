#!/usr/bin/env bash
# Checks the shipped 32-bit executable: PE32 GUI for Intel 80386, no MinGW DLLs needed, no debug
# sections (their information is in the .debug file beside it, named by the debug link), and its
# resources: version information (values and language), icon, manifest. Prints its size, which
# must stay at most 1 MiB.
set -uo pipefail
source "$(dirname "$0")/common.sh"
exe="${1:-$BUILD/win32/src/quelbrook.exe}"
fail=0
check() {  # description, command...
  local what="$1"; shift
  if "$@" >/dev/null 2>&1; then echo "  ok   $what"; else echo "  FAIL $what"; fail=1; fi
}

[ -f "$exe" ] || { echo "  FAIL $exe not built"; exit 1; }
info=$(file -b "$exe")
check "PE32 GUI Intel 80386 ($info)" grep -q '^PE32 executable (GUI) Intel 80386' <<<"$info"
dlls=$(i686-w64-mingw32-objdump -p "$exe" | awk '/DLL Name/ {print tolower($3)}')
check "no MinGW runtime DLLs" bash -c '! grep -qE "libstdc|libgcc|libwinpthread" <<<"$0"' "$dlls"
sections=$(i686-w64-mingw32-objdump -h "$exe" | awk '$1 ~ /^[0-9]+$/ {print $2}')
check "no debug sections" bash -c '! grep -q "^\.debug" <<<"$0"' "$sections"
# The link's text column (after the address and four groups of hex): the file name, then its zero end (shown as a dot) and the checksum.
link=$(i686-w64-mingw32-objdump -s -j .gnu_debuglink "$exe" 2>/dev/null |
  awk '/^ [0-9a-f]+ / {printf "%s", substr($0, length($1) + 40, 16)}')
check "debug link to $(basename "$exe").debug beside it" bash -c \
  '[[ "$0" == "$(basename "$1").debug."* ]] && i686-w64-mingw32-objdump -h "$1.debug" | grep -q " \.debug_info"' \
  "$link" "$exe"
size=$(stat -c %s "$exe")
echo "  size $size bytes ($exe)"
check "at most 1 MiB (1048576 bytes)" test "$size" -le 1048576
# The standard library's streams bring its whole locale machinery (money and time facets, narrow
# and wide) with them: about 700 kB. The product keeps clear of them; the tests may use them.
locale=$(i686-w64-mingw32-nm -C "$exe.debug" 2>/dev/null | grep -E 'money_put|time_put|basic_ios<' | awk '{print $NF}' | head -2)
check "no stream or locale machinery linked in${locale:+ (${locale//$'\n'/; })}" test -z "$locale"

rc=$(i686-w64-mingw32-windres -i "$exe" -O rc 2>/dev/null | grep -v '^  0x')
version=$(awk '/^1 VERSIONINFO/,/^END/' <<<"$rc")
expected=' FILEVERSION 2, 4, 1, 0
 PRODUCTVERSION 2, 4, 1, 0
 FILEFLAGSMASK 0x3f
 FILEOS 0x4
 FILETYPE 0x1
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "041904E3"
    BEGIN
      VALUE "CompanyName", "quelbrook.example"
      VALUE "FileDescription", ""
      VALUE "FileVersion", "2.4.1.0"
      VALUE "InternalName", "Quelbrook"
      VALUE "LegalCopyright", ""
      VALUE "LegalTrademarks", ""
      VALUE "OriginalFilename", ""
      VALUE "ProductName", "Quelbrook"
      VALUE "ProductVersion", "2.41"
      VALUE "Comments", ""
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x419, 1251
  END
END'
check "version information: strings, fixed info, translation" test "$(tail -n +2 <<<"$version")" = "$expected"
# Resource directory: type 0x10 (RT_VERSION), then its name and language entries.
ids=$(i686-w64-mingw32-objdump -p "$exe" | grep -A4 'Entry: ID: 0x000010,' | grep -o 'ID: 0x[0-9a-f]*' | tr '\n' ' ')
check "RT_VERSION, identifier 1, language 1049 ($ids)" test "$ids" = "ID: 0x000010 ID: 0x000001 ID: 0x000419 "
check "program icon" grep -q 'RT_GROUP_ICON' <<<"$rc"
check "manifest: common controls 6, DPI aware, UTF-8 code page" bash -c \
  'grep -q "Common-Controls" <<<"$0" && grep -q "dpiAware" <<<"$0" && grep -q "activeCodePage" <<<"$0"' "$rc"
exit $fail
