"""A real FTP server on loopback for the tests, with faults to switch on.

Run with Debian's /usr/bin/python3 (python3-pyftpdlib). It binds a free port
on 127.0.0.1, writes "<port>\n" to --port-file once it listens, and appends
one line per event to --events:
    CONNECT, LOGIN <user>, LOGIN-FAILED <user>, STOR <path>, STORED <path>,
    DROP <path> (a fault closed the connection), CMD <command line> (with
    --log-commands; PASS without its argument), STALL <path> (a listing
    that never comes), QUIT, PROXY-LOGIN <user@host>,
    PROXY-REFUSED <text>
With --proxy-address it also runs a small FTP proxy on that address and the
same port: it accepts "USER user@host", checks host against --proxy-host,
logs in to the real server as "user" and then relays the control connection
and the passive data connections.
"""

import argparse
import logging
import os
import re
import socket
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

events_lock = threading.Lock()
events_path = None


def event(text):
    with events_lock:
        with open(events_path, "a", encoding="utf-8") as f:
            f.write(text + "\n")


class Faults:
    close_at_stor = 0       # close the connection on this STOR of a connection (1-based)
    close_once = False      # ... only on the first connection that reaches it
    closed_already = False
    refuse_store = set()    # file names whose STOR is refused
    refuse_users = set()    # user names refused at USER already
    home_folder = ""        # the folder a session starts in after login ("" = the root)
    stall_listing = False   # NLST answers, then sends nothing on its data connection
    stor_delay = 0.0        # seconds every STOR waits before it is answered
    slow_store = set()      # when given, only STORs of these names (under any prefix) wait
    log_commands = False    # CMD <line> for every command (PASS without its argument)
    list_extra = []         # names (bytes) added to every NLST and LIST, files that are not there
    endless_listing = False # NLST sends names for ever
    listed_names = 0        # this many names, "n-000001.htm" on, added to every NLST and LIST
    close_at_command = ""   # "VERB N": close the first connection at its Nth command VERB
    closed_at_command = False


class EndlessNames:
    """A listing producer that never ends, as a hostile server's."""

    def __init__(self):
        self.n = 0

    def more(self):
        self.n += 1
        return b"".join(b"stale-%09d-%d.htm\r\n" % (self.n, i) for i in range(500))


