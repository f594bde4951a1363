// The official supabase-js client against tavoru-local-backend: every call the app makes must behave as on Supabase.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { createClient } = require(process.env.SUPABASE_JS);

const url = process.env.SUPABASE_URL;
const key = process.env.SUPABASE_ANON_KEY;
// Realtime is never used; Node 20 has no WebSocket, so hand realtime-js a stand-in it will not call.
class NoWebSocket {
  constructor() {
    throw new Error('realtime is not used by the app');
  }
}
const newClient = (flowType = 'implicit') =>
  createClient(url, key, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false, flowType },
    realtime: { transport: NoWebSocket },
  });

// The server prints recovery links on its standard output instead of mailing them.
async function recoveryLink(email) {
  const prefix = `recovery link for ${email}: `;
  for (let i = 0; i < 50; i++) {
    const line = fs.readFileSync(process.env.SERVER_OUTPUT, 'utf8').split('\n').find((l) => l.startsWith(prefix));
    if (line) return line.slice(prefix.length);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`no recovery link for ${email}`);
}

async function step(name, body) {
  try {
    await body();
    console.log(`ok - ${name}`);
  } catch (error) {
    console.log(`not ok - ${name}`);
    console.error(error);
    process.exitCode = 1;
  }
}

async function main() {
  const ana = newClient();
  const bea = newClient();
  const anaEmail = 'ana@example.com';
  let anaId;

  await step('sign up returns a session at once', async () => {
    const { data, error } = await ana.auth.signUp({ email: anaEmail, password: 'secret-1' });
    assert.equal(error, null);
    assert.ok(data.session.access_token);
    assert.equal(data.user.email, anaEmail);
    anaId = data.user.id;
    const again = await bea.auth.signUp({ email: anaEmail, password: 'secret-1' });
    assert.equal(again.error.code, 'user_already_exists');
    assert.equal(again.error.message, 'User already registered');
    assert.equal(again.error.status, 422);
  });

  await step('sign in with password, wrong password refused', async () => {
    const wrong = await ana.auth.signInWithPassword({ email: anaEmail, password: 'wrong-one' });
    assert.equal(wrong.error.code, 'invalid_credentials');
    assert.equal(wrong.error.message, 'Invalid login credentials');
    const { data, error } = await ana.auth.signInWithPassword({ email: anaEmail, password: 'secret-1' });
    assert.equal(error, null);
    assert.equal(data.user.id, anaId);
    const user = await ana.auth.getUser();
    assert.equal(user.error, null);
    assert.deepEqual(user.data.user.identities.map((i) => i.provider), ['email']);
  });

  await step('refresh session rotates the refresh token', async () => {
    const before = (await ana.auth.getSession()).data.session;
    const { data, error } = await ana.auth.refreshSession();
    assert.equal(error, null);
    assert.notEqual(data.session.refresh_token, before.refresh_token);
  });

  await step('upsert rows with different keys, then select with a filter', async () => {
    const rows = [
      { id: 'c1', nombre: 'Escuela', clave: '15EST0001X', user_id: anaId },
      { id: 'c2', nombre: 'Otra', user_id: anaId },
    ];
    const up = await ana.from('centros_trabajo').upsert(rows, { onConflict: 'id' });
    assert.equal(up.error, null);
    assert.equal(up.status, 201);
    const { data, error } = await ana.from('centros_trabajo').select('id, clave, is_deleted').eq('user_id', anaId).order('id');
    assert.equal(error, null);
    assert.deepEqual(data, [
      { id: 'c1', clave: '15EST0001X', is_deleted: false },
      { id: 'c2', clave: null, is_deleted: false },
    ]);
    const all = await ana.from('centros_trabajo').select();
    assert.equal(all.data.length, 2);
    const incomplete = await ana.from('grupos').upsert([{ id: 'g1', grado: 'Primer grado', user_id: anaId }]);
    assert.equal(incomplete.error.code, '23502');
  });

  await step('profile insert, maybeSingle, update', async () => {
    const ins = await ana.from('perfiles_maestros').insert({ user_id: anaId, nombres: 'Ana', apellido_paterno: 'Ruiz', genero: 'femenino' });
    assert.equal(ins.error, null);
    const upd = await ana.from('perfiles_maestros').update({ nombres: 'Ana María' }).eq('user_id', anaId);
    assert.equal(upd.error, null);
    const one = await ana.from('perfiles_maestros').select('nombres, genero').eq('user_id', anaId).maybeSingle();
    assert.equal(one.error, null);
    assert.deepEqual(one.data, { nombres: 'Ana María', genero: 'femenino' });
    const single = await ana.from('perfiles_maestros').select('nombres').eq('user_id', anaId).single();
    assert.deepEqual(single.data, { nombres: 'Ana María' });
    const none = await ana.from('perfiles_maestros').select('nombres').eq('user_id', 'nobody').maybeSingle();
    assert.equal(none.error, null);
    assert.equal(none.data, null);
  });

  await step('row-level security between two teachers', async () => {
    const { data } = await bea.auth.signUp({ email: 'bea@example.com', password: 'secret-1' });
    const theirs = await bea.from('centros_trabajo').select();
    assert.deepEqual(theirs.data, []);
    const steal = await bea.from('centros_trabajo').upsert([{ id: 'c1', nombre: 'X', user_id: data.user.id }]);
    assert.equal(steal.error.code, '42501');
    assert.equal(steal.status, 403);
    assert.match(steal.error.message, /row-level security/);
  });

  const reportPath = () => `error_reports/${anaId}/app.log`;
  await step('storage upload twice: the second fails', async () => {
    const first = await ana.storage.from('app_data').upload(reportPath(), Buffer.from('log text'), { contentType: 'text/plain' });
    assert.equal(first.error, null);
    assert.equal(first.data.path, reportPath());
    const second = await ana.storage.from('app_data').upload(reportPath(), Buffer.from('other'), { contentType: 'text/plain' });
    assert.ok(second.error);
    assert.equal(second.error.statusCode ?? second.error.status, '409');
    const blob = await ana.storage.from('app_data').upload(`error_reports/${anaId}/blob.log`, new Blob(['from a blob']));
    assert.equal(blob.error, null);
  });

  await step('storage download', async () => {
    const report = await ana.storage.from('app_data').download(reportPath());
    assert.ok(report.error, 'error reports are write-only for users');
    const catalogue = await ana.storage.from('videoteca').download('videoteca_completa.json');
    assert.equal(catalogue.error, null);
    assert.deepEqual(JSON.parse(await catalogue.data.text()), [{ grado: 'Primer grado', videos: [] }]);
    const missing = await ana.storage.from('videoteca').download('nothing.json');
    assert.ok(missing.error);
  });

  await step('sign out', async () => {
    const { error } = await ana.auth.signOut();
    assert.equal(error, null);
    assert.equal((await ana.auth.getSession()).data.session, null);
  });

  await step('Google sign-in with PKCE through the local stand-in page', async () => {
    const google = newClient('pkce');
    const { data, error } = await google.auth.signInWithOAuth({
      provider: 'google',
      options: { redirectTo: 'tavoruapp://login-callback/', skipBrowserRedirect: true },
    });
    assert.equal(error, null);
    const toPage = await fetch(data.url, { redirect: 'manual' });
    assert.equal(toPage.status, 302);
    const state = new URL(toPage.headers.get('location')).searchParams.get('state');
    // The page's form sends the e-mail and the project key typed into it.
    const back = await fetch(
      `${url}/auth/v1/callback?state=${state}&email=${encodeURIComponent(anaEmail)}&apikey=${encodeURIComponent(key)}`,
      { redirect: 'manual' });
    const location = new URL(back.headers.get('location'));
    assert.equal(`${location.protocol}//${location.host}${location.pathname}`, 'tavoruapp://login-callback/');
    const session = await google.auth.exchangeCodeForSession(location.searchParams.get('code'));
    assert.equal(session.error, null);
    assert.equal(session.data.user.id, anaId);
    const user = await google.auth.getUser();
    assert.deepEqual(user.data.user.identities.map((i) => i.provider).sort(), ['email', 'google']);
  });

  await step('password recovery link, PASSWORD_RECOVERY event, new password', async () => {
    const recovering = newClient('pkce');
    const events = [];
    recovering.auth.onAuthStateChange((event) => events.push(event));
    const sent = await recovering.auth.resetPasswordForEmail(anaEmail, { redirectTo: 'tavoruapp://reset-callback/' });
    assert.equal(sent.error, null);
    const opened = await fetch(await recoveryLink(anaEmail), { redirect: 'manual' });
    assert.equal(opened.status, 303);
    const location = new URL(opened.headers.get('location'));
    assert.equal(location.searchParams.get('type'), null);
    const exchanged = await recovering.auth.exchangeCodeForSession(location.searchParams.get('code'));
    assert.equal(exchanged.error, null);
    assert.ok(events.includes('PASSWORD_RECOVERY'), `events: ${events}`);
    const updated = await recovering.auth.updateUser({ password: 'new-secret-2' });
    assert.equal(updated.error, null);
    const weak = await recovering.auth.updateUser({ password: '123' });
    assert.equal(weak.error.code, 'weak_password');
    const again = await newClient().auth.signInWithPassword({ email: anaEmail, password: 'new-secret-2' });
    assert.equal(again.error, null);
  });
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
