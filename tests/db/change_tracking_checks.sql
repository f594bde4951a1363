-- Change tracking, with the helpers of check_helpers.sql and the rows of rls_checks.sql (accounts A, B, C
-- and the calendars without owner) and of before_20261220090000_tavoru_change_tracking.sql (account D,
-- stored before the migration).

-- The greatest change number of a table among the given owner's rows (null: the rows without owner that
-- every teacher reads, the state calendars), 0 when there is none. Read as the migration's owner.
create function tst.max_change(t text, owner uuid) returns bigint language plpgsql as $$
declare
  n bigint;
begin
  execute format('select coalesce(max(change_seq), 0) from public.%I where user_id is not distinct from $1', t)
          || case when owner is null then ' and centro_trabajo_id is null' else '' end
    into n using owner;
  return n;
end
$$;

-- Every change number of every record table.
create function tst.all_changes() returns setof bigint language plpgsql as $$
begin
  return query execute (select string_agg(format('select change_seq from public.%I', t), ' union all ')
                        from tst.tables where t <> 'perfiles_maestros');
end
$$;

-- The heads every account should get: its own maxima, and for calendars the state calendars too.
create function tst.expected_heads(owner uuid) returns jsonb language sql as $$
  select jsonb_object_agg(t, case when t = 'calendarios_escolares'
                                  then greatest(tst.max_change(t, owner), tst.max_change(t, null))
                                  else tst.max_change(t, owner) end)
  from tst.tables where t <> 'perfiles_maestros'
$$;

-- Rows stored before the migration: the oldest clock, no tombstone, numbered per table in upload order,
-- and no number given twice in the whole database.
do $$
declare
  d constant uuid := 'dddddddd-dddd-4ddd-8ddd-dddddddddddd';
  t text;
  by_change text;
  by_upload text;
  odd bigint;
