#!/usr/bin/env bash
# Produces every example run that README.md shows, with the program as it is
# now, and puts the results between the README's generation marks:
#
#   <!-- generated: NAME -->
#   ... written by section_NAME below ...
#   <!-- end of generated text -->
#
# Usage:
#   docs/readme-examples.sh VORNDIS           rewrite the generated parts of README.md
#   docs/readme-examples.sh --check VORNDIS   only compare; show the difference and
#                                             fail when the README no longer matches
# VORNDIS is the path of the vorndis executable to run (build/vorndis, say).
# Everything outside the marks is left as it is. Output files are shown with
# their CR LF line ends as plain line ends and their TABs expanded to the
# usual stops every eight columns, as an editor shows them.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
readme=$repo/README.md
demo_image=$repo/examples/DEMO.BIN

check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
if [ $# -ne 1 ]; then
  echo "usage: $0 [--check] PATH-OF-VORNDIS" >&2
  exit 2
fi
vorndis=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -x "$vorndis" ] || { echo "$0: $vorndis is not an executable" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

die() {
  echo "$0: $*" >&2
  exit 1
}

# The first N lines of standard input. Unlike head, it reads its input to the
# end: with pipefail, a writer that head leaves behind dies of SIGPIPE and
# fails the script whenever it had not finished writing in time.
first_lines() {
  awk -v n="$1" 'NR <= n'
}

# ---------------------------------------------------------------------------
# Running vorndis

# A command-line word as a POSIX shell needs it quoted: a word with a "'"
# (the 16' of a hexadecimal answer) in double quotes, one with a "\" or a
# blank in single quotes.
quote_word() {
  case $1 in
    *"'"*) printf '"%s"' "$1" ;;
    *'\'* | *' '* | *'$'*) printf "'%s'" "$1" ;;
    *) printf '%s' "$1" ;;
  esac
}

shown_command() {
  local word text=vorndis
  for word in "$@"; do
    text+=" $(quote_word "$word")"
  done
  printf '%s' "$text"
}

# Runs vorndis in a new empty directory that holds a copy of the example
# image, with no console input. Leaves the directory in $run_dir, the console
# text (CR LF shown as line ends) in $run_dir/console, the status in $status.
fresh_dir() {
  run_dir=$(mktemp -d "$scratch/run.XXXXXX")
}

run_in_dir() {
  status=0
  (cd "$run_dir" && "$vorndis" "$@" </dev/null >console.raw 2>&1) || status=$?
  tr -d '\r' <"$run_dir/console.raw" >"$run_dir/console"
  rm -f "$run_dir/console.raw"
}

run_demo() {
  fresh_dir
  cp "$demo_image" "$run_dir/DEMO.BIN"
  run_in_dir "$@"
}

# The file as an editor shows it: CR LF as line ends, TABs expanded.
shown_file() {
  [ -f "$run_dir/$1" ] || die "the run made no $1 (console: $(cat "$run_dir/console"))"
  tr -d '\r' <"$run_dir/$1" | expand
}

# A fenced block with the command as typed at a shell prompt and what the
# shell then shows. A run that does not end with status 0 is shown with the
# status printed after it, so that the block stays exactly what a shell shows.
console_block() {
  echo '```text'
  if [ "$status" -eq 0 ]; then
    echo "\$ $(shown_command "$@")"
    cat "$run_dir/console"
  else
    echo "\$ $(shown_command "$@"); echo \"exit status \$?\""
    cat "$run_dir/console"
    echo "exit status $status"
  fi
  echo '```'
}

# Lines FROM to TO (1-based, inclusive) of the file as shown, in a fenced
# block, with "..." where lines are left out before or after.
file_excerpt() {
  local file=$1 from=$2 to=$3 total
  total=$(shown_file "$file" | wc -l)
  [ "$to" -le "$total" ] || to=$total
  [ "$from" -ge 1 ] || from=1
  echo '```text'
  [ "$from" -eq 1 ] || echo '...'
  shown_file "$file" | sed -n "${from},${to}p"
  [ "$to" -eq "$total" ] || echo '...'
  echo '```'
}

