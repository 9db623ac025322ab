# Real peers for the HTTP tests and the benchmark: Debian's nginx and tinyproxy on free loopback
# ports, with configurations of their own under $BUILD/peers. Sourced (after common.sh).
#   qb_peers_start   exports QB_NGINX_PORT, QB_PROXY_PORT, QB_PEER_ROOT
#   qb_peers_stop
# The document root holds: small.bin (served with Content-Length), chunked/text.html (SSI makes
# nginx send it chunked), /redirect (302 to /small.bin); anything else is a 404.

qb_free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

qb_wait_port() {  # port
  local i
  for i in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

qb_peers_start() {
  local dir="$BUILD/peers"
  qb_peers_stop
  mkdir -p "$dir/root/chunked" "$dir/tmp" "$dir/logs"
  QB_PEER_ROOT="$dir/root"
  python3 - "$QB_PEER_ROOT/small.bin" <<'PY'
import sys
open(sys.argv[1], "wb").write(bytes((i * 7 + i // 251) % 256 for i in range(300000)))
PY
  { for i in $(seq 2000); do echo "line $i of a body nginx sends in chunks"; done; } >"$QB_PEER_ROOT/chunked/text.html"

  QB_NGINX_PORT=$(qb_free_port)
  QB_PROXY_PORT=$(qb_free_port)
  local user_line=""
  [ "$(id -u)" -eq 0 ] && user_line="user root;"
  cat >"$dir/nginx.conf" <<CONF
$user_line
worker_processes 1;
pid $dir/nginx.pid;
error_log $dir/logs/nginx-error.log;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path $dir/tmp/body;
  proxy_temp_path $dir/tmp/proxy;
  fastcgi_temp_path $dir/tmp/fastcgi;
  uwsgi_temp_path $dir/tmp/uwsgi;
  scgi_temp_path $dir/tmp/scgi;
  default_type application/octet-stream;
  sendfile on;
  server {
    listen 127.0.0.1:$QB_NGINX_PORT;
    root $QB_PEER_ROOT;
    location /chunked/ { ssi on; ssi_types *; }
    location = /redirect { return 302 /small.bin; }
  }
}
CONF
  nginx -p "$dir" -c "$dir/nginx.conf" -e "$dir/logs/nginx-error.log" 2>>"$dir/logs/nginx-start.log" || return 1

  cat >"$dir/tinyproxy.conf" <<CONF
Port $QB_PROXY_PORT
Listen 127.0.0.1
Timeout 60
MaxClients 20
Allow 127.0.0.1
PidFile "$dir/tinyproxy.pid"
LogFile "$dir/logs/tinyproxy.log"
LogLevel Warning
DisableViaHeader Yes
CONF
  [ "$(id -u)" -eq 0 ] && printf 'User root\nGroup root\n' >>"$dir/tinyproxy.conf"
  tinyproxy -c "$dir/tinyproxy.conf" 2>>"$dir/logs/tinyproxy-start.log" || return 1
  qb_wait_port "$QB_NGINX_PORT" && qb_wait_port "$QB_PROXY_PORT" || return 1
  export QB_NGINX_PORT QB_PROXY_PORT QB_PEER_ROOT
}

qb_peers_stop() {
  local dir="$BUILD/peers" f
  for f in "$dir/nginx.pid" "$dir/tinyproxy.pid"; do
    if [ -s "$f" ]; then
      kill "$(cat "$f")" 2>/dev/null || true
      rm -f "$f"
    fi
  done
  unset QB_NGINX_PORT QB_PROXY_PORT QB_PEER_ROOT
}
