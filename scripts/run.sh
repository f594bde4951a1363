#!/usr/bin/env bash
# Installs what is missing, builds Tavoru and starts it.
#
# When the repository has no .env yet, a local development backend (tavoru-local-backend) is
# started and a .env pointing at it is written. With a .env that points at this machine, the local
# backend is started when it is not already running, and stopped again when Tavoru exits.
# The desktop entry for the tavoruapp:// return links is installed for the current user.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORU_BUILD_BENCH=OFF >/dev/null
cmake --build build --target tavoru tavoru-cli tavoru-local-backend

backend=build/tools/local-backend/tavoru-local-backend
port=54321
if [ ! -f .env ]; then
  # The anon key in it is what the local backend asks for on its Google stand-in page: keep it private.
  (umask 077 && "$backend" --port "$port" --print-env > .env)
  echo "Se escribió .env para el backend local en el puerto $port."
fi

backend_pid=
url=$(sed -n 's/^SUPABASE_URL=//p' .env | tr -d '"'"'"'\r')
case "$url" in
  http://127.0.0.1:*|http://localhost:*)
    port=${url##*:}
    port=${port%%/*}
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      # The log holds password-recovery links: readable by this user only.
      log=build/local-backend.log
      rm -f "$log"
      (umask 077 && : > "$log")
      # --google-stand-in: "Continuar con Google" opens a local page instead of Google (development aid).
      "$backend" --port "$port" --google-stand-in > "$log" 2>&1 &
      backend_pid=$!
      deadline=$((SECONDS + 10))
      until grep -q '^listening on ' "$log"; do
        if ! kill -0 "$backend_pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
          echo "El backend local no arrancó:" >&2
          cat "$log" >&2
          kill "$backend_pid" 2>/dev/null || true
          exit 1
        fi
        sleep 0.1
      done
      echo "Backend local en $url (registro: $log; los enlaces de recuperación aparecen ahí)."
    fi
    ;;
esac

# Return links (tavoruapp://…) open this build.
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
sed "s|^Exec=.*|Exec=env TAVORU_ENV_FILE=$root/.env $root/build/src/app/tavoru %u|" packaging/mx.tavoru.Tavoru.desktop \
  > "$apps/mx.tavoru.Tavoru.desktop"
command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database "$apps" >/dev/null 2>&1 || true
command -v xdg-mime >/dev/null 2>&1 && xdg-mime default mx.tavoru.Tavoru.desktop x-scheme-handler/tavoruapp >/dev/null 2>&1 || true

status=0
TAVORU_ENV_FILE="$root/.env" build/src/app/tavoru "$@" || status=$?
[ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null || true
exit $status