# ---------------------------------------------------------------------------
# The three modes on the example image

section_one_pass_console() {
  run_demo DEMO/L "/C:16'1000,Y"
  console_block DEMO/L "/C:16'1000,Y"
}

section_one_pass_listing() {
  run_demo DEMO/L "/C:16'1000,Y"
  file_excerpt DEMO.LST 1 20
}

section_all_console() {
  run_demo DEMO "/C:16'1000,N,N"
  console_block DEMO "/C:16'1000,N,N"
}

# The header (8 lines) and the first instructions.
section_all_start() {
  run_demo DEMO "/C:16'1000,N,N"
  file_excerpt DEMO.ASM 1 30
}

# Instruction lines are never empty, so the first empty line after the header
# starts the definitions section; it runs to the end of the file.
section_all_end() {
  local first_empty
  run_demo DEMO "/C:16'1000,N,N"
  first_empty=$(shown_file DEMO.ASM | awk 'NR > 8 && $0 == "" && !found { found = NR } END { print found ? found : "" }')
  [ -n "$first_empty" ] || die "no definitions section in DEMO.ASM"
  file_excerpt DEMO.ASM "$first_empty" 100000
}

section_areas_console() {
  run_demo DEMO "/C:16'1000,N,Y"
  console_block DEMO "/C:16'1000,N,Y"
  if [ "$status" -eq 2 ] && grep -q '^FATAL: Area tree truncated$' "$run_dir/console"; then
    echo
    echo "*This version does not detect areas yet:* the run above ends with fatal"
    echo "error 2 right at the start of pass 2, and \`DEMO.ASM\` holds only its header."
    echo "The rest of this section describes what the mode writes once it is complete."
  fi
}

