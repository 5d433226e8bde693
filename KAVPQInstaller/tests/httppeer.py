#!/usr/bin/env python3
"""The package server of the download tests, on 127.0.0.1 only. Serves the
files of the directory given as its argument (also under /bigsig/, whose
signatures never end) and a few misbehaving paths;
prints its port, then "started <path>" whenever a slow body begins (and,
under /told/, "ended /slow" when its client hangs up)."""
import http.server, os, socketserver, sys, time

ROOT = sys.argv[1]

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        p = self.path
        if p.startswith("/redirect/"):
            return self.moved("/files/" + os.path.basename(p))
        if p == "/loop":
            return self.moved("/loop")
        if p == "/elsewhere":
            return self.moved("file:///etc/passwd")
        if p == "/cut":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"x" * 10)
            return
        if p == "/big":  # no length given: the client must count
            self.send_response(200)
            self.end_headers()
            for _ in range(64):
                self.wfile.write(b"b" * 65536)
            return
        if p in ("/slow", "/told/slow"):
            self.send_response(200)
            self.end_headers()
            self.wfile.write(b"s" * 1024)
            self.wfile.flush()
            print("started /slow", flush=True)
            try:
                while True:
                    self.wfile.write(b"s")
                    self.wfile.flush()
                    time.sleep(0.05)
            except OSError:
                if p == "/told/slow":
                    print("ended /slow", flush=True)
                return
        if p == "/stall":  # a byte of the body, then nothing until the client hangs up
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"t")
            self.wfile.flush()
            self.connection.settimeout(30)  # a client that never gives up sees the body cut
            try:
                self.rfile.read(1)
            except OSError:
                pass
            return
        if p.startswith("/bigsig/"):  # the package, and a signature without end
            if p.endswith(".sig"):
                self.send_response(200)
                self.end_headers()
                try:
                    for _ in range(16384):
                        self.wfile.write(b"g" * 65536)
                except OSError:
                    pass
                return
            p = "/files/" + os.path.basename(p)
        if p.startswith("/files/"):
            path = os.path.join(ROOT, os.path.basename(p))
            if os.path.isfile(path):
                data = open(path, "rb").read()
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)
                return
        self.send_error(404)

    def moved(self, where):
        self.send_response(302)
        self.send_header("Location", where)
        self.end_headers()

class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # clients that hang up early are what some tests are about

server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
