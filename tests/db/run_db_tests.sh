#!/usr/bin/env bash
# Applies the Supabase migrations to a throw-away PostgreSQL 15 cluster that imitates a Supabase
# database, then checks the access rules, and that tavoru-local-backend emulates the same tables and grants.
# Usage: run_db_tests.sh <migrations folder> <tavoru-local-backend>
set -euo pipefail

migrations=${1:?usage: $0 <migrations folder> <tavoru-local-backend>}
backend=${2:?usage: $0 <migrations folder> <tavoru-local-backend>}
here=$(cd "$(dirname "$0")" && pwd)
pgbin=${TAVORU_PG_BIN:-/usr/lib/postgresql/15/bin}

for tool in initdb pg_ctl; do
  if [[ ! -x $pgbin/$tool ]]; then
    echo "FAIL: PostgreSQL 15 server binaries not found in $pgbin (missing $tool)." >&2
    echo "      Install postgresql-15 (scripts/install-deps.sh does) or set TAVORU_PG_BIN." >&2
    exit 1
  fi
done
psql=$pgbin/psql
[[ -x $psql ]] || psql=$(command -v psql) || { echo "FAIL: psql not found" >&2; exit 1; }
shopt -s nullglob
files=("$migrations"/*.sql)
(( ${#files[@]} )) || { echo "FAIL: no migrations in $migrations" >&2; exit 1; }

# The server refuses to run as root: as root, run it as an unprivileged account.
as_server() { "$@"; }
if (( EUID == 0 )); then
  server_user=postgres
  id -u "$server_user" >/dev/null 2>&1 || server_user=nobody
  as_server() { runuser -u "$server_user" -- "$@"; }
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tavoru-db.XXXXXX")
cleanup() {
  as_server "$pgbin/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP
(( EUID == 0 )) && chown "$server_user" "$work"

# Unix socket in the private folder only: no TCP port, so parallel runs never collide.
as_server "$pgbin/initdb" -D "$work/data" -U postgres --auth=trust -E UTF8 --no-locale --no-sync >"$work/initdb.log" 2>&1 ||
  { cat "$work/initdb.log" >&2; exit 1; }
if ! as_server "$pgbin/pg_ctl" -D "$work/data" -l "$work/server.log" -w -t 60 \
     -o "-k $work -c listen_addresses= -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
     start >/dev/null; then
  cat "$work/server.log" >&2
  exit 1
fi

run_sql() {
  "$psql" -X -q -h "$work" -U postgres -d postgres -v ON_ERROR_STOP=1 "$@"
}

# Prints the FAIL: lines of a check script and fails, or prints what passed.
check() {
  local script=$1 passed=$2 out
  shift 2
  out=$(run_sql "$@" -f "$here/$script" 2>&1) || { echo "$out" >&2; echo "FAIL: $script aborted" >&2; exit 1; }
  if grep -q 'FAIL:' <<<"$out"; then
    grep 'FAIL:' <<<"$out" >&2
    exit 1
  fi
  echo "$passed"
}

run_sql -1 -f "$here/supabase_stub.sql"
run_sql -1 -f "$here/check_helpers.sql"
# before_<migration>.sql stores rows with the schema a project has just before that migration, so the checks
# see what the migration does to existing rows.
for f in "${files[@]}"; do
  before=$here/before_$(basename "$f")
  if [[ -f $before ]]; then
    echo "storing rows of the older schema ($(basename "$before"))"
    run_sql -1 -f "$before"
  fi
  echo "applying $(basename "$f")"
  run_sql -1 -f "$f"
done

check rls_checks.sql "all access checks passed"
check change_tracking_checks.sql "edit clocks, change numbers and heads behave"

# Change numbers are handed out one transaction at a time per owner: while one transaction of A holds numbers,
# another write of A waits (and gives up at its lock timeout here), a write of B does not.
write_as() {
  run_sql 2>&1 <<SQL
set lock_timeout = '300ms';
begin;
select tst.act_as('$1');
insert into public.grupos (id, centro_trabajo_id, grado, grupo_letra, ciclo_escolar)
  values ('$2', 'c', 'Primer grado', 'A', '2025-2026');
rollback;
SQL
}
mkfifo "$work/ready"
exec {ready}<>"$work/ready"
coproc holder { run_sql >"$work/holder.log" 2>&1; }
cat >&"${holder[1]}" <<SQL
begin;
select tst.act_as('aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa');
insert into public.grupos (id, centro_trabajo_id, grado, grupo_letra, ciclo_escolar)
  values ('primero', 'c', 'Primer grado', 'A', '2025-2026');
\\! echo holding > $work/ready
SQL
if ! read -r -t 30 -u "$ready" _; then
  cat "$work/holder.log" >&2
  echo "FAIL: the first transaction never got its change number" >&2
  exit 1
fi
same=$(write_as aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa segundo) && same=
other=$(write_as bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb otro) || other="failed: $other"
echo "rollback;" >&"${holder[1]}"
exec {holder[1]}>&-
wait "$holder_PID" || true
[[ $same == *"lock timeout"* ]] || { echo "FAIL: a second writer of A was not held: ${same:-it wrote}" >&2; exit 1; }
[[ $other != failed:* ]] || { echo "FAIL: a writer of B was held by A's transaction: $other" >&2; exit 1; }
echo "change numbers are handed out one transaction at a time per owner"

builtin=$(cat "$here/../../src/data/calendarios_federales.json")
check builtin_calendar_checks.sql "the national calendars the program ships are in the migrated database" \
  -v "builtin=$builtin"

schema=$("$backend" --print-schema)
check schema_checks.sql "the local backend emulates the migrated tables and grants" -v "server_schema=$schema"
