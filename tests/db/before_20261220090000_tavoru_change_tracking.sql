-- Rows a project holds before change tracking is added: account D stores three rows per record table,
-- their ids in another order than their upload order, and upserts one of them again.
insert into auth.users (id, email) values ('dddddddd-dddd-4ddd-8ddd-dddddddddddd', 'd@example.com');

do $$
declare
  t text;
  id text;
begin
  for t in select tables.t from tst.tables where tables.t <> 'perfiles_maestros' and not created_tracked loop
    foreach id in array array['d-3', 'd-1', 'd-2'] loop
      execute tst.insert_sql(t, tst.sample(t, id) || '{"user_id":"dddddddd-dddd-4ddd-8ddd-dddddddddddd"}');
    end loop;
    execute tst.insert_sql(t, tst.sample(t, 'd-3') || '{"user_id":"dddddddd-dddd-4ddd-8ddd-dddddddddddd"}',
                           true);
  end loop;
end
$$;