class Handler(FTPHandler):
    auth_failed_timeout = 0  # the tests need no brake on wrong passwords
    max_login_attempts = 1

    def on_connect(self):
        self.stor_count = 0
        event("CONNECT")

    def on_login(self, username):
        event("LOGIN " + username)
        if Faults.home_folder:
            os.makedirs(self.fs.ftp2fs(Faults.home_folder), exist_ok=True)
            self.fs.cwd = Faults.home_folder

    def on_login_failed(self, username, password):
        event("LOGIN-FAILED " + username)

    def on_file_received(self, file):
        event("STORED " + self.fs.fs2ftp(file))

    def ftp_USER(self, line):
        if not self.authenticated and line in Faults.refuse_users:
            self.respond("530 User name not accepted.")
            event("LOGIN-FAILED " + line)
            return
        super().ftp_USER(line)

    def ftp_QUIT(self, line):
        event("QUIT")
        super().ftp_QUIT(line)

    def pre_process_command(self, line, cmd, arg):
        if Faults.log_commands:
            event("CMD " + (cmd if cmd == "PASS" else line))
        if Faults.close_at_command and not Faults.closed_at_command:
            verb, _, count = Faults.close_at_command.partition(" ")
            if cmd == verb:
                self.verb_count = getattr(self, "verb_count", 0) + 1
                if self.verb_count == int(count):
                    Faults.closed_at_command = True
                    event("DROP " + line)
                    self.close()
                    return
        super().pre_process_command(line, cmd, arg)

    def push_dtp_data(self, data, isproducer=False, file=None, cmd=None):
        if cmd == "NLST" and Faults.endless_listing:
            return super().push_dtp_data(EndlessNames(), True, file, cmd)
        if cmd in ("NLST", "LIST") and (Faults.list_extra or Faults.listed_names):
            if isproducer:
                data = b"".join(iter(data.more, b""))
            generated = [b"n-%06d.htm" % i for i in range(1, Faults.listed_names + 1)]
            head = b"" if cmd == "NLST" else b"-rw-r--r--   1 owner    group          10 Dec 22 07:00 "
            data += b"".join(head + name + b"\r\n" for name in Faults.list_extra + generated)
            return super().push_dtp_data(data, False, file, cmd)
        return super().push_dtp_data(data, isproducer, file, cmd)

    def ftp_NLST(self, path):
        if Faults.stall_listing:
            event("STALL " + self.fs.fs2ftp(path))
            self.respond("150 Here comes the listing.")
            return path
        return super().ftp_NLST(path)

    def ftp_STOR(self, file, mode="w"):
        path = self.fs.fs2ftp(file)
        event("STOR " + path)
        self.stor_count = getattr(self, "stor_count", 0) + 1
        if Faults.close_at_stor and self.stor_count == Faults.close_at_stor and not (
            Faults.close_once and Faults.closed_already
        ):
            Faults.closed_already = True
            event("DROP " + path)
            self.close()
            return None
        base = os.path.basename(file)
        if Faults.slow_store:
            if Faults.stor_delay and any(base.endswith(name) for name in Faults.slow_store):
                # Answered later, while the other connections go on.
                self.ioloop.call_later(Faults.stor_delay, self._stor_now, file, mode)
                return None
        elif Faults.stor_delay:
            time.sleep(Faults.stor_delay)
        return self._stor_now(file, mode)

    def _stor_now(self, file, mode):
        if not self.connected:
            return None
        if os.path.basename(file) in Faults.refuse_store:
            self.respond("550 Storing this file is refused.")
            return None
        return super().ftp_STOR(file, mode)

    def ftp_RNTO(self, path):
        # A name the server will not store is not taken by a rename either.
        if os.path.basename(path) in Faults.refuse_store:
            event("RNTO-REFUSED " + self.fs.fs2ftp(path))
            self.respond("550 Storing this file is refused.")
            return None
        return super().ftp_RNTO(path)


# --- the proxy -------------------------------------------------------------

def read_reply(f):
    """One complete FTP reply (possibly multi-line) as bytes."""
    first = f.readline()
    if not first:
        return b""
    lines = [first]
    if len(first) >= 4 and first[3:4] == b"-":
        code = first[:3]
        while True:
            line = f.readline()
            if not line:
                break
            lines.append(line)
            if line[:3] == code and line[3:4] == b" ":
                break
    return b"".join(lines)


