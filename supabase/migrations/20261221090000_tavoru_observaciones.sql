-- Tavoru: the teacher's note about one student in one trimester ("Observaciones del trimestre").
--
-- The table follows the other register tables (see the first migration for the type choices and
-- the change-tracking migration for edit_clock, removed and change_seq):
-- * `fecha_modificacion` is a local date-time without a zone as the app writes it: text.
-- * No CHECK on `trimestre` nor on the length of `texto` (the app saves at most 500 characters and
--   reads only trimesters 1 to 3): a row that failed a CHECK would make the whole table's upload
--   fail every time, while the app sets such a row aside on reading.
-- * No foreign keys to the student or the group, for the same reason.

create table public.observaciones_trimestre (
  id                 text primary key,
  alumno_id          text not null,
  grupo_id           text not null,
  trimestre          integer not null,
  texto              text not null,
  fecha_modificacion text not null,
  is_deleted         boolean not null default false,
  user_id            uuid not null default auth.uid() references auth.users (id) on delete cascade,
  updated_at         timestamptz not null default now(),
  seq                bigint generated always as identity,
  edit_clock         bigint not null default 0,
  removed            boolean not null default false,
  change_seq         bigint not null
);
create index observaciones_trimestre_grupo_id_idx on public.observaciones_trimestre (grupo_id);
create index observaciones_trimestre_alumno_id_idx on public.observaciones_trimestre (alumno_id);
create index observaciones_trimestre_user_id_idx on public.observaciones_trimestre (user_id);
create index observaciones_trimestre_seq_idx on public.observaciones_trimestre (seq);
create index observaciones_trimestre_user_id_change_seq_idx
  on public.observaciones_trimestre (user_id, change_seq);
create trigger tavoru_track_change before insert or update on public.observaciones_trimestre
  for each row execute function public.tavoru_track_change();

-- Owner-only select/insert/update, no delete (the app only soft-deletes), like the other tables.
alter table public.observaciones_trimestre enable row level security;
revoke all on table public.observaciones_trimestre from anon, authenticated;
grant select, insert, update on table public.observaciones_trimestre to authenticated;
grant all on table public.observaciones_trimestre to service_role;
create policy observaciones_trimestre_select_own on public.observaciones_trimestre
  for select to authenticated using ((select auth.uid()) = user_id);
create policy observaciones_trimestre_insert_own on public.observaciones_trimestre
  for insert to authenticated with check ((select auth.uid()) = user_id);
create policy observaciones_trimestre_update_own on public.observaciones_trimestre
  for update to authenticated
  using ((select auth.uid()) = user_id)
  with check ((select auth.uid()) = user_id);

-- The heads gain the new table; the rest as before.
create or replace function public.tavoru_change_heads() returns json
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
    'observaciones_trimestre', coalesce((select max(change_seq) from public.observaciones_trimestre
                                          where user_id = (select auth.uid())), 0),
    'calendarios_escolares', greatest(
      coalesce((select max(change_seq) from public.calendarios_escolares
                 where user_id = (select auth.uid())), 0),
      coalesce((select max(change_seq) from public.calendarios_escolares
                 where user_id is null), 0)))
$$;
-- create or replace keeps the grants; they are restated so this file alone says who may call it.
revoke all on function public.tavoru_change_heads() from public, anon, authenticated, service_role;
grant execute on function public.tavoru_change_heads() to authenticated;