# Around the first data line of the output (its first string, else its first
# byte list or fill line), up to the end of the instruction and data lines;
# the whole file when it has no data line.
section_areas_data() {
  local at last
  run_demo DEMO "/C:16'1000,N,Y"
  at=$(shown_file DEMO.ASM | awk '
    NR <= 8 { next }
    /^ +\.ASCII / && !ascii { ascii = NR }
    /^ +\.(8|FILL\.8) / && !bytes { bytes = NR }
    END { print ascii ? ascii : bytes }')
  if [ -n "$at" ]; then
    last=$(shown_file DEMO.ASM | awk -v at="$at" 'NR > at && $0 == "" && !found { found = NR - 1 } END { print found ? found : "" }')
    [ -n "$last" ] && [ "$last" -le $((at + 12)) ] || last=$((at + 12))
    file_excerpt DEMO.ASM $((at - 6)) "$last"
  else
    file_excerpt DEMO.ASM 1 100000
  fi
}

# ---------------------------------------------------------------------------
# The command line

section_show_answers() {
  run_demo DEMO/D "/C:16'1000,Y"
  console_block DEMO/D "/C:16'1000,Y"
}

section_piped_answers() {
  fresh_dir
  cp "$demo_image" "$run_dir/DEMO.BIN"
  status=0
  (cd "$run_dir" && printf "16'1000\nY\n" | "$vorndis" DEMO >console.raw 2>&1) || status=$?
  [ "$status" -eq 0 ] || die "the run with answers from a pipe ended with status $status"
  tr -d '\r' <"$run_dir/console.raw" >"$run_dir/console"
  echo '```text'
  echo "\$ printf \"16'1000\\nY\\n\" | vorndis DEMO"
  cat "$run_dir/console"
  echo '```'
}

# One row of the names table: the image is put under IMAGE (a path relative
# to the run's directory), DIRECTORY (unless empty) is made too, vorndis runs
# with the WORDS and its questions answered by the empty end of input, and the
# row shows the files the run made.
name_row() {
  local image=$1 directory=$2 made
  shift 2
  fresh_dir
  mkdir -p "$run_dir/$(dirname "$image")"
  cp "$demo_image" "$run_dir/$image"
  [ -z "$directory" ] || mkdir -p "$run_dir/$directory"
  run_in_dir "$@"
  [ "$status" -eq 0 ] || die "$(shown_command "$@") ended with status $status"
  made=$(cd "$run_dir" && find . -type f ! -path "./$image" ! -name console | sed 's|^\./||' | sort |
    sed 's/.*/`&`/' | paste -sd, - | sed 's/,/, /g')
  echo "| \`$(shown_command "$@")\` | \`$image\` | $made |"
}

section_names() {
  echo '| Command | Image read | Output written |'
  echo '|---|---|---|'
  name_row demo.bin '' demo
  name_row Demo.Bin '' DEMO.COM
  name_row DEMO.BIN '' demo/l
  name_row DEMO.BIN '' DEMO OUT/O
  name_row DEMO.BIN '' DEMO OUT/L
  name_row DEMO.BIN '' DEMO OUT/O/L
  name_row DEMO.BIN '' DEMO OUT.TXT/O
  name_row DEMO.BIN '' DEMO /L
  name_row roms/mon.bin '' 'roms\mon'
  name_row roms/mon.bin out 'roms\mon' 'OUT\MON/L'
}

section_exit_statuses() {
  fresh_dir
  run_in_dir
  console_block
  echo
  run_demo NOSUCH
  console_block NOSUCH
  echo
  run_demo DEMO 'NODIR\DEMO/O' "/C:16'1000,Y"
  console_block DEMO 'NODIR\DEMO/O' "/C:16'1000,Y"
}

# ---------------------------------------------------------------------------
# Tables of instructions: each row is "6809 text|bytes". The bytes of a table
# are put one after the other into an image at 16'1000, which is disassembled
# in one pass and with "Disassemble all", both as listings; each listing line
# must hold exactly the bytes of its row, so a row whose bytes are not one
# whole instruction stops the script.

# The instruction lines of a listing, as "bytes TAB text": the bytes with a
# blank between them, the text with one blank for each TAB.
listing_lines() {
  tr -d '\r' <"$1" | awk -F'\t' '
    $1 ~ /^[0-9A-F][0-9A-F][0-9A-F][0-9A-F]$/ {
      text = ""
      for (i = 3; i <= NF; i++) if ($i != "") text = text (text == "" ? "" : " ") $i
      bytes = $2
      gsub(/../, "& ", bytes)
      sub(/ $/, "", bytes)
      print bytes "\t" text
    }'
}

table_image() {
  local rows=$1 hex byte
  : >"$run_dir/T.BIN"
  while IFS='|' read -r _ hex; do
    for byte in $hex; do
      printf "\\x$byte" >>"$run_dir/T.BIN"
    done
  done <"$rows"
}

markdown_cell() {
  printf '`%s`' "${1//|/\\|}"
}

# Arguments: the file of rows, then the columns: "both" for the text of each
# mode, "one" for the one-pass text only, "mnemonic" for the one-pass mnemonic
# and condition only, "described" for the one-pass text after a column that
# describes the bytes in words rather than as a 6809 instruction.
instruction_table() {
  local rows=$1 columns=$2 source hex bytes one all
  fresh_dir
  table_image "$rows"
  run_in_dir T ONE/L "/C:16'1000,Y"
  [ "$status" -eq 0 ] || die "one-pass run of a table ended with status $status"
  run_in_dir T ALL/L "/C:16'1000,N,N"
  [ "$status" -eq 0 ] || die "\"Disassemble all\" run of a table ended with status $status"
  listing_lines "$run_dir/ONE.LST" >"$run_dir/one"
  listing_lines "$run_dir/ALL.LST" >"$run_dir/all"
  [ "$(wc -l <"$run_dir/one")" -eq "$(wc -l <"$rows")" ] || die "$(basename "$rows"): lines and rows differ"
  case $columns in
    both) printf '%s\n' '| 6809 | Bytes | One pass | "Disassemble all" |' '|---|---|---|---|' ;;
    described) printf '%s\n' '| Bytes | What they are | VORN |' '|---|---|---|' ;;
    *) printf '%s\n' '| 6809 | Bytes | VORN |' '|---|---|---|' ;;
  esac
  while IFS='|' read -r source hex <&3 && IFS=$'\t' read -r bytes one <&4 && IFS=$'\t' read -r _ all <&5; do
    [ "$bytes" = "$hex" ] || die "row '$source': the listing line holds $bytes, the row $hex"
    case $columns in
      both) echo "| $(markdown_cell "$source") | $bytes | $(markdown_cell "$one") | $(markdown_cell "$all") |" ;;
      one) echo "| $(markdown_cell "$source") | $bytes | $(markdown_cell "$one") |" ;;
      mnemonic) echo "| $(markdown_cell "$source") | $bytes | $(markdown_cell "${one%% *}") |" ;;
      described) echo "| $bytes | $source | $(markdown_cell "$one") |" ;;
      *) die "no such columns: $columns" ;;
    esac
  done 3<"$rows" 4<"$run_dir/one" 5<"$run_dir/all"
}