begin
  for t in select tables.t from tst.tables where tables.t <> 'perfiles_maestros' and not created_tracked loop
    execute format('select string_agg(id, '','' order by change_seq), string_agg(id, '','' order by seq),
                           count(*) filter (where edit_clock <> 0 or removed)
                    from public.%I where user_id = $1', t)
      into by_change, by_upload, odd using d;
    if by_upload is distinct from 'd-3,d-1,d-2' or by_change is distinct from by_upload then
      perform tst.fail(format('%s: rows stored before the migration numbered %s, uploaded %s', t,
                              coalesce(by_change, '<none>'), coalesce(by_upload, '<none>')));
    end if;
    if odd <> 0 then
      perform tst.fail(format('%s: %s rows stored before the migration got a clock or a tombstone', t, odd));
    end if;
  end loop;
  select count(*) - count(distinct c) into odd from tst.all_changes() c;
  if odd <> 0 then
    perform tst.fail(format('%s change numbers are given twice', odd));
  end if;
end
$$;

-- New rows are numbered in the order one insert sends them, above every number given so far; numbers the
-- client sends are ignored.
begin;
do $$
declare
  a constant uuid := 'aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa';
  before_max bigint := (select max(c) from tst.all_changes() c);
  got text;
  low bigint;
begin
  perform tst.act_as(a);
  insert into public.asistencias (id, grupo_id, alumno_id, fecha, estado, change_seq)
    select r.id, 'g-1', 'a-1', '2025-03-05', 'presente', r.change_seq
    from jsonb_to_recordset('[{"id":"n-z","change_seq":1},{"id":"n-a","change_seq":9000000000000000000},
                              {"id":"n-m","change_seq":null}]') as r(id text, change_seq bigint);
  select string_agg(id, ',' order by change_seq), min(change_seq) into got, low
    from public.asistencias where id like 'n-%';
  if got is distinct from 'n-z,n-a,n-m' then
    perform tst.fail('insert numbered ' || coalesce(got, '<none>') || ', expected n-z,n-a,n-m');
  end if;
  if low <= before_max then
    perform tst.fail(format('insert numbered from %s, not above %s', low, before_max));
  end if;
  perform tst.expect($q$select 1 from public.asistencias where id like 'n-%' and change_seq > $q$ || (low + 2),
                     0, 'a client-sent change number was kept');
end
$$;
rollback;

-- The server stamps the upload time of every row it writes, whatever the client sends (clients send none).
begin;
do $$
declare
  a constant uuid := 'aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa';
begin
  perform tst.act_as(a);
  insert into public.asistencias (id, grupo_id, alumno_id, fecha, estado, updated_at)
    values ('u-1', 'g-1', 'a-1', '2025-03-05', 'presente', '2000-01-01T00:00:00Z');
  perform tst.expect($q$select 1 from public.asistencias where id = 'u-1' and updated_at = now()$q$, 1,
                     'an inserted row was not stamped with the upload time');
  update public.asistencias set estado = 'falta', edit_clock = 7, updated_at = '2000-01-01T00:00:00Z'
   where id = 'u-1';
  perform tst.expect($q$select 1 from public.asistencias where id = 'u-1' and updated_at = now()$q$, 1,
                     'an updated row was not stamped with the upload time');
end
$$;
rollback;

-- The guard, on every record table: a row stored with clock 100 meets an incoming edit. Only a newer clock
-- replaces it (and numbers it again, whatever number the client sends); anything else leaves the row exactly
-- as it was and still succeeds.
begin;
do $$
declare
  a constant uuid := 'aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa';
  t text;
  c record;
  id text;
  body jsonb;
  stored jsonb;
  now_row jsonb;
  what text;
begin
  perform tst.act_as(a);
  for t in select tables.t from tst.tables where tables.t <> 'perfiles_maestros' loop
    for c in select * from (values
        -- how, incoming clock (null: not sent), removed (null: not sent), rows touched
        ('an older clock', 'upsert', 99, true, 0),
        ('an equal clock', 'upsert', 100, true, 0),
        ('a newer clock', 'upsert', 101, false, 1),
        ('a tombstone with a newer clock', 'upsert', 101, true, 1),
        ('only a new updated_at', 'upsert', null, null, 0),
        ('an older clock by hand', 'update', 99, true, 0),
        ('only a new updated_at by hand', 'update', null, null, 0),
        ('a newer clock by hand', 'update', 250, true, 1)
      ) as v(name, how, clock, removed, touched)
    loop
      id := 'guard-' || c.name;
      what := format('%s: %s (%s)', t, c.name, c.how);
      perform tst.expect(tst.insert_sql(t, tst.sample(t, id) || jsonb_build_object('user_id', a, 'edit_clock', 100)),
                         1, what || ', stored first');
      execute format('select to_jsonb(r) from public.%I r where id = $1', t) into stored using id;
      body := jsonb_build_object('updated_at', now() + interval '1 hour', 'change_seq', 1)
              || jsonb_strip_nulls(jsonb_build_object('edit_clock', c.clock, 'removed', c.removed));
      if c.how = 'upsert' then
        perform tst.expect(tst.insert_sql(t, tst.sample(t, id) || jsonb_build_object('user_id', a) || body, true),
                           c.touched, what);
      else
        perform tst.expect(format('update public.%I set %s where id = %L', t,
                                  (select string_agg(format('%I = %L', k, v), ', ') from jsonb_each_text(body) e(k, v)),
                                  id),
                           c.touched, what);
      end if;
      execute format('select to_jsonb(r) from public.%I r where id = $1', t) into now_row using id;
      if c.touched = 0 and now_row is distinct from stored then
        perform tst.fail(format('%s: changed the stored row %s into %s', what, stored, now_row));
      elsif c.touched = 1 and ((now_row ->> 'edit_clock')::bigint <> c.clock
                               or (now_row ->> 'removed')::boolean <> c.removed
                               or (now_row ->> 'change_seq')::bigint <= (stored ->> 'change_seq')::bigint) then
        perform tst.fail(format('%s: stored %s, from %s', what, now_row, stored));
      end if;
    end loop;
  end loop;
end
$$;
rollback;

-- Row-level security still refuses another teacher's row, whatever the clock; an update it hides touches
-- nothing.
begin;
do $$
declare
  a constant uuid := 'aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa';
  b constant uuid := 'bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb';
  t text;
  clock bigint;
begin
  perform tst.act_as(a);
  for t in select tables.t from tst.tables where tables.t <> 'perfiles_maestros' loop
    foreach clock in array array[0, 1000] loop
      perform tst.expect_denied(tst.insert_sql(t, tst.sample(t, 'b-row')
                                                  || jsonb_build_object('user_id', a, 'edit_clock', clock), true),
                                format('%s: A upserts over B''s row with clock %s', t, clock));
    end loop;
    perform tst.expect(format('update public.%I set edit_clock = 1000, removed = true where user_id = %L', t, b),
                       0, t || ': A marks B''s row removed');
    perform tst.expect_denied(format('update public.%I set user_id = %L, edit_clock = 1000 where id = %L', t, b,
                                     'a-row'),
                              t || ': A hands its row to B with a newer clock');
  end loop;
  perform tst.expect_denied(tst.insert_sql('calendarios_escolares',
                                           tst.sample('calendarios_escolares', 'cal-estado')
                                           || jsonb_build_object('user_id', a, 'edit_clock', 1000), true),
                            'A upserts over a state calendar with a newer clock');
end
$$;
rollback;

-- The heads: per table the greatest number among the caller's rows, and for calendars among the state
-- calendars too. Another teacher's rows and a school calendar without owner (which teachers cannot read)
-- do not count, even when they changed last.
begin;
do $$
declare
  a constant uuid := 'aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa';
  b constant uuid := 'bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb';
  c constant uuid := 'cccccccc-cccc-4ccc-8ccc-cccccccccccc';
  want jsonb;
  got jsonb;
  account uuid;
begin
  update public.calendarios_escolares set edit_clock = edit_clock + 1 where id = 'cal-admin';
  perform tst.act_as(b);
  perform tst.expect(tst.insert_sql('grupos', tst.sample('grupos', 'b-nuevo') || jsonb_build_object('user_id', b)),
                     1, 'B adds a group');
  foreach account in array array[a, b, c] loop
    perform set_config('role', 'none', true);
    want := tst.expected_heads(account);
    perform tst.act_as(account);
    got := public.tavoru_change_heads()::jsonb;
    if got is distinct from want then
      perform tst.fail(format('heads of %s: %s, expected %s', account, got, want));
    end if;
  end loop;
  if (want ->> 'calendarios_escolares')::bigint = 0 or (want - 'calendarios_escolares') <> jsonb_build_object(
       'centros_trabajo', 0, 'grupos', 0, 'alumnos', 0, 'asistencias', 0, 'evidencias', 0, 'calificaciones', 0,
       'rasgos_evaluacion', 0, 'observaciones_trimestre', 0) then
    perform tst.fail('heads of an account without rows: ' || want::text);
  end if;

  -- One newer edit moves its own table's head to its number, and nothing else; a stale one moves nothing.
  perform tst.act_as(a);
  want := public.tavoru_change_heads()::jsonb;
  perform tst.expect(tst.insert_sql('alumnos', tst.sample('alumnos', 'a-row')
                                               || jsonb_build_object('user_id', a, 'edit_clock', 0), true),
                     0, 'A sends a stale student');
  got := public.tavoru_change_heads()::jsonb;
  if got is distinct from want then
    perform tst.fail(format('heads after a stale edit: %s, before %s', got, want));
  end if;
  perform tst.expect(tst.insert_sql('alumnos', tst.sample('alumnos', 'a-row')
                                               || jsonb_build_object('user_id', a, 'edit_clock', 5), true),
                     1, 'A sends a newer student');
  want := want || jsonb_build_object('alumnos', (select change_seq from public.alumnos where id = 'a-row'));
  got := public.tavoru_change_heads()::jsonb;
  if got is distinct from want or (got ->> 'alumnos')::bigint <= (got ->> 'grupos')::bigint then
    perform tst.fail(format('heads after a newer edit: %s, expected %s', got, want));
  end if;

  perform tst.act_as(null);
  perform tst.expect_denied('select public.tavoru_change_heads()', 'anon reads the heads');
end
$$;
rollback;
