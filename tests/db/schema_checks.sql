-- Compares the tables tavoru-local-backend emulates (its --print-schema output, in :server_schema) with the
-- migrated database: columns in order, NOT NULL, defaults, identity, primary keys and the grants of anon and
-- authenticated. Prints one FAIL: line per difference.
\pset tuples_only on
\pset format unaligned

create temp table emulated_columns as
select t ->> 'table' as table_name, c.position::int, c.col ->> 'name' as column_name,
       (c.col ->> 'not_null')::boolean as not_null, c.col ->> 'default' as column_default,
       (c.col ->> 'identity')::boolean as is_identity
from jsonb_array_elements(:'server_schema'::jsonb) t,
     jsonb_array_elements(t -> 'columns') with ordinality c(col, position);

create temp table migrated_columns as
select table_name::text, ordinal_position::int as position, column_name::text, is_nullable = 'NO' as not_null,
       column_default::text, is_identity = 'YES' as is_identity
from information_schema.columns
where table_schema = 'public';

select format('FAIL: column %s.%s: server %s, migrations %s', coalesce(e.table_name, m.table_name),
              coalesce(e.column_name, m.column_name),
              case when e.table_name is null then 'has none'
                   else format('#%s not null %s default %s identity %s', e.position, e.not_null,
                               coalesce(e.column_default, 'none'), e.is_identity) end,
              case when m.table_name is null then 'have none'
                   else format('#%s not null %s default %s identity %s', m.position, m.not_null,
                               coalesce(m.column_default, 'none'), m.is_identity) end)
from emulated_columns e
full join migrated_columns m on m.table_name = e.table_name and m.column_name = e.column_name
where e.table_name is null or m.table_name is null or e.position <> m.position or e.not_null <> m.not_null
   or e.column_default is distinct from m.column_default or e.is_identity <> m.is_identity
order by 1;

select format('FAIL: primary key of %s: server %s, migrations %s', t ->> 'table', t ->> 'primary_key',
              coalesce(string_agg(k.column_name, ','), 'none'))
from jsonb_array_elements(:'server_schema'::jsonb) t
left join information_schema.table_constraints c
  on c.table_schema = 'public' and c.table_name = t ->> 'table' and c.constraint_type = 'PRIMARY KEY'
left join information_schema.key_column_usage k
  on k.constraint_schema = c.constraint_schema and k.constraint_name = c.constraint_name
group by t ->> 'table', t ->> 'primary_key'
having coalesce(string_agg(k.column_name, ','), '') <> t ->> 'primary_key';

create temp table emulated_grants as
select t ->> 'table' as table_name, g.key as grantee, p.privilege
from jsonb_array_elements(:'server_schema'::jsonb) t, jsonb_each(t -> 'grants') g,
     jsonb_array_elements_text(g.value) p(privilege);

create temp table migrated_grants as
select c.relname::text as table_name, r.rolname::text as grantee, a.privilege_type::text as privilege
from pg_class c
join pg_namespace n on n.oid = c.relnamespace
cross join lateral aclexplode(c.relacl) a
join pg_roles r on r.oid = a.grantee
where n.nspname = 'public' and c.relkind = 'r' and r.rolname in ('anon', 'authenticated');

select format('FAIL: %s %s on %s: granted by the %s only', coalesce(e.grantee, m.grantee),
              coalesce(e.privilege, m.privilege), coalesce(e.table_name, m.table_name),
              case when e.table_name is null then 'migrations' else 'server' end)
from emulated_grants e
full join migrated_grants m on m.table_name = e.table_name and m.grantee = e.grantee and m.privilege = e.privilege
where e.table_name is null or m.table_name is null
order by 1;