def pipe(src, dst):
    try:
        while True:
            data = src.recv(65536)
            if not data:
                break
            dst.sendall(data)
    except OSError:
        pass
    finally:
        for s in (src, dst):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def relay_data(proxy_address, server_address, port):
    """Accepts one data connection on the proxy's address and joins it to the server's port."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((proxy_address, port))
    listener.listen(1)
    listener.settimeout(30)

    def run():
        try:
            client, _ = listener.accept()
        except OSError:
            listener.close()
            return
        listener.close()
        server = socket.create_connection((server_address, port))
        threading.Thread(target=pipe, args=(client, server), daemon=True).start()
        pipe(server, client)
        client.close()
        server.close()

    threading.Thread(target=run, daemon=True).start()


def proxy_session(client, args, server_port):
    cf = client.makefile("rb")
    try:
        client.sendall(b"220 Loopback FTP proxy ready.\r\n")
        line = cf.readline().rstrip(b"\r\n").decode("utf-8", "replace")
        m = re.fullmatch(r"USER (.+)@([^@]+)", line)
        if not m or m.group(2) != args.proxy_host:
            event("PROXY-REFUSED " + line)
            client.sendall(b"530 Proxy login must be user@" + args.proxy_host.encode() + b".\r\n")
            return
        event("PROXY-LOGIN " + m.group(1) + "@" + m.group(2))
        server = socket.create_connection(("127.0.0.1", server_port))
        sf = server.makefile("rb")
        read_reply(sf)  # the server's greeting
        server.sendall(b"USER " + m.group(1).encode() + b"\r\n")
        client.sendall(read_reply(sf))

        def from_client():
            try:
                while True:
                    data = cf.readline()
                    if not data:
                        break
                    server.sendall(data)
            except OSError:
                pass
            try:
                server.shutdown(socket.SHUT_WR)
            except OSError:
                pass

        threading.Thread(target=from_client, daemon=True).start()
        while True:
            reply = read_reply(sf)
            if not reply:
                break
            m229 = re.match(rb"229 .*\(\|\|\|(\d+)\|\)", reply)
            m227 = re.match(rb"227 .*\((\d+),(\d+),(\d+),(\d+),(\d+),(\d+)\)", reply)
            if m229:
                relay_data(args.proxy_address, "127.0.0.1", int(m229.group(1)))
            elif m227:
                port = int(m227.group(5)) * 256 + int(m227.group(6))
                relay_data(args.proxy_address, "127.0.0.1", port)
                a = args.proxy_address.split(".")
                reply = ("227 Entering passive mode (%s,%s,%s,%s,%d,%d).\r\n" % (
                    a[0], a[1], a[2], a[3], port // 256, port % 256)).encode()
            client.sendall(reply)
        server.close()
    except OSError:
        pass
    finally:
        client.close()


def run_proxy(listener, args, server_port):
    while True:
        client, _ = listener.accept()
        threading.Thread(target=proxy_session, args=(client, args, server_port), daemon=True).start()


def main():
    global events_path
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--port-file", required=True)
    p.add_argument("--events", required=True)
    p.add_argument("--user", action="append", default=[], help="name:password")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--close-at-stor", type=int, default=0)
    p.add_argument("--close-once", action="store_true")
    p.add_argument("--refuse-store", action="append", default=[])
    p.add_argument("--refuse-user", action="append", default=[])
    p.add_argument("--home-folder", default="")
    p.add_argument("--stall-listing", action="store_true")
    p.add_argument("--stor-delay-ms", type=int, default=0)
    p.add_argument("--slow-store", action="append", default=[])
    p.add_argument("--log-commands", action="store_true")
    p.add_argument("--list-extra-hex", action="append", default=[])
    p.add_argument("--endless-listing", action="store_true")
    p.add_argument("--listed-names", type=int, default=0)
    p.add_argument("--close-at-command", default="")
    p.add_argument("--proxy-address", default="")
    p.add_argument("--proxy-host", default="")
    args = p.parse_args()

    events_path = args.events
    logging.basicConfig(level=logging.WARNING)
    Faults.close_at_stor = args.close_at_stor
    Faults.close_once = args.close_once
    Faults.refuse_store = set(args.refuse_store)
    Faults.refuse_users = set(args.refuse_user)
    Faults.home_folder = args.home_folder
    Faults.stall_listing = args.stall_listing
    Faults.stor_delay = args.stor_delay_ms / 1000.0
    Faults.slow_store = set(args.slow_store)
    Faults.log_commands = args.log_commands
    Faults.list_extra = [bytes.fromhex(h) for h in args.list_extra_hex]
    Faults.endless_listing = args.endless_listing
    Faults.listed_names = args.listed_names
    Faults.close_at_command = args.close_at_command

    authorizer = DummyAuthorizer()
    for account in args.user:
        name, _, password = account.partition(":")
        authorizer.add_user(name, password, args.root, perm="elradfmwMT")
    Handler.authorizer = authorizer
    Handler.passive_ports = None
    server = FTPServer(("127.0.0.1", args.port), Handler)
    port = server.socket.getsockname()[1]

    if args.proxy_address:
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind((args.proxy_address, port))
        listener.listen(8)
        threading.Thread(target=run_proxy, args=(listener, args, port), daemon=True).start()

    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write("%d\n" % port)
    os.replace(tmp, args.port_file)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
