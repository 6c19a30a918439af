#!/usr/bin/env bash
# Calls quorvel-cli's and quorvel-editor's bash completions as bash would, word by word, in a folder of track files and
# others, and checks what it offers.
# usage: completion_test.sh CLI_COMPLETION_FILE EDITOR_COMPLETION_FILE
set -euo pipefail
completion=$(realpath "$1")
editor_completion=$(realpath "$2")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
mkdir sub old.dat
touch A.DAT b.dat C.Dat notes.txt DAT 'two words.DAT'

# shellcheck source=/dev/null
source "$completion"
[ "$(complete -p quorvel-cli)" = "complete -o filenames -F _quorvel_cli quorvel-cli" ]

failures=0
# expect "WORD..." "OFFERED..." — the words typed so far, the last one being completed, and what
# the completion of the program named by the first word offers.
expect() {
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  "_${COMP_WORDS[0]//-/_}"
  local offered
  offered=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd '|')
  if [ "$offered" != "$2" ]; then
    echo "after '$1': offered '$offered', expected '$2'"
    failures=$((failures + 1))
  fi
}

tracks='A.DAT|C.Dat|b.dat|old.dat|sub|two words.DAT'
expect "quorvel-cli " '--help|--version|check|list|recover|rename|set'
expect "quorvel-cli s" 'set'
expect "quorvel-cli list -" '--|--json'
expect "quorvel-cli list " "$tracks"
expect "quorvel-cli list --json A.DAT " "$tracks"
expect "quorvel-cli list t" 'two words.DAT'
expect "quorvel-cli set -" '--|--allow-rewrite'
expect "quorvel-cli set --allow-rewrite " "$tracks"
expect "quorvel-cli set A.DAT " ''
expect "quorvel-cli set --allow-rewrite A.DAT 0 " ''
expect "quorvel-cli check b.dat C" 'C.Dat'
expect "quorvel-cli check n" ''
expect "quorvel-cli recover b.dat C" 'C.Dat'
expect "quorvel-cli rename " ''
expect "quorvel-cli rename -" '--|--allow-rewrite|--dry-run|--json'
expect "quorvel-cli rename -- -" ''
expect "quorvel-cli rename -- --a.jam b.jam " "$tracks"
expect "quorvel-cli list -- " "$tracks"
expect "quorvel-cli recover -" '--'
expect "quorvel-cli rename --dry-run a.jam " ''
expect "quorvel-cli rename a.jam b.jam " "$tracks"
expect "quorvel-cli check -" '--|--jams|--json'
expect "quorvel-cli check --jams " 'old.dat|sub'
expect "quorvel-cli check --jams sub " "$tracks"

# shellcheck source=/dev/null
source "$editor_completion"
[ "$(complete -p quorvel-editor)" = "complete -o filenames -F _quorvel_editor quorvel-editor" ]
expect "quorvel-editor " "$tracks"
expect "quorvel-editor --v" '--version'
expect "quorvel-editor -" '--help|--help-all|--version'
expect "quorvel-editor A.DAT " ''
[ "$failures" -eq 0 ]
