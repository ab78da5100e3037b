#!/usr/bin/python3
# A small feed server for the calendar-address tests: files of a folder with
# ETag and Last-Modified (304 on a match), optional basic authentication and
# TLS, and a few fixed paths for redirects and oversized bodies, for answers
# that drip or hop slowly, and for WebDAV answers past what a calendar needs
# (PROPFIND and REPORT of /dav/many, /dav/deep, /dav/wide). Writes its
# port to --port-file and one line per request to --events:
#   "<METHOD> <path> auth=<yes|no|bad> host=<Host header>"
import argparse, base64, email.utils, hashlib, http.server, os, ssl, time

p = argparse.ArgumentParser()
p.add_argument("--root", required=True)
p.add_argument("--port-file", required=True)
p.add_argument("--events", required=True)
p.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
p.add_argument("--auth", help="user:password")
a = p.parse_args()
expected = "Basic " + base64.b64encode(a.auth.encode()).decode() if a.auth else None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, code, body=b"", headers=()):
        self.send_response(code)
        for k, v in headers:
            self.send_header(k, v)
        if code != 304:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if code != 304:
            self.wfile.write(body)

    def other(self, scheme, host):
        port = self.server.server_address[1]
        return "%s://%s:%d/calendar.ics" % (scheme, host, port)

    def do_GET(self):
        given = self.headers.get("Authorization")
        state = "no" if given is None else ("yes" if given == expected else "bad")
        with open(a.events, "a") as f:
            f.write("%s %s auth=%s host=%s\n" % (self.command, self.path, state, self.headers.get("Host")))
        if expected and given != expected:
            return self.send(401, b"auth\n", [("WWW-Authenticate", 'Basic realm="ics"')])
        scheme = "https" if a.tls else "http"
        redirects = {
            "/old": "/calendar.ics",
            "/loop": "/loop",
            "/to-localhost": self.other(scheme, "localhost"),
            "/to-http": self.other("http", "127.0.0.1"),
        }
        if self.path in redirects:
            return self.send(302 if self.path != "/old" else 301, b"", [("Location", redirects[self.path])])
        if self.path == "/chunked":  # 16 MiB in chunks, no Content-Length
            self.send_response(200)
            self.send_header("Content-Type", "text/calendar")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for _ in range(256):
                try:
                    self.wfile.write(b"%x\r\n%s\r\n" % (65536, b"X" * 65536))
                except (BrokenPipeError, ConnectionResetError):
                    return
            self.wfile.write(b"0\r\n\r\n")
            return
        if self.path == "/drip":  # a few bytes at a time, never idle for long, never done
            self.send_response(200)
            self.send_header("Content-Type", "text/calendar")
            self.send_header("Content-Length", str(1 << 20))
            self.end_headers()
            try:
                for _ in range(1 << 18):
                    self.wfile.write(b"BEGI")
                    self.wfile.flush()
                    time.sleep(0.1)
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        if self.path.startswith("/hop/"):  # each hop answered after a while, to the next one
            time.sleep(0.6)
            return self.send(302, b"", [("Location", "/hop/%d" % (int(self.path[5:]) + 1))])
        if self.path == "/huge":
            return self.send(200, b"Y" * (16 << 20), [("Content-Type", "text/calendar")])
        path = os.path.join(a.root, self.path.split("?")[0].lstrip("/"))
        if not os.path.isfile(path):
            return self.send(404, b"no\n")
        body = open(path, "rb").read()
        mtime = os.stat(path).st_mtime
        etag = '"%s"' % hashlib.sha1(body).hexdigest()[:16]
        headers = [("Content-Type", "text/calendar; charset=utf-8"), ("ETag", etag),
                   ("Last-Modified", email.utils.formatdate(mtime, usegmt=True))]
        inm, ims = self.headers.get("If-None-Match"), self.headers.get("If-Modified-Since")
        if inm is not None:
            if etag in [t.strip() for t in inm.split(",")]:
                return self.send(304, b"", headers)
        elif ims is not None and int(mtime) <= email.utils.parsedate_to_datetime(ims).timestamp():
            return self.send(304, b"", headers)
        self.send(200, body, headers)

    def do_PROPFIND(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.rfile.read(length)
        with open(a.events, "a") as f:
            f.write("%s %s auth=- host=%s\n" % (self.command, self.path, self.headers.get("Host")))
        head = b'<?xml version="1.0"?><d:multistatus xmlns:d="DAV:">'
        if self.path.startswith("/dav/many"):  # more responses than any calendar home holds
            body = head + b"".join(b"<d:response><d:href>/c/%d/</d:href></d:response>" % i
                                   for i in range(60000)) + b"</d:multistatus>"
        elif self.path.startswith("/dav/deep"):  # elements nested far deeper than any property
            body = head + b"<d:response>" + b"<d:x>" * 100000 + b"</d:x>" * 100000 + b"</d:response></d:multistatus>"
        elif self.path.startswith("/dav/wide"):  # 32 MiB of tiny elements, each kept as a name
            body = (head + b"<d:response><d:href>/c/</d:href><d:propstat><d:prop><d:resourcetype>"
                    + b"<d:a/>" * ((32 << 20) // 6) + b"</d:resourcetype></d:prop>"
                    b"<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>")
        else:
            return self.send(404, b"no\n")
        self.send(207, body, [("Content-Type", "application/xml; charset=utf-8")])

    do_REPORT = do_PROPFIND


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
if a.tls:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(*a.tls)
    server.socket = context.wrap_socket(server.socket, server_side=True)
with open(a.port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(a.port_file + ".tmp", a.port_file)
server.serve_forever()
