#!/usr/bin/env bash
# The download through the real window: 1 GiB (and 64 MiB) from nginx on loopback, acting as the
# HTTP proxy for the job's fetch address, with "Use HTTP proxy" ticked in a shown main window under
# Wine on a private virtual display; beside it the HTTP client alone (http_bench) fetching the same
# address through the same proxy, alternating, RUNS runs each. Prints the median steady rates (over
# 10-90 % of the body) and their ratio (what the window costs the transfer), and the whole jobs'.
# Throughout, answer_probe asks the window for its caption from another process every 50-100 ms;
# the worst answer time is printed for each stage of a job: connecting (a proxy that never answers,
# stopped after a while), waiting for the answer (a proxy that answers after 2 s), the body at full
# speed and the FLV finish of the 1 GiB body, and the encoder wait (the stand-in encoder, told to
# take 2 s). Last, the start-up of the real window beside a minimal Win32 window's, both to their
# first complete paint (startup_bench), alternating, STARTUP_RUNS each: the median times and their
# ratio. Prints figures only; asserts nothing.
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/peers.sh"
cd "$QB_ROOT"
RUNS="${RUNS:-3}"
STARTUP_RUNS="${STARTUP_RUNS:-9}"
SIZES="${SIZES:-64M 1G}"

[ -f "$BUILD/win64/build.ninja" ] || scripts/build.sh win64
cmake --build "$BUILD/win64" --target window_bench answer_probe http_bench startup_bench fake_ffmpeg -j "$(qb_jobs)" >/dev/null

out="$BUILD/bench-window"
bench_dir="$BUILD/win64/bench"
cleanup() {
  rm -rf "$out"
  rm -f "$bench_dir/ffmpeg.exe" "$bench_dir/ffmpeg_control.txt" "$bench_dir/ffmpeg_args.txt"
  [ -n "${QB_PEER_ROOT:-}" ] && rm -f "$QB_PEER_ROOT/get_video"
  qb_peers_stop
  qb_stop_virtual_display
}
trap cleanup EXIT
qb_peers_start
qb_wine_prefix
QB_FORCE_XVFB=1 qb_virtual_display
mkdir -p "$out"
# The stand-in encoder beside window_bench.exe, where the job looks for ffmpeg.exe.
cp "$(find "$BUILD/win64/tests/support/fake_ffmpeg" -name ffmpeg.exe | head -1)" "$bench_dir/ffmpeg.exe"
echo "sleep 2000" >"$bench_dir/ffmpeg_control.txt"

python3 - "$BUILD" "$QB_NGINX_PORT" "$RUNS" "$WINE" "$QB_PEER_ROOT" "$out" $SIZES <<'PY'
import os, re, socket, statistics, subprocess, sys, threading, time
build, port, runs, wine, root, out = sys.argv[1:7]
runs = int(runs)
bench = os.path.join(build, "win64", "bench")
window = os.path.join(bench, "window_bench.exe")
probe = os.path.join(bench, "answer_probe.exe")
client = os.path.join(bench, "http_bench.exe")
# The job's fetch address for the sample link; nginx serves the file "get_video" for its path.
url = "http://cache.youtube.com/get_video?video_id=tcxhOGyrCtI"
units = {"M": 1 << 20, "G": 1 << 30}
folder = "Z:" + out.replace("/", "\\")
stages = {}  # stage -> [worst answer ms per run]

def figures(text):
    return dict(re.findall(r"(\w+)=([\d.]+)", text))

def run_window(proxy_port, *extra):
    """One job through the window with answer_probe beside it: figures, marks, probes."""
    prober = subprocess.Popen([wine, probe, "300"], stdout=subprocess.PIPE, text=True)
    p = subprocess.run([wine, window, folder, "127.0.0.1", str(proxy_port)] + list(extra),
                       capture_output=True, text=True)
    probes_out, _ = prober.communicate(timeout=60)
    m = figures(p.stdout)
    if p.returncode != 0 or "seconds" not in m:
        raise SystemExit("run failed: %s\n%s%s" % (extra, p.stdout, p.stderr))
    marks = {n: float(t) for n, t in re.findall(r"mark name=(\w+) at=([\d.]+)", p.stdout)}
    probes = [(float(a), float(t)) for a, t in re.findall(r"probe at=([\d.]+) took_ms=([\d.]+)", probes_out)]
    return m, marks, probes

def worst(stage, marks, probes, begin, end):
    """How long each probe waiting between two marks of the job waited within them (a probe sent
    just before a stage that blocks the window waits through it: the wait is that stage's)."""
    if begin not in marks or end not in marks:
        return
    b, e = marks[begin], marks[end]
    waits = [min(e, a + t / 1000) - max(b, a) for a, t in probes]
    inside = [1000 * w for w in waits if w > 0]
    stages.setdefault(stage, []).append((inside, e - b))

def measure_client():
    target = os.path.join(out, "alone.bin")
    p = subprocess.run([wine, client, url, "Z:" + target.replace("/", "\\"), "127.0.0.1", port],
                       capture_output=True, text=True)
    m = figures(p.stdout)
    if p.returncode != 0 or "seconds" not in m:
        raise SystemExit("client run failed\n%s%s" % (p.stdout, p.stderr))
    os.remove(target)
    return int(m["bytes"]), float(m["seconds"]), float(m["cpu"]), float(m["steady"])

def serve(handler):
    """A loopback listener running handler(connection) per connection; its port."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(8)
    def loop():
        while True:
            c, _ = s.accept()
            threading.Thread(target=handler, args=(c,), daemon=True).start()
    threading.Thread(target=loop, daemon=True).start()
    return s.getsockname()[1]

def late_answer(c):
    """Reads the request, answers with a small body after 2 s."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = c.recv(4096)
        if not chunk:
            return
        data += chunk
    time.sleep(2)
    c.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n" + b"v" * 100000)
    c.close()

