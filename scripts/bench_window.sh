#!/usr/bin/env bash
# The download through the real window: 1 GiB (and 64 MiB) from nginx on loopback, acting as the
# HTTP proxy for the job's fetch address, with "Use HTTP proxy" ticked in a shown main window under
# Wine on a private virtual display; beside it the HTTP client alone (http_bench) fetching the same
# address through the same proxy, alternating, RUNS runs each. Prints the median throughputs and
# their ratio (what the progress display costs). Prints figures only; asserts nothing.
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/peers.sh"
cd "$QB_ROOT"
RUNS="${RUNS:-3}"
SIZES="${SIZES:-64M 1G}"

[ -f "$BUILD/win64/build.ninja" ] || scripts/build.sh win64
cmake --build "$BUILD/win64" --target window_bench http_bench -j "$(qb_jobs)" >/dev/null

out="$BUILD/bench-window"
cleanup() {
  rm -rf "$out"
  [ -n "${QB_PEER_ROOT:-}" ] && rm -f "$QB_PEER_ROOT/get_video"
  qb_peers_stop
  qb_stop_virtual_display
}
trap cleanup EXIT
qb_peers_start
qb_wine_prefix
QB_FORCE_XVFB=1 qb_virtual_display
mkdir -p "$out"

python3 - "$BUILD" "$QB_NGINX_PORT" "$RUNS" "$WINE" "$QB_PEER_ROOT" "$out" $SIZES <<'PY'
import os, re, statistics, subprocess, sys
build, port, runs, wine, root, out = sys.argv[1:7]
runs = int(runs)
window = os.path.join(build, "win64", "bench", "window_bench.exe")
client = os.path.join(build, "win64", "bench", "http_bench.exe")
# The job's fetch address for the sample link; nginx serves the file "get_video" for its path.
url = "http://cache.youtube.com/get_video?video_id=tcxhOGyrCtI"
units = {"M": 1 << 20, "G": 1 << 30}

def measure(cmd):
    p = subprocess.run(cmd, capture_output=True, text=True)
    m = dict(re.findall(r"(\w+)=([\d.]+)", p.stdout))
    if p.returncode != 0 or "seconds" not in m:
        raise SystemExit("run failed: %s\n%s%s" % (cmd, p.stdout, p.stderr))
    return int(m["bytes"]), float(m["seconds"]), float(m["cpu"])

print("Download through the real window against the HTTP client alone, %d runs each, medians "
      "(win64 under Wine, nginx on loopback as the proxy)" % runs)
for size_text in sys.argv[7:]:
    size = int(size_text[:-1]) * units[size_text[-1]]
    path = os.path.join(root, "get_video")
    with open(path, "wb") as f:
        f.truncate(size)  # sparse: nginx reads it fast, so the programs are what is measured
    ours, alone = [], []
    for _ in range(runs):
        b, s, c = measure([wine, window, "Z:" + out.replace("/", "\\"), "127.0.0.1", port])
        assert b == size, (b, size)
        ours.append((s, c))
        target = os.path.join(out, "alone.bin")
        b, s, c = measure([wine, client, url, "Z:" + target.replace("/", "\\"), "127.0.0.1", port])
        assert b == size, (b, size)
        os.remove(target)
        alone.append((s, c))
    med = lambda rows, i: statistics.median(r[i] for r in rows)
    mib = size / 1048576
    t_ours, t_alone = mib / med(ours, 0), mib / med(alone, 0)
    print("%-5s window %8.1f MiB/s  client alone %8.1f MiB/s  throughput ratio %.2f (display cost %.0f%%)  "
          "cpu window %.2f s alone %.2f s" % (size_text, t_ours, t_alone, t_ours / t_alone,
                                              100 * (1 - t_ours / t_alone), med(ours, 1), med(alone, 1)))
    sys.stdout.flush()
PY