rows() {
  local file=$scratch/rows.$1
  cat >"$file"
  echo "$file"
}

section_vorn_loads() {
  instruction_table "$(rows loads <<'EOF'
LDA #$41|86 41
LDB <$40|D6 40
LDA $C000|B6 C0 00
STA $C001|B7 C0 01
LDD #$1234|CC 12 34
STD <$50|DD 50
LDX #$2000|8E 20 00
STX $2100|BF 21 00
LDY #$3000|10 8E 30 00
LDU #$0400|CE 04 00
LDS #$1F00|10 CE 1F 00
STS $0200|10 FF 02 00
LEAX 1,X|30 01
LEAS -1,S|32 7F
TFR X,Y|1F 12
TFR A,DP|1F 8B
EXG A,B|1E 89
EXG D,X|1E 01
EOF
)" both
}

section_vorn_modes() {
  instruction_table "$(rows modes <<'EOF'
LDA <$40|96 40
LDA $C000|B6 C0 00
LDA [$C000]|A6 9F C0 00
LDA ,X|A6 84
LDA 5,X|A6 05
LDA -3,Y|A6 3D
LDA 100,U|A6 C8 64
LDA -100,S|A6 E8 9C
LDA 1000,X|A6 89 03 E8
LDA B,X|A6 85
LDA A,Y|A6 A6
LDA D,U|A6 CB
LDA ,X+|A6 80
LDA ,Y++|A6 A1
LDA ,-U|A6 C2
LDA ,--S|A6 E3
LDA [,X]|A6 94
LDA [5,Y]|A6 B8 05
LDA [1000,X]|A6 99 03 E8
LDA [D,X]|A6 9B
LDA [,X++]|A6 91
LDA *+19,PCR|A6 8C 10
LEAX *+$1004,PCR|30 8D 10 00
LDA [*+19,PCR]|A6 9C 10
EOF
)" both
}

section_vorn_arithmetic() {
  instruction_table "$(rows arithmetic <<'EOF'
ADDA #1|8B 01
ADCB #1|C9 01
SUBB <$41|D0 41
SBCA #1|82 01
ADDD #$100|C3 01 00
SUBD #$100|83 01 00
CMPA #'A'|81 41
CMPB ,X|E1 84
CMPX #$2000|8C 20 00
CMPD #$100|10 83 01 00
CMPU #$400|11 83 04 00
ANDA #$0F|84 0F
ORB #$80|CA 80
EORA ,X|A8 84
BITA #$01|85 01
TSTA|4D
TST $C000|7D C0 00
CLRB|5F
CLR ,X|6F 84
NEGA|40
COMB|53
INCA|4C
DECB|5A
INC <$40|0C 40
LSRA|44
ASRB|57
ASLA|48
RORA|46
ROLB|59
MUL|3D
SEX|1D
ABX|3A
DAA|19
EOF
)" one
}

