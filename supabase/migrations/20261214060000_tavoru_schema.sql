-- Tavoru: the teacher's register tables and the teacher profile, with row-level security.
--
-- Type choices:
-- * `id` is text, not uuid. The app creates lower-case UUID texts, but it uploads whatever
--   identifier a stored record holds; with text a hand-made or imported id never fails a whole
--   table's upload with a cast error (22P02), and `id=eq.<value>` filters never need a cast.
-- * Date-times the app writes in local time without a zone (`fecha_creacion`, `deleted_at`,
--   calendar `created_at`, profile `created_at`/`updated_at`) are text. timestamptz would read
--   them in the server's zone (UTC) and shift them; timestamp would drop a trailing "Z" the app
--   keeps for UTC values. Text gives back exactly what was written, which is all the app needs
--   (it never filters or sorts on them in the backend).
-- * `updated_at` of the synced tables is the upload moment in UTC with "Z": timestamptz.
-- * Calendar days and the birth date are plain dates (YYYY-MM-DD both ways).
--
-- No foreign keys between the register tables: uploads send one table at a time and local data
-- may hold orphans (for instance grades of an evidence removed locally); a foreign key would make
-- that table's upload fail every time. The columns used to filter are indexed instead.

create table public.centros_trabajo (
  id         text primary key,
  nombre     text not null,
  clave      text,
  sector     text,
  zona       text,
  comunidad  text,
  is_deleted boolean not null default false,
  user_id    uuid not null default auth.uid() references auth.users (id) on delete cascade,
  updated_at timestamptz not null default now()
);

create table public.grupos (
  id                text primary key,
  centro_trabajo_id text not null,
  grado             text not null,
  grupo_letra       text not null,
  ciclo_escolar     text not null,
  is_deleted        boolean not null default false,
  user_id           uuid not null default auth.uid() references auth.users (id) on delete cascade,
  updated_at        timestamptz not null default now()
);
create index grupos_centro_trabajo_id_idx on public.grupos (centro_trabajo_id);

create table public.alumnos (
  id               text primary key,
  grupo_id         text not null,
  matricula        text,
  apellido_paterno text not null,
  apellido_materno text,
  nombres          text not null,
  genero           text not null,
  edad             integer,
  observaciones    text,
  curp             text,
  is_deleted       boolean not null default false,
  user_id          uuid not null default auth.uid() references auth.users (id) on delete cascade,
  updated_at       timestamptz not null default now()
);
create index alumnos_grupo_id_idx on public.alumnos (grupo_id);

create table public.asistencias (
  id         text primary key,
  grupo_id   text not null,
  alumno_id  text not null,
  fecha      date not null,
  -- presente, falta, retardo or justificado; not constrained because the app reads any other
  -- text as presente, and a check would only make a whole upload fail.
  estado     text not null,
  user_id    uuid not null default auth.uid() references auth.users (id) on delete cascade,
  updated_at timestamptz not null default now()
);
create index asistencias_grupo_id_fecha_idx on public.asistencias (grupo_id, fecha);
create index asistencias_alumno_id_idx on public.asistencias (alumno_id);

create table public.rasgos_evaluacion (
  id              text primary key,
  grupo_id        text not null,
  campo_formativo text not null,
  nombre          text not null,
  porcentaje      integer not null,
  deleted_at      text,
  user_id         uuid not null default auth.uid() references auth.users (id) on delete cascade,
  updated_at      timestamptz not null default now()
);
create index rasgos_evaluacion_grupo_id_idx on public.rasgos_evaluacion (grupo_id);

create table public.evidencias (
  id             text primary key,
  rasgo_id       text not null,
  grupo_id       text not null,
  trimestre      integer not null,
  nombre         text not null,
  descripcion    text,
  fecha_creacion text not null,
  is_deleted     boolean not null default false,
  user_id        uuid not null default auth.uid() references auth.users (id) on delete cascade,
  updated_at     timestamptz not null default now()
);
create index evidencias_grupo_id_idx on public.evidencias (grupo_id);
create index evidencias_rasgo_id_idx on public.evidencias (rasgo_id);

create table public.calificaciones (
  id           text primary key,
  evidencia_id text not null,
  alumno_id    text not null,
  valor        double precision not null,
  observacion  text,
  user_id      uuid not null default auth.uid() references auth.users (id) on delete cascade,
  updated_at   timestamptz not null default now()
);
create index calificaciones_evidencia_id_idx on public.calificaciones (evidencia_id);
create index calificaciones_alumno_id_idx on public.calificaciones (alumno_id);

-- A row without centro_trabajo_id is a state calendar. Administrators insert those (and at times
-- a school calendar) without an owner, hence the nullable user_id.
create table public.calendarios_escolares (
  id                 text primary key,
  centro_trabajo_id  text,
  estado_republica   text,
  ciclo_nombre       text not null default '',
  t1_inicio          date not null,
  t1_fin             date not null,
  t2_inicio          date not null,
  t2_fin             date not null,
  t3_inicio          date not null,
  t3_fin             date not null,
  eventos_especiales jsonb not null default '[]'::jsonb,
  is_active          boolean not null default true,
  created_at         text,
  user_id            uuid default auth.uid() references auth.users (id) on delete cascade,
  updated_at         timestamptz not null default now()
);
create index calendarios_escolares_centro_trabajo_id_idx on public.calendarios_escolares (centro_trabajo_id);

-- One profile per account. The app writes every column as text; both stamps are local
-- date-times without a zone, kept as written.
create table public.perfiles_maestros (
  user_id          uuid primary key default auth.uid() references auth.users (id) on delete cascade,
  nombres          text not null,
  apellido_paterno text not null,
  apellido_materno text,
  telefono         text,
  genero           text,
  fecha_nacimiento date,
  created_at       text,
  updated_at       text
);

-- Every table: RLS on, owner-only select/insert/update, no delete (the app only soft-deletes).
-- The update policy's USING also means nobody can update (or upsert over) a row without owner:
-- NULL = uid is never true, and INSERT … ON CONFLICT DO UPDATE raises 42501 for such a row.
-- Supabase's default privileges grant everything on new public tables to anon and
-- authenticated, so those grants are revoked first and only what the app uses is given back.
do $$
declare
  t text;
begin
  foreach t in array array['centros_trabajo', 'grupos', 'alumnos', 'asistencias', 'evidencias',
                           'calificaciones', 'rasgos_evaluacion', 'calendarios_escolares',
                           'perfiles_maestros']
  loop
    if t <> 'perfiles_maestros' then
      execute format('create index %I on public.%I (user_id)', t || '_user_id_idx', t);
    end if;
    execute format('alter table public.%I enable row level security', t);
    execute format('revoke all on table public.%I from anon, authenticated', t);
    execute format('grant select, insert, update on table public.%I to authenticated', t);
    execute format('grant all on table public.%I to service_role', t);
    execute format($p$create policy %I on public.%I for select to authenticated
                        using ((select auth.uid()) = user_id)$p$, t || '_select_own', t);
    execute format($p$create policy %I on public.%I for insert to authenticated
                        with check ((select auth.uid()) = user_id)$p$, t || '_insert_own', t);
    execute format($p$create policy %I on public.%I for update to authenticated
                        using ((select auth.uid()) = user_id)
                        with check ((select auth.uid()) = user_id)$p$, t || '_update_own', t);
  end loop;
end
$$;

-- State calendars are shared: every signed-in teacher downloads them. A school calendar without
-- owner stays private to administrators, so it is not exposed to every account.
create policy calendarios_escolares_select_state on public.calendarios_escolares
  for select to authenticated
  using (user_id is null and centro_trabajo_id is null);
