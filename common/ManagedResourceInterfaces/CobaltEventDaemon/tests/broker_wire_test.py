#!/usr/bin/env python3
"""The event broker's bytes on its socket, as an independent client reads them.

usage: broker_wire_test.py KAVSIM CB_BROKER_SERVE
"""
import atexit
import glob
import os
import shutil
import socket
import stat
import struct
import subprocess
import sys
import tempfile

KAVSIM, SERVE = sys.argv[1:3]
# Socket paths are short: the scratch roots live in a private directory
# of the system's temporary area.
SCRATCH = tempfile.mkdtemp(prefix="kavcb")
atexit.register(shutil.rmtree, SCRATCH, True)
GUARD = 30  # seconds: a bound on every blocking read, never a pause
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


class Broker:
    def __init__(self, root, allow=1, period=30):
        self.root = root
        # Root-owned marker: the broker's log lines on its standard output
        # tell when it listens.
        open(os.path.join(root, "tmp", "cb_broker_serve.stdout"), "w").close()
        self.p = subprocess.Popen([SERVE, root, str(allow), str(period)], stdout=subprocess.PIPE, text=True)

    def wait_listening(self):
        """Reads the log until the broker listens; the lines are kept."""
        self.lines = []
        for line in self.p.stdout:
            self.lines.append(line)
            if "Top of loop" in line:
                return True
        return False

    def wait_exit(self):
        try:
            rest = self.p.communicate(timeout=GUARD)[0]
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.communicate()
            return None
        return self.p.returncode

    def stop(self):
        if self.p.poll() is None:
            self.p.terminate()
            self.p.communicate()


def layout():
    root = tempfile.mkdtemp(dir=SCRATCH)
    subprocess.run([KAVSIM, "layout", root], check=True, stdout=subprocess.DEVNULL)
    return root


def sock_path(root):
    return os.path.join(root, "tmp", "cb_event_broker")


def connect(root):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(GUARD)
    s.connect(sock_path(root))
    return s


def recv_exact(s, n):
    b = b""
    while len(b) < n:
        chunk = s.recv(n - len(b))
        if not chunk:
            raise EOFError("connection closed")
        b += chunk
    return b


def request(s, word):
    data = word.encode() + b"\0"
    s.sendall(struct.pack(">I", len(data)) + data)


def read_record(s):
    addr = recv_exact(s, 1036)
    size = struct.unpack(">I", recv_exact(s, 4))[0]
    body = recv_exact(s, size) if size else b""
    return addr, size, body


def kavsim_set(root, pointer, value):
    subprocess.run([KAVSIM, "set", root, pointer, value], check=True)


# Greeting, the pending count, the records and the end marker.
root = layout()
b = Broker(root)
check(b.wait_listening(), "broker listens")
st = os.stat(sock_path(root))
check(oct(st.st_mode & 0o777) == "0o600", "socket is 0600, not %s" % oct(st.st_mode & 0o777))
a = connect(root)
check(recv_exact(a, 4) == b"\x00\x00\x00\x05", "greeting length")
check(recv_exact(a, 5) == b"1.00\x00", "greeting text")
request(a, "pending")
check(recv_exact(a, 4) == b"\x00\x00\x00\x00", "empty queue: 0")
kavsim_set(root, "/cobalt/controllers/0/drives/2/status", "\"failed\"")
kavsim_set(root, "/cobalt/controllers/0/boxes/1/fan", "\"failed\"")
request(a, "pending")
check(recv_exact(a, 4) == b"\x00\x00\x00\x03", "two events: 3")
for i in range(2):
    addr, size, body = read_record(a)
    check(size == 512 and len(addr) + 4 + len(body) == 1552, "event record %d is 1552 bytes" % i)
    check(addr[8:8 + 15] == b"/dev/vciss/c0d0", "event names its controller's node")
    check(struct.unpack("<i", addr[1032:1036])[0] == 0xFFFF, "slot of a device-node controller")
addr, size, body = read_record(a)
check(size == 0 and addr[8:8 + 15] == b"No more events\0" and addr[:8] == b"\0" * 8, "end marker")
request(a, "pending")
check(recv_exact(a, 4) == b"\x00\x00\x00\x00", "nothing more was delivered")

# A sixth client waits while five are connected; the five are served.
others = [connect(root) for _ in range(4)]
for o in others:
    check(recv_exact(o, 9) == b"\x00\x00\x00\x051.00\x00", "greeting of a client up to five")
