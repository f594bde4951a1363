#!/bin/sh
# Runs the official supabase-js client against tavoru-local-backend.
# Usage: run-conformance.sh <tavoru-local-backend> <work dir for node_modules>
set -eu
server=$1
mkdir -p "$2"
work=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/required-tool.sh"

for tool in node npm; do
  command -v "$tool" >/dev/null 2>&1 || skip_or_fail_without_tool "$tool" "install nodejs and npm (scripts/install-deps.sh does)"
done
if [ ! -f "$work/node_modules/@supabase/supabase-js/package.json" ]; then
  # Without the npm registry the client cannot be had: a missing tool, not a server fault.
  npm install --prefix "$work" --no-audit --no-fund --loglevel=error @supabase/supabase-js@2 >/dev/null ||
    skip_or_fail_without_tool "@supabase/supabase-js" "npm could not install it (is the npm registry reachable?)"
fi

data=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$data"
}
trap cleanup EXIT INT TERM

printf '[{"grado":"Primer grado","videos":[]}]' > "$data/catalogue.json"
"$server" --data "$data/backend.sqlite" --put-object videoteca videoteca_completa.json "$data/catalogue.json"

"$server" --port 0 --data "$data/backend.sqlite" --google-stand-in > "$data/out" &
pid=$!
tries=0
until grep -q '^listening on ' "$data/out"; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$pid" 2>/dev/null; then
    echo "tavoru-local-backend did not start" >&2
    cat "$data/out" >&2
    exit 1
  fi
  sleep 0.1
done

SUPABASE_URL=$(sed -n 's/^SUPABASE_URL=//p' "$data/out") \
SUPABASE_ANON_KEY=$(sed -n 's/^SUPABASE_ANON_KEY=//p' "$data/out") \
SUPABASE_JS="$work/node_modules/@supabase/supabase-js" \
SERVER_OUTPUT="$data/out" \
  node "$here/conformance.cjs"
