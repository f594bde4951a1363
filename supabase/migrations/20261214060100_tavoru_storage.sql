-- Tavoru file storage: error reports uploaded by the app, and the video-library catalogue.
--
-- app_data: each teacher may only add files under error_reports/<own user id>/. Uploads never
-- overwrite (x-upsert is off), so users get no select or update there; reports are read by
-- administrators with the service role.
-- videoteca: private, readable by every signed-in teacher; administrators publish the catalogue.

insert into storage.buckets (id, name, public)
values ('app_data', 'app_data', false),
       ('videoteca', 'videoteca', false)
on conflict (id) do update set public = excluded.public;

create policy tavoru_app_data_insert_own_error_reports on storage.objects
  for insert to authenticated
  with check (
    bucket_id = 'app_data'
    and (storage.foldername(name))[1] = 'error_reports'
    and (storage.foldername(name))[2] = (select auth.uid())::text
  );

create policy tavoru_videoteca_select on storage.objects
  for select to authenticated
  using (bucket_id = 'videoteca');
