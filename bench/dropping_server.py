#!/usr/bin/env python3
"""A loopback server for the resume benchmark: one body of SIZE bytes at /whole and at /dropped,
Range answered with 206; /dropped closes the connection after every DROP bytes of body it sent.
Counts the body bytes it sent per path and writes them to STATS (one "path bytes connections" line
each) when it gets SIGTERM. Prints its port on stdout once it listens.

    dropping_server.py SIZE DROP STATS
"""
import os
import signal
import socket
import sys
import threading

size, drop, stats_path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
BLOCK = 1 << 20
block = os.urandom(BLOCK)
doubled = memoryview(block + block)  # any offset's next BLOCK bytes in one slice
sent = {"/whole": 0, "/dropped": 0}
connections = {"/whole": 0, "/dropped": 0}
lock = threading.Lock()


def serve(conn):
    with conn:
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = conn.recv(65536)
            if not chunk:
                return
            data += chunk
        head = data.split(b"\r\n\r\n", 1)[0].decode("latin-1").split("\r\n")
        path = head[0].split(" ")[1]
        path = "/" + path.rsplit("/", 1)[-1]
        start = 0
        for line in head[1:]:
            name, _, value = line.partition(":")
            if name.strip().lower() == "range":
                start = int(value.strip()[len("bytes="):].rstrip("-"))
        if start:
            status = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes %d-%d/%d\r\n" % (start, size - 1, size)
        else:
            status = "HTTP/1.1 200 OK\r\n"
        conn.sendall((status + "Content-Length: %d\r\nETag: \"bench\"\r\n\r\n" % (size - start)).encode())
        limit = size if path == "/whole" else min(size, start + drop)
        at = start
        try:
            while at < limit:
                n = min(BLOCK, limit - at)
                offset = at % BLOCK
                conn.sendall(doubled[offset:offset + n])
                at += n
        except OSError:
            pass
        with lock:
            sent[path] += at - start
            connections[path] += 1


def write_stats(*_):
    with open(stats_path, "w") as f:
        for path in sent:
            f.write("%s %d %d\n" % (path, sent[path], connections[path]))
    os._exit(0)


signal.signal(signal.SIGTERM, write_stats)
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen(16)
print(listener.getsockname()[1], flush=True)
while True:
    c, _ = listener.accept()
    threading.Thread(target=serve, args=(c,), daemon=True).start()