def unanswered():
    """A loopback port whose connects never complete (a full backlog nobody accepts)."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(0)
    held = []
    for _ in range(4):
        c = socket.socket()
        c.setblocking(False)
        try:
            c.connect(s.getsockname())
        except BlockingIOError:
            pass
        held.append(c)
    time.sleep(0.1)
    return s, held

print("Download through the real window against the HTTP client alone, %d runs each, medians "
      "(win64 under Wine, nginx on loopback as the proxy)" % runs)
path = os.path.join(root, "get_video")
for size_text in sys.argv[7:]:
    size = int(size_text[:-1]) * units[size_text[-1]]
    with open(path, "wb") as f:
        f.truncate(size)  # sparse: nginx reads it fast, so the programs are what is measured
    ours, alone = [], []
    for _ in range(runs):
        m, marks, probes = run_window(port)
        assert int(m["bytes"]) == size, (m, size)
        ours.append((float(m["seconds"]), float(m["cpu"]), float(m["steady"])))
        if size >= 1 << 30:
            worst("body at full speed", marks, probes, "body", "fetched")
            worst("FLV finish of the 1 GiB body", marks, probes, "fetched", "done")
        b, s, c, steady = measure_client()
        assert b == size, (b, size)
        alone.append((s, c, steady))
    med = lambda rows, i: statistics.median(r[i] for r in rows)
    mib = size / 1048576
    t_ours, t_alone = mib / med(ours, 0), mib / med(alone, 0)
    s_ours, s_alone = med(ours, 2), med(alone, 2)
    if s_ours > 0 and s_alone > 0:
        print("%-5s steady (10-90 %%) window %8.1f MiB/s  client alone %8.1f MiB/s  steady ratio %.2f (goal >= 0.95)" % (
            size_text, s_ours, s_alone, s_ours / s_alone))
    else:
        # The window shows a count at most every 80 ms: a body this fast passes 10 % and 90 % within
        # too few of them for a rate (bench/steady_rate.h).
        print("%-5s steady (10-90 %%) not measured: the body passed 10-90 %% within fewer than 5 shown counts"
              % size_text)
    print("%-5s whole job     window %8.1f MiB/s  client alone %8.1f MiB/s  throughput ratio %.2f (window cost %.0f%%)  "
          "cpu window %.2f s alone %.2f s" % (size_text, t_ours, t_alone, t_ours / t_alone,
                                              100 * (1 - t_ours / t_alone), med(ours, 1), med(alone, 1)))
    sys.stdout.flush()

late_port = serve(late_answer)
silent, held = unanswered()
with open(path, "wb") as f:
    f.truncate(16 << 20)
for _ in range(runs):
    _, marks, probes = run_window(silent.getsockname()[1], "flv", "2000")
    worst("connecting", marks, probes, "busy", "fetched")
    _, marks, probes = run_window(late_port)
    worst("waiting for the answer", marks, probes, "busy", "body")
    _, marks, probes = run_window(port, "avi")
    worst("encoder wait", marks, probes, "fetched", "done")

print("Worst answer time of the window to a message from another process (every 50-100 ms), "
      "worst of %d runs, counted within each stage; goal 50 ms" % runs)
for stage in ["connecting", "waiting for the answer", "body at full speed", "FLV finish of the 1 GiB body",
              "encoder wait"]:
    rows = stages.get(stage, [])
    answers = sorted(t for inside, _ in rows for t in inside)
    lasted = statistics.median(d for _, d in rows) if rows else 0
    if not answers:
        print("  %-30s no probe landed in this stage (it lasted %.3f s)" % (stage, lasted))
        continue
    print("  %-30s worst %7.1f ms  median %5.1f ms  over 50 ms: %d of %d probes  (stage lasted %.2f s)" % (
        stage, answers[-1], statistics.median(answers), sum(t > 50 for t in answers), len(answers), lasted))
PY

# Start-up: the real window against a minimal Win32 window, each to its first complete paint,
# measured from the moment the process is asked for (Wine's start is in both).
python3 - "$BUILD" "$WINE" "$STARTUP_RUNS" <<'PY'
import re, statistics, subprocess, sys, time
build, wine, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
program = build + "/win64/bench/startup_bench.exe"

def start(mode):
    asked = time.time()
    p = subprocess.run([wine, program, mode], capture_output=True, text=True)
    m = dict(re.findall(r"(\w+)=([\d.]+)", p.stdout))
    if p.returncode != 0 or "painted_at" not in m:
        raise SystemExit("startup run failed: %s\n%s%s" % (mode, p.stdout, p.stderr))
    return float(m["painted_at"]) - asked, float(m["own"])

# The Wine server and the file cache warm. Not through a pipe: the server this run may start keeps
# its output, and a run that waits on that pipe outlasts the server, so every start after it would
# pay for a new server.
subprocess.run([wine, program, "minimal"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
start("minimal")
window, minimal = [], []
for _ in range(runs):
    window.append(start("window"))
    minimal.append(start("minimal"))
med = lambda rows, i: statistics.median(r[i] for r in rows)
print("Start-up to the first complete paint, %d runs each, medians (win64 under Wine, warm server)" % runs)
print("  real window %.3f s  minimal window %.3f s  ratio %.2f (goal <= 1.5)" % (
    med(window, 0), med(minimal, 0), med(window, 0) / med(minimal, 0)))
print("  after the process was made: real window %.3f s  minimal window %.3f s  ratio %.2f" % (
    med(window, 1), med(minimal, 1), med(window, 1) / med(minimal, 1)))
PY