sixth = connect(root)
request(others[0], "pending")
check(recv_exact(others[0], 4) == b"\x00\x00\x00\x00", "the five are served")
sixth.setblocking(False)
try:
    early = sixth.recv(9)
except BlockingIOError:
    early = b""
check(early == b"", "no greeting for a sixth client")
sixth.setblocking(True)
sixth.settimeout(GUARD)
others[3].close()
check(recv_exact(sixth, 9) == b"\x00\x00\x00\x051.00\x00", "the sixth is greeted once a place is free")

# An oversized request drops that client; an unknown word is ignored.
request(others[1], "hello")
a.sendall(struct.pack(">I", 5000))
check(a.recv(1) == b"", "an oversized request ends the connection")
request(others[1], "pending")
check(recv_exact(others[1], 4) == b"\x00\x00\x00\x00", "unknown requests are ignored")

# A second broker finds the address in use.
second = Broker(root)
check(second.wait_exit() == 1, "a second broker does not start")

# Shutdown from a client: honoured only when the broker allows it.
request(others[2], "shutdown")
check(b.wait_exit() == 0, "a broker that allows it stops on shutdown")
check(not os.path.exists(sock_path(root)), "the socket file goes with the broker")
for o in others + [sixth]:
    o.close()

nb = Broker(root, allow=0)
check(nb.wait_listening(), "broker without client shutdown listens")
c = connect(root)
recv_exact(c, 9)
request(c, "shutdown")
request(c, "pending")
check(recv_exact(c, 4) == b"\x00\x00\x00\x00", "shutdown ignored without permission")
c.close()
nb.stop()

# The name is in a directory every user may write. A stale socket of this
# user is removed; what another user put there first (a stale socket, one
# that listens, a link) is moved aside as it stands, never asked, and the
# broker starts at the name.
def listen_as(path, uid):
    """A socket of uid listening at path until the returned pipe closes;
    the child's exit status says whether anybody connected to it."""
    stop_r, stop_w = os.pipe()
    ready_r, ready_w = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(stop_w)
        os.close(ready_r)
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.bind(path)
        os.chown(path, uid, uid)
        os.setgid(uid)
        os.setuid(uid)
        s.listen(5)
        os.write(ready_w, b"x")
        os.read(stop_r, 1)
        s.setblocking(False)
        try:
            s.accept()
            os._exit(1)
        except BlockingIOError:
            os._exit(0)
    os.close(stop_r)
    os.close(ready_w)
    os.read(ready_r, 1)
    os.close(ready_r)
    return pid, stop_w


def plant(root, kind, owner):
    path = sock_path(root)
    if kind == "listening":
        return listen_as(path, owner)
    if kind == "stale":
        stale = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        stale.bind(path)
        stale.close()
    else:
        os.symlink(os.path.join(root, "etc"), path)
    os.lchown(path, owner, owner)
    return None


for owner, kind in ((os.getuid(), "stale"), (4242, "stale"), (65534, "listening"), (4242, "link")):
    root = layout()
    os.chmod(os.path.join(root, "tmp"), 0o1777)
    listener = plant(root, kind, owner)
    s = Broker(root)
    check(s.wait_listening(), "the broker starts over %s %s of %d" % (("a", "an")[kind == "listening"], kind, owner))
    c = connect(root)
    check(recv_exact(c, 9) == b"\x00\x00\x00\x051.00\x00", "our broker greets after a %s %s" % (kind, owner))
    c.close()
    s.stop()
    aside = glob.glob(sock_path(root) + ".moved-*/cb_event_broker")
    if owner == os.getuid():
        check(aside == [], "a stale socket of this user is removed, not moved")
    else:
        st = os.lstat(aside[0]) if len(aside) == 1 else None
        check(st is not None and st.st_uid == owner, "another user's %s is moved aside: %s" % (kind, aside))
        check(st is not None and (stat.S_ISLNK if kind == "link" else stat.S_ISSOCK)(st.st_mode),
              "moved aside as it stood: %s" % kind)
        # The administrator learns what was there and where it went.
        said = "'%s' was another user's: moved aside to '%s'" % (sock_path(root), aside[0] if aside else "")
        check(any(said in line for line in s.lines), "the move of another user's %s is logged: %s" % (kind, said))
    if listener:
        os.close(listener[1])
        check(os.waitpid(listener[0], 0)[1] == 0, "nobody connected to another user's socket")

print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
