-- Tavoru: change tracking for the register tables, so computers send and fetch only what changed.
--
-- Every register row gets three columns:
-- * `edit_clock`: the hybrid logical clock of the record's last edit on a computer (microseconds since the
--   epoch and a logical counter in one integer). Rows stored before this migration get 0, the oldest clock.
-- * `removed`: the record was removed on a computer. Rows are never deleted in the cloud (there is no DELETE
--   grant), so a removal travels as an update like any other edit.
-- * `change_seq`: the server's number of the row's last change, from one sequence shared by every table.
--   A computer pulls a table's rows with `change_seq` above the greatest it has seen, in keyset pages on the
--   index (user_id, change_seq), and `tavoru_change_heads()` tells in one small request whether anything
--   changed at all. Existing rows are numbered here, per table in upload order, so the first pull after the
--   upgrade gets them all.
--
-- One trigger per table, before insert and update, keeps both promises:
-- * An older edit never replaces a newer one: an update whose `edit_clock` is not greater than the stored
--   one leaves the row as it is (the trigger returns NULL). The upsert still succeeds, so a stale computer
--   cannot make a whole upload fail, and nothing is numbered. An update that changes nothing but `updated_at`
--   carries the stored clock and is kept out the same way. An administrator who corrects a row by hand
--   raises its `edit_clock` too (set edit_clock = edit_clock + 1), or the row stays as it was.
-- * Every insert and every update that passes is numbered by the server; a value the client sends is
--   overwritten. A row-level-security refusal happens before the trigger (the upsert's check of the existing
--   row) or after it (the new row's check), so a stale clock never turns a refusal into a silent success.
--
-- Numbers are taken in one transaction at a time per owner (a transaction-scoped advisory lock), so a
-- transaction that got smaller numbers has committed before a larger one is handed out: a computer that has
-- seen number N never finds a row below N appear later. Calendars take one lock for the whole table, because
-- every teacher also reads the calendars an administrator publishes without owner.

create sequence public.tavoru_change_seq as bigint;
revoke all on sequence public.tavoru_change_seq from public, anon, authenticated;
-- nextval() runs with the rights of the writer: the trigger is not a security definer.
grant usage on sequence public.tavoru_change_seq to authenticated;
grant all on sequence public.tavoru_change_seq to service_role;

create function public.tavoru_track_change() returns trigger
language plpgsql
set search_path = ''
as $$
begin
  if tg_op = 'UPDATE' and new.edit_clock <= old.edit_clock then
    return null;
  end if;
  perform pg_advisory_xact_lock(hashtext('tavoru_change_seq'),
                                hashtext(case when tg_table_name = 'calendarios_escolares' then tg_table_name
                                              else coalesce(new.user_id::text, '') end));
  new.change_seq := nextval('public.tavoru_change_seq');
  -- The upload time is the server's: clients need not send it (nor user_id, which defaults to the caller).
  new.updated_at := now();
  return new;
end
$$;
revoke all on function public.tavoru_track_change() from public, anon, authenticated;

do $$
declare
  t text;
  n bigint;
  base bigint;
begin
  foreach t in array array['centros_trabajo', 'grupos', 'alumnos', 'asistencias', 'evidencias',
                           'calificaciones', 'rasgos_evaluacion', 'calendarios_escolares']
  loop
    execute format('alter table public.%I add column edit_clock bigint not null default 0,
                                          add column removed boolean not null default false,
                                          add column change_seq bigint', t);
    -- One block of numbers per table, handed out in upload order in one statement.
    execute format('select count(*) from public.%I', t) into n;
    if n > 0 then
      base := nextval('public.tavoru_change_seq') - 1;
      perform setval('public.tavoru_change_seq', base + n);
      execute format('update public.%1$I r set change_seq = $1 + o.n
                        from (select id, row_number() over (order by seq) as n from public.%1$I) o
                       where r.id = o.id', t) using base;
    end if;
    execute format('alter table public.%I alter column change_seq set not null', t);
    execute format('create index %I on public.%I (user_id, change_seq)', t || '_user_id_change_seq_idx', t);
    execute format('create trigger tavoru_track_change before insert or update on public.%I
                      for each row execute function public.tavoru_track_change()', t);
  end loop;
end
$$;

-- The greatest change number of every table among the rows the caller may read (0 when none), as one JSON
-- object: a computer compares it with what it has pulled and asks only for the tables that moved. Row-level
-- security decides what counts; each maximum is one step down the (user_id, change_seq) index. Calendars
-- count the teacher's own and those published without owner.
create function public.tavoru_change_heads() returns json
language sql
stable
security invoker
set search_path = ''
as $$
  select json_build_object(
    'centros_trabajo', coalesce((select max(change_seq) from public.centros_trabajo
                                  where user_id = (select auth.uid())), 0),
    'grupos', coalesce((select max(change_seq) from public.grupos
                         where user_id = (select auth.uid())), 0),
    'alumnos', coalesce((select max(change_seq) from public.alumnos
                          where user_id = (select auth.uid())), 0),
    'asistencias', coalesce((select max(change_seq) from public.asistencias
                              where user_id = (select auth.uid())), 0),
    'evidencias', coalesce((select max(change_seq) from public.evidencias
                             where user_id = (select auth.uid())), 0),
    'calificaciones', coalesce((select max(change_seq) from public.calificaciones
                                 where user_id = (select auth.uid())), 0),
    'rasgos_evaluacion', coalesce((select max(change_seq) from public.rasgos_evaluacion
                                    where user_id = (select auth.uid())), 0),
    'calendarios_escolares', greatest(
      coalesce((select max(change_seq) from public.calendarios_escolares
                 where user_id = (select auth.uid())), 0),
      coalesce((select max(change_seq) from public.calendarios_escolares
                 where user_id is null), 0)))
$$;
-- Supabase's default privileges let every API role execute new functions.
revoke all on function public.tavoru_change_heads() from public, anon, authenticated, service_role;
grant execute on function public.tavoru_change_heads() to authenticated;
