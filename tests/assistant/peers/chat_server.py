#!/usr/bin/python3
"""A scripted chat-completion server on 127.0.0.1 for the assistant tests.

Usage: chat_server.py SCRIPT RECORD

SCRIPT is a JSON array of replies, one per request in arrival order (the
last one repeats). A reply may hold:
  status       HTTP status (200)
  body         the body text, or
  json         a JSON value sent as the body
  headers      extra response headers
  chunks       body pieces sent with chunked transfer encoding
  chunk_delay  seconds between two pieces
  delay        seconds to wait before answering
  no_answer    true: read the request and never answer
Every request is appended to RECORD as one JSON line (method, path,
headers, body) before it is answered. Prints "PORT <n>" when listening.
"""
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

script = json.load(open(sys.argv[1], encoding="utf-8"))
record_path = sys.argv[2]
lock = threading.Lock()
served = [0]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle_any(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        body = self.rfile.read(length) if length else b""
        with lock:
            index = min(served[0], len(script) - 1)
            served[0] += 1
            with open(record_path, "a", encoding="utf-8") as record:
                record.write(json.dumps({
                    "method": self.command,
                    "path": self.path,
                    "headers": {k: v for k, v in self.headers.items()},
                    "body": body.decode("utf-8", "replace"),
                }, ensure_ascii=False) + "\n")
        reply = script[index]
        if reply.get("no_answer"):
            time.sleep(3600)
            return
        time.sleep(reply.get("delay", 0))
        status = reply.get("status", 200)
        if "json" in reply:
            data = json.dumps(reply["json"], ensure_ascii=False).encode("utf-8")
        else:
            data = reply.get("body", "").encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        for name, value in reply.get("headers", {}).items():
            self.send_header(name, value)
        chunks = reply.get("chunks")
        if chunks is None:
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            return
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        for piece in chunks:
            raw = piece.encode("utf-8")
            self.wfile.write(b"%x\r\n%s\r\n" % (len(raw), raw))
            self.wfile.flush()
            time.sleep(reply.get("chunk_delay", 0))
        self.wfile.write(b"0\r\n\r\n")

    do_POST = handle_any
    do_GET = handle_any


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
