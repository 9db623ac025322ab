#!/usr/bin/env bash
# Benchmark of the HTTP client against curl on the same nginx in the same run: bodies of 64 MiB and
# 1 GiB from loopback into a file, alternating our client and `curl -o`, 5 runs each; prints the
# median throughput ratio, the CPU time ratio and peak RSS, natively and for the win64 build under
# Wine. Then a broken transfer continued beside an unbroken one (time ratio, bytes fetched again
# per drop). Prints figures only; asserts nothing.
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/peers.sh"
cd "$QB_ROOT"
RUNS="${RUNS:-5}"

# An optimised native build without sanitizers, and the win64 bench program.
cmake -S "$QB_ROOT" -B "$BUILD/bench-native" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD/bench-native" --target http_bench -j "$(qb_jobs)" >/dev/null
if [ ! -f "$BUILD/win64/build.ninja" ]; then
  cmake -S "$QB_ROOT" -B "$BUILD/win64" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$QB_ROOT/cmake/toolchain-win64.cmake" >/dev/null
fi
cmake --build "$BUILD/win64" --target http_bench -j "$(qb_jobs)" >/dev/null

out="$BUILD/bench-out"
cleanup() {
  rm -rf "$out"
  [ -n "${QB_PEER_ROOT:-}" ] && rm -f "$QB_PEER_ROOT"/big-*.bin
  qb_peers_stop
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
qb_peers_start
mkdir -p "$out"
# Sparse bodies: nginx reads them fast, so the clients are what is measured.
truncate -s 64M "$QB_PEER_ROOT/big-64m.bin"
truncate -s 1G "$QB_PEER_ROOT/big-1g.bin"
qb_wine_prefix

python3 - "$BUILD" "$QB_NGINX_PORT" "$RUNS" "$WINE" <<'PY'
import os, re, statistics, subprocess, sys, time
build, port, runs, wine = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
out = os.path.join(build, "bench-out")
native = os.path.join(build, "bench-native", "bench", "http_bench")
win = os.path.join(build, "win64", "bench", "http_bench.exe")

def run(cmd, target, size, own_report):
    """One run: wall seconds, CPU seconds, peak RSS (KiB)."""
    # GNU time measures the program from a small parent: a child forked from Python would carry
    # Python's own peak RSS into its figure.
    report = os.path.join(out, "time.txt")
    start = time.monotonic()
    p = subprocess.run(["/usr/bin/time", "-o", report, "-f", "%U %S %M"] + cmd, capture_output=True)
    wall = time.monotonic() - start
    stdout, stderr = p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace")
    got = os.path.getsize(target) if os.path.exists(target) else -1
    if p.returncode != 0 or got != size:
        raise SystemExit("run failed: %s (exit %d, %d bytes)\n%s%s" % (cmd, p.returncode, got, stdout, stderr))
    os.remove(target)
    user, system, rss = open(report).read().split()[-3:]
    cpu, rss = float(user) + float(system), int(rss)
    if own_report:  # under Wine the program measures itself (the loader is not the process)
        m = dict(re.findall(r"(\w+)=([\d.]+)", stdout))
        wall, cpu, rss = float(m["seconds"]), float(m["cpu"]), int(m["peak_rss_kib"])
    return wall, cpu, rss

def bench(label, ours_cmd, own_report, name, size):
    url = "http://127.0.0.1:%s/%s" % (port, name)
    ours_file, curl_file = os.path.join(out, "ours.bin"), os.path.join(out, "curl.bin")
    ours, curl = [], []
    for _ in range(runs):
        ours.append(run(ours_cmd(url, ours_file), ours_file, size, own_report))
        curl.append(run(["curl", "-s", "-o", curl_file, url], curl_file, size, False))
    med = lambda rows, i: statistics.median(r[i] for r in rows)
    mib = size / 1048576
    t_ours, t_curl = mib / med(ours, 0), mib / med(curl, 0)
    print("%-8s %-6s ours %8.1f MiB/s  curl %8.1f MiB/s  throughput ratio %.2f  "
          "cpu ours %.3f s curl %.3f s  cpu ratio %.2f  peak RSS ours %.1f MiB curl %.1f MiB" % (
              label, name.replace("big-", "").replace(".bin", ""), t_ours, t_curl, t_ours / t_curl,
              med(ours, 1), med(curl, 1), med(ours, 1) / max(med(curl, 1), 1e-6),
              max(r[2] for r in ours) / 1024, max(r[2] for r in curl) / 1024))
    sys.stdout.flush()

sizes = [("big-64m.bin", 64 << 20), ("big-1g.bin", 1 << 30)]
print("HTTP client against curl, %d runs each, medians (loopback nginx)" % runs)
for name, size in sizes:
    bench("native", lambda url, f: [native, url, f], False, name, size)
for name, size in sizes:
    bench("wine64", lambda url, f: [wine, win, url, "Z:" + f], True, name, size)
PY

# A broken transfer continued: 256 MiB dropped every 32 MiB beside the same body unbroken, from
# one server of ours in the same run, both fetched as the job fetches (the waits between tries
# are counted by the bench, not slept).
python3 - "$BUILD" "$QB_ROOT" "$RUNS" <<'PY'
import os, re, signal, statistics, subprocess, sys
build, root, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
out = os.path.join(build, "bench-out")
native = os.path.join(build, "bench-native", "bench", "http_bench")
size, drop = 256 << 20, 32 << 20
stats = os.path.join(out, "drop-stats.txt")
server = subprocess.Popen([sys.executable, os.path.join(root, "bench", "dropping_server.py"), str(size), str(drop), stats],
                          stdout=subprocess.PIPE, text=True)
try:
    port = server.stdout.readline().strip()
    target = os.path.join(out, "resume.bin")
    def run(path):
        p = subprocess.run([native, "--retrying", "http://127.0.0.1:%s%s" % (port, path), target], capture_output=True, text=True)
        got = os.path.getsize(target) if os.path.exists(target) else -1
        if p.returncode != 0 or got != size:
            raise SystemExit("resume run failed: %s (exit %d, %d bytes)\n%s%s" % (path, p.returncode, got, p.stdout, p.stderr))
        os.remove(target)
        m = dict(re.findall(r"(\w+)=([\d.]+)", p.stdout))
        return float(m["seconds"]), int(m["tries"]), float(m["waited"])
    whole, dropped = [], []
    for _ in range(runs):
        whole.append(run("/whole"))
        dropped.append(run("/dropped"))
finally:
    server.send_signal(signal.SIGTERM)
    server.wait()
counts = {line.split()[0]: (int(line.split()[1]), int(line.split()[2])) for line in open(stats)}
sent, conns = counts["/dropped"]
drops = conns - runs  # each run's first connection is no drop
again = (sent - runs * size) / max(drops, 1)
t_whole, t_dropped = statistics.median(r[0] for r in whole), statistics.median(r[0] for r in dropped)
print("resume   256 MiB dropped every 32 MiB: %d drops a run, time ratio %.2f (unbroken %.3f s, broken %.3f s; "
      "%.1f s of waits between tries not counted), bytes fetched again per drop %d (goal: >= 0.90 and <= 65536 "
      "plus what was in flight)" % (drops // runs, t_whole / t_dropped, t_whole, t_dropped,
                                    statistics.median(r[2] for r in dropped), again))
PY

# The same kind of download through the real main window under Wine.
"$QB_ROOT/scripts/bench_window.sh"
