# Sourced by the shell tests that run the built tool as the golden cases run
# it: tool_command FILE TOOL [EMULATOR WORDS...] writes FILE, an executable
# script that runs TOOL, started by the emulator's words if any, with the
# words it is given.
# shellcheck shell=sh
tool_command() {
  file=$1 tool=$2
  shift 2
  {
    printf 'exec'
    for word in "$@" "$tool"; do printf " '%s'" "$(printf '%s' "$word" | sed "s/'/'\\\\''/g")"; done
    printf ' "$@"\n'
  } >"$file"
  chmod +x "$file"
}
