#!/usr/bin/env bash
# Try a download without the video site: a local stand-in of the site's video cache (nginx on
# 127.0.0.1) serves a test video made with ffmpeg, slowly enough to watch. The program reaches it
# as its HTTP proxy: nginx answers the absolute-form request "GET http://<cache host>:80/get_video?
# video_id=..." from its own files, so nothing leaves the machine. Runs until the window is closed
# (or Ctrl-C).
#   QB_DEMO_PORT=n         the stand-in's port (default 8631)
#   QB_DEMO_RATE=r         nginx's rate limit per connection, in nginx's terms (default 256k bytes a
#                          second; 0 serves at full speed)
#   QB_DEMO_DROP=s         the first transfer's connection is broken once, s seconds after it began,
#                          to show a retry and its continuation (default 8; 0 never)
#   QB_DEMO_ENCODER=path   an ffmpeg.exe to put beside the program (default: the machine's own ffmpeg
#                          through the tests' bridge, or the tests' stand-in when there is none)
#   QB_DEMO_CHECK=1        instead of a person, the end-to-end driver makes the download (as AVI) and
#                          checks what a person would see; a transfer at full speed is too short for it
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$QB_ROOT"

DEMO="$BUILD/demo"
PORT="${QB_DEMO_PORT:-8631}"
RATE="${QB_DEMO_RATE:-256k}"
DROP="${QB_DEMO_DROP:-8}"
REAL_FFMPEG=/usr/bin/ffmpeg

# Only what the demo runs: the program, the encoder beside it and, for the check, its driver.
targets=(quelbrook)
if [ -n "${QB_DEMO_ENCODER:-}" ]; then :
elif [ -x "$REAL_FFMPEG" ]; then targets+=(ffmpeg_bridge)
else targets+=(fake_ffmpeg)
fi
[ -n "${QB_DEMO_CHECK:-}" ] && targets+=(e2e_tests)
QB_TARGET="${targets[*]}" scripts/build.sh win64

mkdir -p "$DEMO/site" "$DEMO/app" "$DEMO/logs" "$DEMO/tmp" "$DEMO/videos"

# The test video: a minute of test picture and tone as FLV (Sorenson video, MP3 sound), about
# 5 MB: at the default rate its transfer takes about 20 s.
video="$DEMO/site/testsrc-60s.flv"
if [ ! -s "$video" ]; then
  echo "Making the test video ..."
  ffmpeg -loglevel error -y -f lavfi -i testsrc=duration=60:size=640x360:rate=25 -f lavfi -i sine=duration=60 \
    -c:v flv -b:v 750k -c:a libmp3lame -b:a 96k -ar 44100 -f flv "$video.part"
  mv "$video.part" "$video"
fi

# The encoder: the machine's real ffmpeg, run through the bridge the tests use (so AVI and MPEG are
# real conversions, with their figures), else the tests' stand-in, which only copies the bytes.
if [ -n "${QB_DEMO_ENCODER:-}" ]; then
  encoder="$QB_DEMO_ENCODER"; encoder_said="the encoder you gave ($encoder)"; real_encoder=1
elif [ -x "$REAL_FFMPEG" ]; then
  encoder="$BUILD/win64/tests/support/ffmpeg_bridge/ffmpeg.exe"; encoder_said="this machine's ffmpeg"; real_encoder=1
else
  encoder="$BUILD/win64/tests/support/fake_ffmpeg/ffmpeg.exe"
  encoder_said="a stand-in that only copies the bytes ($REAL_FFMPEG is not installed)"; real_encoder=0
fi
cp "$BUILD/win64/src/quelbrook.exe" "$DEMO/app/"
cp "$encoder" "$DEMO/app/ffmpeg.exe"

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
    # Any video identifier gets the one test video, at the demo's pace.
    location = /get_video { default_type video/x-flv; limit_rate $RATE; try_files /$(basename "$video") =404; }
    location / { return 404; }
  }
}
CONF
nginx -p "$DEMO" -c "$DEMO/nginx.conf" -e "$DEMO/logs/error.log" &
nginx_pid=$!
xvfb_started=""
dropper=""
stop() {
  [ -n "$dropper" ] && kill "$dropper" 2>/dev/null || true
  kill "$nginx_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_started" ]; then qb_stop_virtual_display; fi
}
trap stop EXIT
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break
  sleep 0.1
