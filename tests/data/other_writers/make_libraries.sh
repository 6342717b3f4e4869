#!/bin/bash
# Makes the libraries of other writers in this directory, for the round trip
# of the library tools: three with shapelib's dbfcreate and dbfadd (Debian
# package shapelib) and three with LibreOffice Calc (libreoffice-calc), the
# trailing 32 bytes of a record split 24/8, 16/16 and 8/24. The files are
# kept as made (their header dates are those of the day they were made), so
# the tests need neither program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Fields 1 to 30 of the library layout, the date as text (shapelib has no
# date type).
fields=(ID_SUB:N:3:0 ID_MAIN:N:4:0 LABEL:C:7 ALIAS:C:8 CHARGE:C:5 MATERIAL:C:8 CARRIER:C:1
        OBSERV:C:1 REFERENCE:C:50 ENTERED:C:8 STATUS:C:1 IDENT:C:40 SAMPLE:C:27 E_ACT:N:5:3
        E_CORR:N:6:3 SIGMA:C:9 SIGMA_2:C:9 MASS_EFF:C:9 ALLOY_X:N:4:2 T_RANGE:C:7 T_PEAK:N:5:1
        TAU_PEAK:C:9 RATING:C:1 RELATION:C:1 TECHNIQUE:C:1 METHOD:C:1 KIND:C:1 YEAR:N:4:0
        TREATMENT:N:4:0 NOTES:C:240)
# Three records, texts in code page 850 (shapelib stores the bytes given).
record1=(1 1 EL2 ET1 0/+ GaAs N 1 'Martin, Mitonneau, Mircea, "El. Lett." 13' 19960514 2
         'As antisite (AsGa)' 'LEC, n-type' 0.825 0.066 1.2E-13 '' 0.068 '' 300-400 381.9 2.0E-02
         1 1 2 3 7 1977 544 $'M\x81ller, Gr\x94\xE1e, K\x84fer')
record2=(2 1 EL3 '' '' GaAs N 1 'Lang, Logan' 19960514 1 'oxygen related' VPE 0.575 ''
         '<1.7E-13' '' 0.068 0.25 240-330 269.9 2.0E-02 2 2 2 3 8 1977 512 '')
record3=(3 10 Fe '' -/0 InP P 2 $'Stra\xE1e \xAE \xA4 \x91' '' 1 '' '' 0.2 -0.01 '*1E-14' '' ''
         '' '' '' '' '' '' '' '' '' 0 0 notes)

shapelib() {  # NAME NAME31 LENGTH31 NAME32 LENGTH32
  local specs=() f
  for f in "${fields[@]}"; do
    IFS=: read -r n t l d <<<"$f"
    if [ "$t" = N ]; then specs+=(-n "$n" "$l" "$d"); else specs+=(-s "$n" "$l"); fi
  done
  dbfcreate "$1" "${specs[@]}" -s "$2" "$3" -s "$4" "$5"
  dbfadd "$1.dbf" "${record1[@]}" antisite 19970106
  dbfadd "$1.dbf" "${record2[@]}" '' ''
  dbfadd "$1.dbf" "${record3[@]}" '' ''
  cp "$1.dbf" "$here/$1.DBF"
}
shapelib SHP2408 KEYWORDS 24 CHECKED 8
shapelib SHP1616 USER_A 16 USER_B 16
shapelib SHP0824 USER_A 8 USER_B 24

calc() {  # NAME SPEC31 SPEC32: a CSV whose first row names the fields, saved as dBASE
  local row="" f columns="" i=1
  csvcell() { local v=${1//\"/\"\"}; printf '"%s"' "$v"; }
  for f in "${fields[@]}"; do
    IFS=: read -r n t l d <<<"$f"
    if [ "$t" = N ]; then row+="$(csvcell "$n,N,$l,$d"),"; columns+="$i/1/"; else row+="$(csvcell "$n,C,$l"),"; columns+="$i/2/"; fi
    i=$((i + 1))
  done
  row+="$(csvcell "$2"),$(csvcell "$3")"
  columns+="31/2/32/2"
  {
    echo "$row"
    for r in record1 record2 record3; do
      local -n values=$r
      local line="" v
      for v in "${values[@]}" antisite ''; do line+="$(csvcell "$(printf '%s' "$v" | iconv -f cp850 -t utf-8)"),"; done
      echo "${line%,}"
    done
  } > "$1.csv"
  soffice --headless --infilter="Text - txt - csv (StarCalc):44,34,76,1,$columns" \
    --convert-to "dbf:dBase:IBMPC_850" "$1.csv" > /dev/null
  cp "$1.dbf" "$here/$1.DBF"
}
calc LO2408 KEYWORDS,C,24 CHECKED,D
calc LO1616 USER_A,C,16 USER_B,C,16
calc LO0824 STAMP,D USER_B,C,24
