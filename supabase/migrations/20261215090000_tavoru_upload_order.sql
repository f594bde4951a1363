-- Tavoru: the order in which rows were first uploaded.
--
-- The register's lists have an order that matters (traits decide the order of a field's sheets in
-- the quarterly register; students, evidences and calendar events are shown in the order they
-- were entered), while ids are random UUIDs. Every register table gets a server-assigned sequence
-- that the app pages on when it downloads, so another computer gets the lists in the order the
-- uploading computer had them. Rows keep their number when they are upserted again (the app
-- never names the column, and ON CONFLICT DO UPDATE only sets the columns sent); GENERATED ALWAYS
-- refuses a client-chosen value. Existing rows are numbered as the table is altered.
do $$
declare
  t text;
begin
  foreach t in array array['centros_trabajo', 'grupos', 'alumnos', 'asistencias', 'evidencias',
                           'calificaciones', 'rasgos_evaluacion', 'calendarios_escolares']
  loop
    execute format('alter table public.%I add column seq bigint generated always as identity', t);
    execute format('create index %I on public.%I (seq)', t || '_seq_idx', t);
  end loop;
end
$$;
