#!/usr/bin/env bash
# End-to-end: runs the real binary in script mode on every tests/e2e/*.script
# and checks its JSON lines. Each NAME.script has a NAME.expect holding lines
# that must appear in the output, in that order (other lines may come
# between). A script whose first line is "# exit N" must end with that code;
# a "# seed N" line runs it with that seed instead of 1, and a "# args ..."
# line gives the command line more options. A NAME.count file holds lines
# "N LINE": the output must hold LINE exactly N times.
set -u
bin=${1:?usage: run.sh path/to/morvane}
here=$(cd "$(dirname "$0")" && pwd)
failed=0
for script in "$here"/*.script; do
  name=$(basename "$script" .script)
  expect="$here/$name.expect"
  profile=$(mktemp -d)
  out=$(mktemp)
  want_exit=0
  first=$(head -n 1 "$script")
  [[ $first =~ ^#\ exit\ ([0-9]+) ]] && want_exit=${BASH_REMATCH[1]}
  # A script whose draws matter names its seed in a "# seed N" line.
  seed=1
  seed_line=$(grep -m1 -E '^# seed [0-9]+$' "$script" || true)
  [ -n "$seed_line" ] && seed=${seed_line##* }
  args_line=$(grep -m1 -E '^# args ' "$script" || true)
  read -r -a args <<<"${args_line#\# args }"
  "$bin" --headless --profile-dir "$profile" --seed "$seed" "${args[@]}" --script "$script" >"$out" 2>&1
  code=$?
  ok=1
  if [ "$code" -ne "$want_exit" ]; then
    echo "e2e $name: exit $code, expected $want_exit"
    ok=0
  fi
  if [ -f "$expect" ]; then
    # Every expected line, in order, as a whole line of the output.
    awk -v want="$expect" '
      BEGIN { n = 0; while ((getline line < want) > 0) if (line != "") want_line[n++] = line; i = 0 }
      { if (i < n && $0 == want_line[i]) i++ }
      END { if (i < n) { print "  missing: " want_line[i]; exit 1 } }' "$out" || ok=0
  fi
  if [ -f "$here/$name.count" ]; then
    while IFS= read -r entry; do
      [ -z "$entry" ] && continue
      want=${entry%% *}
      line=${entry#* }
      got=$(grep -cxF -- "$line" "$out")
      if [ "$got" -ne "$want" ]; then
        echo "  $got times, expected $want: $line"
        ok=0
      fi
    done < "$here/$name.count"
  fi
  if [ $ok -eq 1 ]; then
    echo "e2e $name: ok"
  else
    echo "---- output of $name"; cat "$out"; echo "----"
    failed=1
  fi
  rm -rf "$profile" "$out"
done
exit $failed
