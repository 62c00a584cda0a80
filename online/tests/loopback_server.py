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
  /bare/S/REST      status S without a Location
  /endless          200 with a body that never ends
  /studio-whats-new the file "whats-new.html" of the records folder, else 404; while a
                    file "hold-whats-new" is there, each GET notes "holding" and answers once
                    the test creates "release", which it then removes
  /downloads//NAME  the file "downloads/NAME" of the records folder, else 404; with a file
                    "slow" there, sent in small pieces with a pause after each
  PUT               path, query and body kept as put-N.path, put-N.query, put-N.body; answered
                    with the status in the file "put-status" (200 without it)
  other POSTs       answered with the status in the file "post-status" (200 without it)
  A 3xx status from those files comes with the Location /moved, which answers 200.
Every GET path is appended to "gets.log".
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
        if status == 204:  # no content, not even its length
            self.end_headers()
            return
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    @staticmethod
    def hold_until_released():
        holding = os.path.join(RECORDS, "holding")
        release = os.path.join(RECORDS, "release")
        open(holding, "w").close()
        for _ in range(6000):
            if os.path.exists(release):
                break
            time.sleep(0.01)
        for name in (release, holding):
            try:
                os.remove(name)
            except OSError:
                pass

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
        elif path.startswith("/bare/"):
            self.reply(int(path.split("/")[2]))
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
        if self.special(path):
            return
        status = 200 if path == "/moved" else self.given_status("post-status")
        self.reply(status, b"OK", self.moved(status))

    def do_PUT(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with LOCK:
            number = next(COUNTER)
        parts = urllib.parse.urlsplit(self.path)
        base = os.path.join(RECORDS, "put-%d" % number)
        for suffix, data in ((".body", body), (".path", parts.path.encode()),
                             (".query", parts.query.encode())):
            with open(base + suffix, "wb") as out:
                out.write(data)
        status = self.given_status("put-status")
        if parts.path == "/moved":
            status = 200
        self.reply(status, b"stored" if status < 400 else b"failed", self.moved(status))

    @staticmethod
    def given_status(name):
        try:
            with open(os.path.join(RECORDS, name)) as given:
                return int(given.read().strip() or "200")
        except OSError:
            return 200

    @staticmethod
    def moved(status):
        return [("Location", "/moved")] if 300 <= status < 400 else []

    def send_file(self, path, slow=False):
        try:
            with open(path, "rb") as given:
                data = given.read()
        except OSError:
            self.reply(404, b"not here")
            return
        if not slow:
            self.reply(200, data)
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            for at in range(0, len(data), 4096):
                self.wfile.write(data[at:at + 4096])
                self.wfile.flush()
                time.sleep(0.02)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_GET(self):
        parts = urllib.parse.urlsplit(self.path)
        with LOCK:
            with open(os.path.join(RECORDS, "gets.log"), "a") as log:
                log.write(parts.path + "\n")
        if self.special(parts.path):
            return
        downloads = "/downloads//"
        if parts.path == "/studio-whats-new":
            if os.path.exists(os.path.join(RECORDS, "hold-whats-new")):
                self.hold_until_released()
            self.send_file(os.path.join(RECORDS, "whats-new.html"))
            return
        if parts.path.startswith(downloads) and "/" not in parts.path[len(downloads):]:
            folder = os.path.join(RECORDS, "downloads")
            self.send_file(os.path.join(folder, parts.path[len(downloads):]),
                           os.path.exists(os.path.join(folder, "slow")))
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
