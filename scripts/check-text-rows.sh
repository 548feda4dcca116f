#!/usr/bin/env bash
# Fails when a text the program declares has no row in its text table, or when
# the table has a malformed or duplicate row: starts the program in batch mode
# with nothing to do, once per language column, in a fresh home folder, and
# collects the text-table messages (E101xx) it writes to stderr.
#   check-text-rows.sh PROGRAM
# Needs a display (run under xvfb-run). Languages: the ids in the header of
# resources/src/zelmorpc.text.tsv.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:?usage: check-text-rows.sh PROGRAM}")
table=$root/resources/src/zelmorpc.text.tsv

python3 "$root/scripts/gen-text-tables.py" --check

# Every (type, domain, key) once.
dups=$(cut -f1-3 "$table" | sort | uniq -d)
if [ -n "$dups" ]; then
  echo "duplicate keys in $table:" >&2
  echo "$dups" >&2
  exit 1
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
status=0
for id in $(head -n1 "$table" | tr '\t' '\n' | sed -n 's/.*|\([A-Za-z_]*\)$/\1/p'); do
  rm -rf "${home:?}"/* "$home"/.[!.]* 2>/dev/null || true
  # Run inside the home folder: the program writes its log to the working folder.
  out=$(cd "$home" && HOME=$home LC_ALL= LC_MESSAGES= LANG=$id.UTF-8 timeout 120 "$program" -b -q -w -r 2>&1 >/dev/null) || true
  found=$(grep -E 'E101[0-9]{2}' <<<"$out" || true)
  if [ -n "$found" ]; then
    echo "== $id: $(wc -l <<<"$found") text-table messages" >&2
    echo "$found" >&2
    status=1
  else
    echo "== $id: every declared text has a row"
  fi
done
exit $status
