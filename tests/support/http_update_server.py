#!/usr/bin/env python3
"""A loopback HTTP server for the update tests.

Serves the files under ROOT on 127.0.0.1 (a free port, printed as
"PORT <n>" on the first line of standard output). A file ROOT/faults.json
maps request paths to misbehaviours, read afresh for every request:
  "404"       answer 404 Not Found
  "truncate"  announce the whole length, send half the body, close
  "close"     send no length, half the body, then close
  "stall"     send the headers and half the body, then hold the line
The server stops on SIGTERM or when its standard input closes.
"""
import http.server
import json
import os
import socketserver
import sys
import threading
import time

ROOT = os.path.abspath(sys.argv[1])


def faults():
    try:
        with open(os.path.join(ROOT, "faults.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        fault = faults().get(path)
        local = os.path.normpath(os.path.join(ROOT, path.lstrip("/")))
        if fault == "404" or not local.startswith(ROOT + os.sep) or not os.path.isfile(local):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(local, "rb") as f:
            body = f.read()
        if fault in ("truncate", "close", "stall"):
            self.send_response(200)
            if fault == "truncate":
                self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            if fault == "stall":
                time.sleep(30)
            self.close_connection = True
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
