-- Access checks run against the migrated database, with the helpers of check_helpers.sql.

-- Accounts: A and B each own one row per table; C owns nothing yet.
insert into auth.users (id, email) values
  ('aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa', 'a@example.com'),
  ('bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb', 'b@example.com'),
  ('cccccccc-cccc-4ccc-8ccc-cccccccccccc', 'c@example.com');

do $$
declare
  t text;
  owner text;
begin
  for t in select tables.t from tst.tables loop
    foreach owner in array array['aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa', 'bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb'] loop
      execute tst.insert_sql(t, tst.sample(t, left(owner, 1) || '-row')
                                 || jsonb_build_object('user_id', owner));
    end loop;
  end loop;
end
$$;

-- Calendars without owner, inserted by an administrator: a state calendar and a school calendar.
insert into public.calendarios_escolares (id, centro_trabajo_id, estado_republica, ciclo_nombre,
    t1_inicio, t1_fin, t2_inicio, t2_fin, t3_inicio, t3_fin, user_id)
values ('cal-estado', null, 'Quintana Roo', '2025-2026', '2025-09-01', '2025-11-28', '2025-12-01',
        '2026-03-13', '2026-03-16', '2026-07-15', null),
       ('cal-admin', 'c-1', 'Quintana Roo', '2025-2026', '2025-09-01', '2025-11-28', '2025-12-01',
        '2026-03-13', '2026-03-16', '2026-07-15', null);

insert into storage.objects (bucket_id, name) values
  ('app_data', 'error_reports/aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa/old.log'),
  ('videoteca', 'videoteca_completa.json');

-- Signed-in user A on every table: own rows only, for reading, writing and upserting.
begin;
do $$
declare
  a constant text := 'aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa';
  b constant text := 'bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb';
  t text;
  newer text;
begin
  perform tst.act_as(a::uuid);
  for t in select tables.t from tst.tables loop
    perform tst.expect(format('select 1 from public.%I where user_id = %L', t, a), 1,
                       t || ': A reads its own row');
    perform tst.expect(format('select 1 from public.%I where user_id = %L', t, b), 0,
                       t || ': A reads B''s row');
    -- A record table keeps its row when the edit is not newer, so these updates raise the edit clock.
    newer := case when t = 'perfiles_maestros' then '' else ', edit_clock = edit_clock + 1' end;
    perform tst.expect(format('update public.%I set user_id = user_id%s', t, newer), 1,
                       t || ': an unfiltered update by A touches only its own row');
    perform tst.expect_denied(format('update public.%I set user_id = %L%s where user_id = %L', t, b, newer, a),
                              t || ': A hands its row to B');
    perform tst.expect_denied(tst.insert_sql(t, tst.sample(t, 'a-new') || jsonb_build_object('user_id', b)),
                              t || ': A inserts a row owned by B');
    continue when t = 'perfiles_maestros';  -- the profile is never upserted
    perform tst.expect(tst.insert_sql(t, tst.sample(t, 'a-row')
                                         || jsonb_build_object('user_id', a, 'updated_at', now(),
                                                               'edit_clock', 1000), true),
                       1, t || ': A upserts over its own row');
    perform tst.expect_denied(tst.insert_sql(t, tst.sample(t, 'b-row') || jsonb_build_object('user_id', a), true),
                              t || ': A upserts over B''s row');
  end loop;
end
$$;
rollback;

-- A new account inserts rows without user_id: the owner defaults to the signed-in user.
begin;
do $$
declare
  t text;
begin
  perform tst.act_as('cccccccc-cccc-4ccc-8ccc-cccccccccccc');
  for t in select tables.t from tst.tables loop
    perform tst.expect(tst.insert_sql(t, tst.sample(t, 'c-row')), 1, t || ': C inserts without user_id');
    perform tst.expect(format('select 1 from public.%I where user_id = %L', t,
                              'cccccccc-cccc-4ccc-8ccc-cccccccccccc'), 1, t || ': C reads its new row');
  end loop;
end
$$;
rollback;

-- Without a session (anon key only) every table is closed: no grant at all.
begin;
do $$
declare
  t text;
begin
  perform tst.act_as(null);
  for t in select tables.t from tst.tables loop
    perform tst.expect_denied(format('select 1 from public.%I', t), t || ': anon reads');
    perform tst.expect_denied(tst.insert_sql(t, tst.sample(t, 'anon-row')), t || ': anon inserts');
    perform tst.expect_denied(format('update public.%I set user_id = user_id', t), t || ': anon updates');
  end loop;
end
$$;
rollback;

-- Calendars: state calendars are shared, calendars without owner can never be overwritten.
begin;
do $$
declare
  a constant text := 'aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa';
  cal text;
begin
  perform tst.act_as(a::uuid);
  perform tst.expect($q$select 1 from public.calendarios_escolares where id = 'cal-estado'$q$, 1,
                     'A reads the state calendar');
  perform tst.expect($q$select 1 from public.calendarios_escolares where id = 'cal-admin'$q$, 0,
                     'A reads a school calendar without owner');
  perform tst.expect($q$select 1 from public.calendarios_escolares where id = 'sep-federal-2025-2026'$q$, 1,
                     'A reads the national calendar of the migrations');
  perform tst.expect('select 1 from public.calendarios_escolares', 3,
                     'A reads exactly its own and the state calendars');
  foreach cal in array array['cal-admin', 'cal-estado', 'sep-federal-2025-2026'] loop
    perform tst.expect_denied(tst.insert_sql('calendarios_escolares',
                                             tst.sample('calendarios_escolares', cal)
                                             || jsonb_build_object('user_id', a), true),
                              'A upserts over the ownerless calendar ' || cal);
  end loop;
  perform tst.expect_denied(tst.insert_sql('calendarios_escolares',
                                           tst.sample('calendarios_escolares', 'a-estado')
                                           || '{"centro_trabajo_id":null,"user_id":null}'),
                            'A publishes a calendar without owner');