done
# The stand-in answers as the cache would through a proxy (a few bytes: the whole is slow).
curl -sf -o /dev/null -r 0-99 -x "http://127.0.0.1:$PORT" "http://cache.example/get_video?video_id=check" ||
  { echo "The stand-in of the video cache did not answer; see $DEMO/logs/error.log" >&2; exit 1; }

# One broken connection, as a server's fault would break it: DROP seconds into the first transfer
# that lasts that long, nginx's worker is ended (its master starts another at once). The program
# then waits a moment and asks for the rest.
served_connection() {  # a connection to the stand-in is open
  awk -v port="$(printf '%04X' "$PORT")" '{ split($2, local, ":") }
       local[2] == port && $4 == "01" { found = 1 } END { exit !found }' /proc/net/tcp
}
drop_once() {
  while :; do
    until served_connection; do sleep 0.2; done
    sleep "$DROP"
    served_connection && break
  done
  local worker
  worker=$(pgrep -P "$nginx_pid" -x nginx || true)
  [ -n "$worker" ] && kill -KILL $worker
  echo "(The demo broke the connection once, ${DROP} s into the transfer: watch the retry.)"
}
if [ "$DROP" != 0 ]; then
  drop_once &
  dropper=$!
fi

# The display first: Wine's first program in the prefix binds its desktop to it. The check runs
# on a virtual display of its own.
if [ -n "${QB_DEMO_CHECK:-}" ]; then
  QB_FORCE_XVFB=1 qb_virtual_display
  xvfb_started=1
elif [ -z "${DISPLAY:-}" ]; then
  qb_virtual_display
  xvfb_started=1
  echo "No DISPLAY: started a virtual display $DISPLAY (nothing to click on: run with a display to try it)."
fi

# The demo's own Wine prefix, whose Documents folder (where the folder field starts) is
# build/demo/videos: the program starts as it does for anyone, and the video lands in the demo.
export WINEPREFIX="$DEMO/wineprefix"
qb_wine_prefix
documents="$WINEPREFIX/drive_c/users/$(id -un)/Documents"
if [ "$(readlink "$documents" 2>/dev/null)" != "$DEMO/videos" ]; then
  if [ -L "$documents" ]; then rm "$documents"; else rmdir "$documents" 2>/dev/null || true; fi
  ln -s "$DEMO/videos" "$documents" 2>/dev/null ||
    echo "warning: $documents is in the way: the folder field starts there, not in $DEMO/videos" >&2
fi

site=$(sed -n 's/.*kSiteDomain = "\(.*\)";/\1/p' src/job/site.h)
rate_said="at $RATE bytes a second"; [ "$RATE" = 0 ] && rate_said="at full speed"
drop_said="once, $DROP s into the first transfer, the connection is broken: the program waits and continues"
[ "$DROP" = 0 ] && drop_said="no connection is broken (QB_DEMO_DROP=0)"
cat <<TEXT

A stand-in of the video site's cache runs on 127.0.0.1:$PORT, serving a one-minute test video
($(stat -c %s "$video") bytes) $rate_said (QB_DEMO_RATE=...); $drop_said.
In the Quelbrook window:
  Link:      the example link shown under the link field, http://${site:-youtube.com}/watch?v=tcxhOGyrCtI
             (any link of the site with an 11-character video identifier after "v=" gets the same video)
  Save As:   FLV keeps the video as served. AVI and MPEG are converted by $encoder_said,
             and the status bar shows how far the conversion is.
  Tick "Use HTTP proxy", then Server: 127.0.0.1   Port: $PORT
  Press Start. The status bar shows the bytes, the speed and the time left; Stop ends the download
  and keeps what came. The file lands in $DEMO/videos (the demo's Documents folder, which
  the "Save To" field starts with) unless you pick another folder.

TEXT

if [ -n "${QB_DEMO_CHECK:-}" ]; then
  QB_EXE="$DEMO/app/quelbrook.exe" QB_E2E_DEMO_PORT="$PORT" QB_E2E_DEMO_VIDEO="$video" \
    QB_E2E_DEMO_FOLDER="$DEMO/videos" QB_E2E_DEMO_ENCODER="$DEMO/app/ffmpeg.exe" \
    QB_E2E_DEMO_REAL_ENCODER="$real_encoder" QB_E2E_DEMO_DROP="$DROP" \
    "$WINE" "$BUILD/win64/tests/e2e/e2e_tests.exe" --gtest_filter='Demo.*'
  exit
fi
"$WINE" "$DEMO/app/quelbrook.exe" || true