section_vorn_branches() {
  instruction_table "$(rows branches <<'EOF'
BRA *+8|20 06
BEQ *-4|27 FA
LBRA *+$100|16 00 FD
LBNE *+$200|10 26 01 FC
BSR *+$10|8D 0E
LBSR *+$300|17 02 FD
JMP $E000|7E E0 00
JMP ,X|6E 84
JMP [$FFFE]|6E 9F FF FE
JSR $E100|BD E1 00
JSR <$80|9D 80
JSR [A,X]|AD 96
RTS|39
RTI|3B
SWI|3F
SWI2|10 3F
SWI3|11 3F
CWAI #$EF|3C EF
SYNC|13
NOP|12
EOF
)" both
}

# Every short branch to the next instruction: the condition names.
section_vorn_conditions() {
  instruction_table "$(rows conditions <<'EOF'
BRA *+2|20 00
BRN *+2|21 00
BHI *+2|22 00
BLS *+2|23 00
BCC (BHS) *+2|24 00
BCS (BLO) *+2|25 00
BNE *+2|26 00
BEQ *+2|27 00
BVC *+2|28 00
BVS *+2|29 00
BPL *+2|2A 00
BMI *+2|2B 00
BGE *+2|2C 00
BLT *+2|2D 00
BGT *+2|2E 00
BLE *+2|2F 00
EOF
)" mnemonic
}

section_vorn_stacks() {
  instruction_table "$(rows stacks <<'EOF'
PSHS A,B,X|34 16
PULS A,B,X,PC|35 96
PSHS CC,DP|34 09
PSHU Y,S|36 60
PULU A,B|37 06
EOF
)" one
}

section_vorn_flags() {
  instruction_table "$(rows flags <<'EOF'
ORCC #$01|1A 01
ANDCC #$FE|1C FE
ORCC #$10|1A 10
ANDCC #$EF|1C EF
ORCC #$50|1A 50
ANDCC #$AF|1C AF
ORCC #$03|1A 03
ANDCC #$00|1C 00
EOF
)" one
}

section_undefined() {
  instruction_table "$(rows undefined <<'EOF'
no 6809 instruction|01
no 6809 instruction; a printable byte gets a comment|41
no 6809 instruction (it would be STA immediate)|87
prefix 10 and a byte that its page does not define|10 20
`LDA` with the undefined post-byte 87|A6 87
`LDA` with the post-byte BF, which has no 6809 form|A6 BF
`TFR X,?`, where register code 6 names no register|1F 16
EOF
)" described
}

# ---------------------------------------------------------------------------
# vorn, the front end, found beside vorndis

vorn=$(dirname "$vorndis")/vorn

# Runs vorn in a new directory holding the example as demo.rom and as the
# Intel HEX file demo.hex; standard output in $run_dir/out, standard error
# in $run_dir/err, the status in $status.
run_vorn() {
  fresh_dir
  cp "$demo_image" "$run_dir/demo.rom"
  cp "$repo/examples/DEMO.HEX" "$run_dir/demo.hex"
  cp "$repo/examples/DEMO.hints" "$run_dir/demo.hints"
  status=0
  (cd "$run_dir" && "$vorn" "$@" </dev/null >out 2>err) || status=$?
}

