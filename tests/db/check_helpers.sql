-- Helpers of the database checks, loaded right after the Supabase stub so that rows can be stored with the
-- older schema too. Each check acts as a signed-in user (or anon) the way PostgREST does, inside a
-- transaction that is rolled back. A failed check prints a WARNING starting with "FAIL:" and the run goes on,
-- so one run lists every broken rule.
create schema tst;
grant usage on schema tst to public;

create function tst.fail(what text) returns void language plpgsql as $$
begin
  raise warning 'FAIL: %', what;
end
$$;

-- Act as a user for the rest of the transaction, like PostgREST's pre-request settings;
-- a null uid acts as anon (a request with the publishable key and no session).
create function tst.act_as(uid uuid) returns void language plpgsql as $$
begin
  perform set_config('role', 'none', true);
  if uid is null then
    perform set_config('request.jwt.claims', '{"role":"anon"}', true);
    perform set_config('role', 'anon', true);
  else
    perform set_config('request.jwt.claims',
                       json_build_object('sub', uid, 'role', 'authenticated')::text, true);
    perform set_config('role', 'authenticated', true);
  end if;
end
$$;

-- Runs a statement and compares the rows it returns (select) or touches (insert/update).
create function tst.expect(sql text, want bigint, what text) returns void language plpgsql as $$
declare
  n bigint;
begin
  if sql ~* '^\s*select' then
    execute format('select count(*) from (%s) s', sql) into n;
  else
    execute sql;
    get diagnostics n = row_count;
  end if;
  if n <> want then
    perform tst.fail(format('%s: %s rows, expected %s', what, n, want));
  end if;
exception when others then
  perform tst.fail(format('%s: error %s (%s)', what, sqlstate, sqlerrm));
end
$$;

-- The statement must be refused with 42501, the code PostgREST turns into 401/403.
create function tst.expect_denied(sql text, what text) returns void language plpgsql as $$
begin
  execute sql;
  perform tst.fail(what || ': allowed, expected 42501');
exception
  when insufficient_privilege then null;
  when others then
    perform tst.fail(format('%s: error %s (%s), expected 42501', what, sqlstate, sqlerrm));
end
$$;

-- A complete row of table t as the app uploads it (snake_case columns, without owner or stamp).
create function tst.sample(t text, id text) returns jsonb language sql immutable as $$
  select case t
    when 'centros_trabajo' then '{"nombre":"Esc. Telesecundaria 12","clave":"23DTV0012X","sector":null,
        "zona":"05","comunidad":"Tulum","is_deleted":false}'
    when 'grupos' then '{"centro_trabajo_id":"c-1","grado":"Primer grado","grupo_letra":"A",
        "ciclo_escolar":"2025-2026","is_deleted":false}'
    when 'alumnos' then '{"grupo_id":"g-1","matricula":null,"apellido_paterno":"Pérez",
        "apellido_materno":null,"nombres":"Ana","genero":"Femenino","edad":12,"observaciones":null,
        "curp":null,"is_deleted":false}'
    when 'asistencias' then '{"grupo_id":"g-1","alumno_id":"a-1","fecha":"2025-03-05",
        "estado":"presente"}'
    when 'evidencias' then '{"rasgo_id":"r-1","grupo_id":"g-1","trimestre":1,"nombre":"Maqueta",
        "descripcion":null,"fecha_creacion":"2025-09-01T08:30:00.000","is_deleted":false}'
    when 'calificaciones' then '{"evidencia_id":"e-1","alumno_id":"a-1","valor":9.5,
        "observacion":null}'
    when 'rasgos_evaluacion' then '{"grupo_id":"g-1","campo_formativo":"Lenguajes",
        "nombre":"Tareas","porcentaje":25,"deleted_at":null}'
    when 'observaciones_trimestre' then '{"alumno_id":"a-1","grupo_id":"g-1","trimestre":2,
        "texto":"Participa en clase","fecha_modificacion":"2025-11-20T10:15:00.000","is_deleted":false}'
    when 'calendarios_escolares' then '{"centro_trabajo_id":"c-1","estado_republica":"Quintana Roo",
        "ciclo_nombre":"2025-2026","t1_inicio":"2025-09-01","t1_fin":"2025-11-28",
        "t2_inicio":"2025-12-01","t2_fin":"2026-03-13","t3_inicio":"2026-03-16",
        "t3_fin":"2026-07-15","eventos_especiales":[{"tipo":"festivo","fecha":"2025-09-16"}],
        "is_active":true,"created_at":"2025-08-20T10:00:00.000"}'
    when 'perfiles_maestros' then '{"nombres":"Laura","apellido_paterno":"Chan",
        "apellido_materno":"May","telefono":"9831234567","genero":"femenino",
        "fecha_nacimiento":"1988-03-05","created_at":"2025-08-20T10:00:00.000",
        "updated_at":"2025-08-20T10:00:00.000"}'
  end::jsonb
  -- the profile is keyed by user_id and has no id column
  || case when t = 'perfiles_maestros' then '{}'::jsonb else jsonb_build_object('id', id) end
$$;

-- The insert PostgREST builds from a JSON body: only the body's keys are written, the others take
-- their defaults; with upsert, a row whose id exists is overwritten (merge-duplicates).
create function tst.insert_sql(t text, body jsonb, upsert boolean default false) returns text
language sql stable as $$
  select format('insert into public.%I (%s) select %2$s from jsonb_populate_record(null::public.%1$I, %3$L)',
                t, string_agg(quote_ident(k), ', '), body::text)
      || case when upsert then ' on conflict (id) do update set '
                || string_agg(format('%I = excluded.%1$I', k), ', ') else '' end
  from jsonb_object_keys(body) k
$$;

-- The tables the app reaches; all but the profile are synced record tables. A table created with change
-- tracking already in place (`created_tracked`) never held rows of the older schema.
create table tst.tables (t text primary key, created_tracked boolean not null default false);
insert into tst.tables values ('centros_trabajo'), ('grupos'), ('alumnos'), ('asistencias'),
  ('evidencias'), ('calificaciones'), ('rasgos_evaluacion'), ('calendarios_escolares'),
  ('perfiles_maestros');
insert into tst.tables values ('observaciones_trimestre', true);
grant select on tst.tables to public;
