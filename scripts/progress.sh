# progress.sh -- short progress lines for play and test: the whole output of the build and of ctest
# goes to a log, the screen shows how far they are, and a failure shows its errors and names the log.
# Sourced by play and test, which set $top (the source tree) and $jobs.
# On a terminal the progress is one line written over in place; elsewhere (CI) a line at each quarter.

if [ -t 1 ]; then progress_on_terminal=1; else progress_on_terminal=0; fi

# progress_show TEXT: shows how far it is.
progress_show() {
  if [ "$progress_on_terminal" -eq 1 ]; then printf '\r\033[K%s' "$1"; else echo "$1"; fi
}

# progress_clear: takes the progress line off the terminal, for a line that must be seen or comes next.
progress_clear() {
  if [ "$progress_on_terminal" -eq 1 ]; then printf '\r\033[K'; fi
}

# progress_due PERCENT SHOWN: whether PERCENT deserves showing, SHOWN having been shown last.
progress_due() {
  if [ "$progress_on_terminal" -eq 1 ]; then
    [ "$1" -ne "$2" ]
  else
    [ $(($1 / 25)) -gt $(($2 / 25)) ]
  fi
}

# show_build_percent WHAT: reads the build's output and shows "building WHAT N%".
show_build_percent() {
  local shown=0 percent line
  progress_show "building $1 0%"
  while IFS= read -r line; do
    # Make says "[ 42%] ...", Ninja "[21/50] ...".
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
      percent=${BASH_REMATCH[1]}
    elif [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      percent=$((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))
    else
      continue
    fi
    if progress_due "$percent" "$shown"; then
      progress_show "building $1 $percent%"
      shown=$percent
    fi
  done
}

# build_quietly WHAT DIR TARGETS CMAKE_ARGS...: configures the source tree in DIR with CMAKE_ARGS and
# builds TARGETS (all when empty), the whole output in DIR/build.log. Returns the build's status.
build_quietly() {
  local what=$1 dir=$2 targets=$3
  shift 3
  local log=$dir/build.log status=0
  mkdir -p "$dir"
  {
    # shellcheck disable=SC2086
    cmake -S "$top" -B "$dir" "$@" && cmake --build "$dir" -j"$jobs" ${targets:+--target $targets}
  } 2>&1 | tee "$log" | show_build_percent "$what" || status=$?
  progress_clear
  if [ "$status" -ne 0 ]; then
    echo "building $what failed:"
    grep -E -m 20 'error|Error|CMake Error' "$log" || tail -n 20 "$log"
    echo "The build's whole output is in $log"
  fi
  return "$status"
}

# show_test_lines WHAT LOG: reads ctest's output; a test that passed shows only as "testing WHAT N/M",
# every other line (a test that failed or was skipped, its output, the summary) as ctest wrote it.
# When tests failed, the log is named just before the summary, so that the summary still ends it.
show_test_lines() {
  local shown=0 percent line
  while IFS= read -r line; do
    if [[ $line =~ ^[0-9]+%\ tests\ passed,\ ([0-9]+)\ tests?\ failed ]] && [ "${BASH_REMATCH[1]}" -ne 0 ]; then
      progress_clear
      echo "ctest's whole output is in $2"
      echo
      printf '%s\n' "$line"
    elif [[ $line =~ ^\ *Start\ +[0-9]+: ]]; then
      continue
    elif [[ $line =~ ^\ *([0-9]+)/([0-9]+)\ +Test\ +#[0-9]+:.*\ Passed\ +[0-9.]+\ sec$ ]]; then
      percent=$((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))
      if progress_due "$percent" "$shown"; then
        progress_show "testing $1 ${BASH_REMATCH[1]}/${BASH_REMATCH[2]}"
        shown=$percent
      fi
    else
      progress_clear
      printf '%s\n' "$line"
    fi
  done
  progress_clear
}

# test_quietly WHAT DIR COMMAND...: runs COMMAND (ctest, perhaps behind env) in DIR, its whole output
# in DIR/ctest.log. Returns its status.
test_quietly() {
  local what=$1 dir=$2
  shift 2
  local log=$dir/ctest.log status=0
  (cd "$dir" && "$@") 2>&1 | tee "$log" | show_test_lines "$what" "$log" || status=$?
  return "$status"
}
