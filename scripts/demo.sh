#!/usr/bin/env bash
# Try a download without the video site: a local stand-in of the site's video cache (nginx on
# 127.0.0.1) serves a small test video made with ffmpeg. The program reaches it as its HTTP proxy:
# nginx answers the absolute-form request "GET http://<cache host>:80/get_video?video_id=..." from
# its own files, so nothing leaves the machine. Runs until the window is closed (or Ctrl-C).
#   QB_DEMO_PORT=n         the stand-in's port (default 8631)
#   QB_DEMO_ENCODER=path   an ffmpeg.exe to put beside the program (default: the tests' stand-in)
#   QB_DEMO_CHECK=1        instead of the window, the end-to-end driver downloads through the stand-in
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$QB_ROOT"
scripts/build.sh win64

DEMO="$BUILD/demo"
PORT="${QB_DEMO_PORT:-8631}"
mkdir -p "$DEMO/site" "$DEMO/app" "$DEMO/logs" "$DEMO/tmp"

# The test video: five seconds of test picture and tone, as FLV (Sorenson video, MP3 sound).
if [ ! -s "$DEMO/site/video.flv" ]; then
  echo "Making the test video ..."
  ffmpeg -loglevel error -y -f lavfi -i testsrc=duration=5:size=320x240:rate=25 -f lavfi -i sine=duration=5 \
    -c:v flv -c:a libmp3lame -ar 44100 "$DEMO/site/video.flv"
fi

# The program and its encoder: by default the stand-in of the tests, which copies the input (real AVI
# and MPEG need a real ffmpeg.exe).
cp "$BUILD/win64/src/quelbrook.exe" "$DEMO/app/"
encoder="${QB_DEMO_ENCODER:-$BUILD/win64/tests/support/fake_ffmpeg/ffmpeg.exe}"
[ -f "$encoder" ] && cp "$encoder" "$DEMO/app/ffmpeg.exe"

if (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then
  echo "Port $PORT is taken; choose another with QB_DEMO_PORT=..." >&2
  exit 1
fi
user_line=""; [ "$(id -u)" -eq 0 ] && user_line="user root;"
cat >"$DEMO/nginx.conf" <<CONF
$user_line
worker_processes 1;
daemon off;
pid $DEMO/nginx.pid;
error_log $DEMO/logs/error.log;
events { worker_connections 64; }
http {
  access_log $DEMO/logs/access.log;
  client_body_temp_path $DEMO/tmp/body;
  proxy_temp_path $DEMO/tmp/proxy;
  fastcgi_temp_path $DEMO/tmp/fastcgi;
  uwsgi_temp_path $DEMO/tmp/uwsgi;
  scgi_temp_path $DEMO/tmp/scgi;
  server {
    listen 127.0.0.1:$PORT default_server;
    root $DEMO/site;
    # Any video identifier gets the one test video.
    location = /get_video { default_type video/x-flv; try_files /video.flv =404; }
    location / { return 404; }
  }
}
CONF
nginx -p "$DEMO" -c "$DEMO/nginx.conf" -e "$DEMO/logs/error.log" &
nginx_pid=$!
xvfb_started=""
stop() {
  kill "$nginx_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_started" ]; then qb_stop_virtual_display; fi
}
trap stop EXIT
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break
  sleep 0.1
done
# The stand-in answers as the cache would through a proxy.
curl -sf -o /dev/null -x "http://127.0.0.1:$PORT" "http://cache.example/get_video?video_id=check" ||
  { echo "The stand-in of the video cache did not answer; see $DEMO/logs/error.log" >&2; exit 1; }

site=$(sed -n 's/.*kSiteDomain = "\(.*\)";/\1/p' src/job/site.h)
cat <<TEXT

A stand-in of the video site's cache runs on 127.0.0.1:$PORT, serving a 5-second test video
($(stat -c %s "$DEMO/site/video.flv") bytes). In the Quelbrook window:
  Link:      the example link shown under the link field, http://${site:-youtube.com}/watch?v=tcxhOGyrCtI
             (any link of the site with an 11-character video identifier after "v=" gets the same video)
  Save As:   FLV keeps the video as served. AVI and MPEG go through the encoder beside the program,
             here the tests' stand-in, which only copies the bytes.
  Tick "Use HTTP proxy", then Server: 127.0.0.1   Port: $PORT
  Press Start. The file lands in the "Save To" folder (the Wine user's Documents unless changed).

TEXT

qb_wine_prefix
if [ -n "${QB_DEMO_CHECK:-}" ]; then
  QB_FORCE_XVFB=1 qb_virtual_display
  xvfb_started=1
  QB_EXE="$DEMO/app/quelbrook.exe" QB_E2E_DEMO_PORT="$PORT" QB_E2E_DEMO_VIDEO="$DEMO/site/video.flv" \
    "$WINE" "$BUILD/win64/tests/e2e/e2e_tests.exe" --gtest_filter='Demo.*'
  exit
fi
if [ -z "${DISPLAY:-}" ]; then
  qb_virtual_display
  xvfb_started=1
  echo "No DISPLAY: started a virtual display $DISPLAY (nothing to click on: run with a display to try it)."
fi
"$WINE" "$DEMO/app/quelbrook.exe" || true