# The command as typed, with "| head -n LINES" when LINES is not 0, and what
# the shell shows: standard error first (it is not buffered), then the
# output, then the status when it is not 0.
vorn_block() {
  local lines=$1 text=vorn word
  shift
  for word in "$@"; do
    text+=" $(quote_word "$word")"
  done
  echo '```text'
  if [ "$lines" -ne 0 ]; then
    echo "\$ $text | head -n $lines"
    expand <"$run_dir/out" | first_lines "$lines"
  elif [ "$status" -ne 0 ]; then
    echo "\$ $text; echo \"exit status \$?\""
    cat "$run_dir/err"
    expand <"$run_dir/out"
    echo "exit status $status"
  else
    echo "\$ $text"
    cat "$run_dir/err"
    expand <"$run_dir/out"
  fi
  echo '```'
}

vorn_section() {
  local lines=$1
  shift
  run_vorn "$@"
  vorn_block "$lines" "$@"
}

section_vorn_dis_plain() { vorn_section 16 dis -a 0x1000 demo.rom; }
section_vorn_dis_listing() { vorn_section 12 dis -m areas -l -a '$1000' demo.rom; }
section_vorn_dis_records() { vorn_section 9 dis demo.hex; }
section_vorn_dis_range() { vorn_section 0 dis -m one-pass --range 0x1000-0x1009 demo.hex; }
section_vorn_dis_bad_address() { vorn_section 0 dis -a E000 demo.rom; }
section_vorn_dis_missing() { vorn_section 0 dis -a 0x1000 monitor.rom; }
section_vorn_dis_help() { vorn_section 0 dis --help; }

section_vorn_hints() { vorn_section 26 dis -a 0x1000 --hints demo.hints demo.rom; }

section_vorn_xref() {
  run_vorn dis --xref -a 0x1000 demo.rom
  echo '```text'
  echo "\$ vorn dis --xref -a 0x1000 demo.rom | grep -E '^[A-Z]_[0-9A-F]+(:|\s=)' | head -n 14"
  grep -E '^[A-Z]_[0-9A-F]+(:|\s=)' "$run_dir/out" | first_lines 14 | expand
  echo '```'
}

# The same run in both notations, from the .LOC (ORG) line on, side by side.
section_vorn_motorola_side_by_side() {
  local vorn_text
  run_vorn dis -a 0x1000 demo.rom
  vorn_text=$(sed -n '/\.LOC/,$p' "$run_dir/out" | head -n 24 | expand)
  run_vorn dis --syntax motorola -a 0x1000 demo.rom
  printf '%s\n' "$vorn_text" >"$run_dir/vorn.txt"
  sed -n '/ORG/,$p' "$run_dir/out" | head -n 24 | expand >"$run_dir/motorola.txt"
  echo '```text'
  echo "\$ vorn dis -a 0x1000 demo.rom            vorn dis --syntax motorola -a 0x1000 demo.rom"
  pr -m -t -w 84 "$run_dir/vorn.txt" "$run_dir/motorola.txt" | expand | sed 's/ *$//'
  echo '```'
}

# The Motorola text assembled again: every byte comes back.
section_vorn_motorola_round_trip() {
  run_vorn dis --syntax motorola -m all -a 0x1000 -o demo.s demo.rom
  [ "$status" -eq 0 ] || die "vorn dis --syntax motorola: $(cat "$run_dir/err")"
  echo '```text'
  echo "\$ vorn dis --syntax motorola -m all -a 0x1000 -o demo.s demo.rom"
  echo "\$ vorn asm -o again.bin demo.s"
  (cd "$run_dir" && "$vorn" asm -o again.bin demo.s 2>&1) || die "vorn asm failed"
  echo "\$ cmp demo.rom again.bin && echo same"
  (cd "$run_dir" && cmp demo.rom again.bin && echo same) || true
  echo '```'
}