end
$$;
rollback;

-- Column types keep what the app writes, and give back the forms it reads.
begin;
do $$
declare
  r record;
begin
  perform tst.act_as('aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa');
  perform tst.expect(tst.insert_sql('evidencias', tst.sample('evidencias', 'a-utc')
                                    || '{"fecha_creacion":"2025-09-01T08:30:00.000Z"}'), 1,
                     'A stores an evidence stamped in UTC');
  select to_jsonb(e) as j into r from public.evidencias e where id = 'a-utc';
  if r.j ->> 'fecha_creacion' <> '2025-09-01T08:30:00.000Z' then
    perform tst.fail('fecha_creacion not kept as written: ' || (r.j ->> 'fecha_creacion'));
  end if;
  select to_jsonb(c) as j into r from public.calendarios_escolares c where id = 'a-row';
  if r.j ->> 't1_inicio' <> '2025-09-01' or r.j ->> 'created_at' <> '2025-08-20T10:00:00.000'
     or jsonb_typeof(r.j -> 'eventos_especiales') <> 'array' or r.j -> 'is_active' <> 'true' then
    perform tst.fail('calendar row read back differently: ' || r.j::text);
  end if;
  select to_jsonb(p) as j into r from public.perfiles_maestros p;
  if r.j ->> 'fecha_nacimiento' <> '1988-03-05' or r.j ->> 'updated_at' <> '2025-08-20T10:00:00.000' then
    perform tst.fail('profile read back differently: ' || r.j::text);
  end if;
end
$$;
rollback;

-- Storage: error reports only into the user's own folder of app_data, the catalogue readable.
do $$
begin
  perform tst.expect($q$select 1 from storage.buckets where id in ('app_data', 'videoteca') and not public$q$,
                     2, 'both buckets exist and are private');
end
$$;
begin;
do $$
declare
  a constant text := 'aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa';
  b constant text := 'bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb';
begin
  perform tst.act_as(a::uuid);
  perform tst.expect(format($q$insert into storage.objects (bucket_id, name, owner)
                               values ('app_data', 'error_reports/%s/x.log', %L)$q$, a, a),
                     1, 'A uploads an error report into its folder');
  perform tst.expect_denied(format($q$insert into storage.objects (bucket_id, name, owner)
                                      values ('app_data', 'error_reports/%s/x.log', %L)$q$, b, a),
                            'A uploads an error report into B''s folder');
  perform tst.expect_denied(format($q$insert into storage.objects (bucket_id, name, owner)
                                      values ('app_data', '%s/x.log', %L)$q$, a, a),
                            'A uploads into app_data outside error_reports');
  perform tst.expect_denied(format($q$insert into storage.objects (bucket_id, name, owner)
                                      values ('videoteca', 'error_reports/%s/x.log', %L)$q$, a, a),
                            'A uploads into videoteca');
  perform tst.expect($q$select 1 from storage.objects where bucket_id = 'app_data'$q$, 0,
                     'A lists app_data');
  perform tst.expect($q$update storage.objects set name = name where bucket_id = 'app_data'$q$, 0,
                     'A overwrites a report in app_data');
  perform tst.expect($q$select 1 from storage.objects where name = 'videoteca_completa.json'$q$, 1,
                     'A reads the video catalogue');
  perform tst.act_as(null);
  perform tst.expect($q$select 1 from storage.objects$q$, 0, 'anon lists stored objects');
  perform tst.expect_denied($q$insert into storage.objects (bucket_id, name)
                               values ('app_data', 'error_reports/x/x.log')$q$,
                            'anon uploads an error report');
end
$$;
rollback;

-- Upload order: rows are numbered in the order one upsert sends them, keep their number when
-- upserted again, and a client cannot choose it.
begin;
do $$
declare
  a constant uuid := 'aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa';
  got text;
begin
  perform tst.act_as(a);
  insert into public.rasgos_evaluacion (id, grupo_id, campo_formativo, nombre, porcentaje)
    select r.id, 'g-1', 'Lenguajes', r.id, 10
    from jsonb_to_recordset('[{"id":"zz"},{"id":"aa"},{"id":"mm"}]') as r(id text);
  insert into public.rasgos_evaluacion (id, grupo_id, campo_formativo, nombre, porcentaje)
    select r.id, 'g-1', 'Lenguajes', 'otra vez', 10
    from jsonb_to_recordset('[{"id":"bb"},{"id":"zz"}]') as r(id text)
    on conflict (id) do update set nombre = excluded.nombre;
  select string_agg(id, ',' order by seq) into got from public.rasgos_evaluacion
    where id in ('zz', 'aa', 'mm', 'bb');
  if got is distinct from 'zz,aa,mm,bb' then
    perform tst.fail('upload order: ' || coalesce(got, '<none>') || ', expected zz,aa,mm,bb');
  end if;
  begin
    insert into public.rasgos_evaluacion (id, grupo_id, campo_formativo, nombre, porcentaje, seq)
      values ('cc', 'g-1', 'Lenguajes', 'x', 10, 1);
    perform tst.fail('a client chose the upload order number');
  exception when generated_always then null;
  end;
end
$$;
rollback;
