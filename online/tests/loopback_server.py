"""A small HTTP server on a loopback address for the network tests.

Prints its port, then serves until it is stopped. Every POST body and its decoded
"payload" field are kept in the records folder given as the first argument. With a
certificate and key file as further arguments it speaks TLS. --host=127.x.y.z chooses
another loopback address than 127.0.0.1.
  /missing...       404
  /silent...        never answers
  /hold...          notes "holding", answers once the test creates "release"
  /page             a fixed page
  /big?size=N       N bytes, sent in small pieces
  /method           the request's method as the body
  /redirect         302 to /page;  /redirect-ftp  302 to an ftp address;  /loop  302 to itself
  /to/S/T/REST      status S with the Location T (percent-encoded) + "/" + REST
  /endless          200 with a body that never ends
"""

import http.server
import itertools
import os
import ssl
import sys
import threading
import time
import urllib.parse

HOST = "127.0.0.1"
for argument in list(sys.argv[1:]):
    if argument.startswith("--host="):
        HOST = argument[len("--host="):]
        sys.argv.remove(argument)
if not HOST.startswith("127."):
    sys.exit("only loopback addresses")
RECORDS = sys.argv[1]
COUNTER = itertools.count(1)
LOCK = threading.Lock()
PAGE = b'<html><meta name="softwareVersion" content="7.10"></html>'


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def special(self, path):
        if path.startswith("/missing"):
            self.reply(404, b"not here")
        elif path.startswith("/silent"):
            time.sleep(120)
        elif path.startswith("/hold"):
            open(os.path.join(RECORDS, "holding"), "w").close()
            release = os.path.join(RECORDS, "release")
            for _ in range(6000):
                if os.path.exists(release):
                    break
                time.sleep(0.01)
            self.reply(200, b"OK")
        elif path == "/method":
            self.reply(200, self.command.encode())
        elif path == "/redirect":
            self.reply(302, headers=[("Location", "/page")])
        elif path == "/redirect-ftp":
            self.reply(302, headers=[("Location", "ftp://127.0.0.1/file")])
        elif path == "/loop":
            self.reply(302, headers=[("Location", "/loop")])
        elif path.startswith("/to/"):
            _, _, status, target, *rest = path.split("/")
            location = urllib.parse.unquote(target) + "/" + "/".join(rest)
            self.reply(int(status), headers=[("Location", location)])
        elif path == "/endless":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            piece = b"x" * 65536
            try:
                while True:
                    self.wfile.write(piece)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
        else:
            return False
        return True

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with LOCK:
            number = next(COUNTER)
        form = urllib.parse.parse_qs(body.decode("ascii"), keep_blank_values=True)
        base = os.path.join(RECORDS, "post-%d" % number)
        with open(base + ".body", "wb") as out:
            out.write(body)
        with open(base + ".payload", "wb") as out:
            out.write(form.get("payload", [""])[0].encode("utf-8"))
        path = urllib.parse.urlsplit(self.path).path
        if not self.special(path):
            self.reply(200, b"OK")

    def do_GET(self):
        parts = urllib.parse.urlsplit(self.path)
        if self.special(parts.path):
            return
        if parts.path == "/page":
            self.reply(200, PAGE)
        elif parts.path == "/big":
            size = int(urllib.parse.parse_qs(parts.query)["size"][0])
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            piece = bytes(range(256)) * 64
            sent = 0
            try:
                while sent < size:
                    chunk = piece[: min(len(piece), size - sent)]
                    self.wfile.write(chunk)
                    self.wfile.flush()
                    sent += len(chunk)
                    time.sleep(0.002)
            except (BrokenPipeError, ConnectionResetError):
                pass
        else:
            self.reply(404)


server = http.server.ThreadingHTTPServer((HOST, 0), Handler)
server.daemon_threads = True
if len(sys.argv) >= 4:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[2], sys.argv[3])
    server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