# Disassemble, change one instruction, assemble, compare.
section_vorn_rebuild() {
  run_vorn dis -a 0x1000 -o demo.asm demo.rom
  [ "$status" -eq 0 ] || die "vorn dis for the rebuild: $(cat "$run_dir/err")"
  local edit="s/MOVE\t#16'8,B/MOVE\t#10'9,B/"
  echo '```text'
  echo "\$ vorn dis -a 0x1000 -o demo.asm demo.rom"
  echo "\$ sed -i \"$edit\" demo.asm"
  (cd "$run_dir" && sed -i "$edit" demo.asm)
  echo "\$ vorn asm -o new.bin demo.asm"
  (cd "$run_dir" && "$vorn" asm -o new.bin demo.asm 2>&1) || die "vorn asm failed"
  echo "\$ cmp -l demo.rom new.bin"
  (cd "$run_dir" && cmp -l demo.rom new.bin) || true
  echo '```'
}

section_vorn_asm_error() {
  fresh_dir
  printf '\t.LOC\t16'"'"'1000\n\tMOVE\t#16'"'"'41,A\n\tMOVE\tA,16^PORT\n' >"$run_dir/bad.asm"
  status=0
  (cd "$run_dir" && "$vorn" asm bad.asm </dev/null >out 2>err) || status=$?
  vorn_block 0 asm bad.asm
}

# The flow mode on a small ROM at FF00: a reset routine that calls through
# a pointer table, an interrupt routine, and the vectors.
make_flow_rom() {
  {
    printf '\x8e\xff\x20\xad\x9f\xff\x20\x20\xf7\x3b'   # FF00: LDX #FF20; JSR [FF20]; BRA FF00; RTI
    head -c 22 /dev/zero | tr '\0' '\377'
    printf '\xff\x30\xff\xff'                            # FF20: a pointer to FF30
    head -c 12 /dev/zero | tr '\0' '\377'
    printf '\x4f\x39'                                     # FF30: CLRA; RTS
    head -c $((0xF2 - 0x32)) /dev/zero | tr '\0' '\377'
    printf '\xff\x09\xff\x09\xff\x09\xff\x09\xff\x09\xff\x09\xff\x00'
  } >"$run_dir/rom.bin"
}

section_vorn_flow_vectors() {
  fresh_dir
  make_flow_rom
  status=0
  (cd "$run_dir" && "$vorn" dis -a 0xFF00 rom.bin </dev/null >out 2>err) || status=$?
  [ "$status" -eq 0 ] || die "vorn dis on the flow ROM: $(cat "$run_dir/err")"
  echo '```text'
  echo "\$ vorn dis -a 0xFF00 rom.bin | grep -v FILL"
  grep -v FILL "$run_dir/out" | expand
  echo '```'
}

# ---------------------------------------------------------------------------
# The README: each generated part replaced by what its section writes now.

generate_readme() {
  local line name in_part=false
  while IFS= read -r line || [ -n "$line" ]; do
    if [[ $line =~ ^'<!-- generated: '([a-z-]+)' -->'$ ]]; then
      "$in_part" && die "README.md: a generated part begins inside another: $line"
      name=section_${BASH_REMATCH[1]//-/_}
      declare -F "$name" >/dev/null || die "README.md: no section named ${BASH_REMATCH[1]}"
      echo "$line"
      "$name"
      in_part=true
    elif [ "$line" = '<!-- end of generated text -->' ]; then
      "$in_part" || die "README.md: an end mark without its beginning"
      echo "$line"
      in_part=false
    elif ! "$in_part"; then
      echo "$line"
    fi
  done <"$readme"
  "$in_part" && die "README.md: the last generated part has no end mark"
  return 0
}

generate_readme >"$scratch/README.md"
if "$check"; then
  if ! diff -u "$readme" "$scratch/README.md"; then
    echo >&2
    echo "README.md does not show what vorndis writes now (the lines marked + are the program's)." >&2
    echo "When the change is intended, run docs/readme-examples.sh PATH-OF-VORNDIS and commit README.md." >&2
    exit 1
  fi
  echo "README.md shows what vorndis writes."
else
  cp "$scratch/README.md" "$readme"
  echo "README.md: generated parts rewritten."
fi
