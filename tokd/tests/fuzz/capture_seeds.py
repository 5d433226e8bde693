#!/usr/bin/env python3
"""Captures the daemon's fuzz seeds that are real peers' output.

The received SNMP messages are what net-snmp's own tools and agent send on
loopback; they are written to tokd/snmp/tests/fuzz/corpus. The AgentX
Notify-PDU that net-snmp's agentxtrap sends is printed in hexadecimal, for
the "reverse-notify" description in seeds-Channel.json (the other seeds are
built from their descriptions by TokdFuzzSeedsTest). Needs net-snmp's
tools; run from anywhere: python3 tokd/tests/fuzz/capture_seeds.py
"""
import os
import socket
import struct
import subprocess
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
TOKD = os.path.dirname(os.path.dirname(HERE))
CORPORA = {"snmp": os.path.join(TOKD, "snmp", "tests", "fuzz", "corpus")}
NOMIB = ["-M", "", "-m", ""]


def write(corpus, name, data):
    os.makedirs(CORPORA[corpus], exist_ok=True)
    with open(os.path.join(CORPORA[corpus], name), "wb") as f:
        f.write(data)


# ---- SNMP messages from net-snmp's tools


def capture_udp(command):
    """The first datagram that `command` (with PORT in it) sends."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    s.settimeout(10)
    port = s.getsockname()[1]
    args = [a.replace("PORT", str(port)) for a in command]
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    data = s.recv(65535)
    p.kill()
    p.wait()
    s.close()
    return data


def snmp_seeds():
    to = "udp:127.0.0.1:PORT"
    tools = {
        "v1-trap": ["snmptrap", "-v1", "-c", "public"] + NOMIB + [to, "1.3.6.1.4.1.47011", "10.0.0.9", "6",
                    "6061", "4200", "1.3.6.1.2.1.1.5.0", "s", "host1", "1.3.6.1.4.1.47011.2.2.0", "i", "-5"],
        "v1-generic-trap": ["snmptrap", "-v1", "-c", "public"] + NOMIB + [to, "", "", "2", "0", "77"],
        "v2c-trap": ["snmptrap", "-v2c", "-c", "ops"] + NOMIB + [to, "4200", "1.3.6.1.4.1.47011.0.101",
                     "1.3.6.1.4.1.47011.2.1.0", "s", "Fan 3 failed", "1.3.6.1.4.1.47011.2.3.0", "a", "10.1.2.3",
                     "1.3.6.1.4.1.47011.2.4.0", "c", "4294967295", "1.3.6.1.4.1.47011.2.5.0", "o", "1.3.6.1.4.1"],
        "v2c-inform": ["snmpinform", "-v2c", "-c", "public", "-t", "5", "-r", "0"] + NOMIB +
                      [to, "99", "1.3.6.1.4.1.47011.0.6061", "1.3.6.1.4.1.47011.2.6.0", "u", "7"],
        "v1-get": ["snmpget", "-v1", "-c", "public", "-t", "5", "-r", "0"] + NOMIB + [to, "1.3.6.1.2.1.1.5.0"],
        "v2c-getnext": ["snmpgetnext", "-v2c", "-c", "public", "-t", "5", "-r", "0"] + NOMIB +
                       [to, "1.3.6.1.2.1.1"],
        "v2c-getbulk": ["snmpbulkget", "-v2c", "-c", "public", "-Cn1", "-Cr5", "-t", "5", "-r", "0"] + NOMIB +
                       [to, "1.3.6.1.2.1.1.3", "1.3.6.1.2.1.2.2"],
        "v1-set": ["snmpset", "-v1", "-c", "private", "-t", "5", "-r", "0"] + NOMIB +
                  [to, "1.3.6.1.2.1.1.6.0", "s", "rack 4", "1.3.6.1.4.1.47011.3.1.0", "x", "0102fe"],
    }
    captured = {}
    for name, command in tools.items():
        captured[name] = capture_udp(command)
        write("snmp", name, captured[name])

    # A real agent's answer to the version 2c get-next and version 1 get.
    with tempfile.TemporaryDirectory() as d:
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
        s.close()
        conf = os.path.join(d, "snmpd.conf")
        with open(conf, "w") as f:
            f.write("agentaddress udp:127.0.0.1:%d\nrocommunity public 127.0.0.1\n" % port)
        env = dict(os.environ, SNMP_PERSISTENT_DIR=d)
        agent = subprocess.Popen(["/usr/sbin/snmpd", "-f", "-C", "-c", conf, "-Lo"] + NOMIB, env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            c = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            c.settimeout(0.5)
            for request, name in (("v2c-getnext", "v2c-response"), ("v1-get", "v1-response")):
                for _ in range(40):
                    c.sendto(captured[request], ("127.0.0.1", port))
                    try:
                        write("snmp", name, c.recv(65535))
                        break
                    except socket.timeout:
                        continue
        finally:
            agent.kill()
            agent.wait()


# ---- the AgentX notification from net-snmp's agentxtrap


def agentx_notify(args):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "master.sock")
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.bind(path)
        s.listen(1)
        s.settimeout(20)
        notify = []

        def serve():
            c, _ = s.accept()
            c.settimeout(20)
            buf = b""
            while True:
                chunk = c.recv(4096)
                if not chunk:
                    return
                buf += chunk
                while len(buf) >= 20:
                    order = ">" if buf[2] & 0x10 else "<"
                    whole = 20 + struct.unpack(order + "I", buf[16:20])[0]
                    if len(buf) < whole:
                        break
                    pdu, buf = buf[:whole], buf[whole:]
                    if pdu[1] == 12:
                        notify.append(pdu)
                    r = bytes([1, 18, pdu[2] & 0x10, 0]) + struct.pack(order + "I", 1) + pdu[8:16]
                    r += struct.pack(order + "I", 8) + bytes(8)
                    c.sendall(r)
                    if pdu[1] == 2:
                        return

        t = threading.Thread(target=serve)
        t.start()
        subprocess.run(["agentxtrap", "-x", "unix:" + path] + NOMIB + args, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30)
        t.join(30)
        return notify[0]


NOTIFY_ARGS = ["-U", "4200", "1.3.6.1.4.1.47011.0.6061", "1.3.6.1.2.1.1.5.0", "s", "host1",
               "1.3.6.1.4.1.47011.2.2.0", "i", "-5", "1.3.6.1.4.1.47011.2.3.0", "a", "10.1.2.3",
               "1.3.6.1.4.1.47011.2.4.0", "o", "1.3.6.1.4.1.47011", "1.3.6.1.4.1.47011.2.5.0", "c", "4294967295"]

if __name__ == "__main__":
    snmp_seeds()
    h = agentx_notify(NOTIFY_ARGS).hex()
    print(" ".join(h[i:i + 8] for i in range(0, len(h), 8)))
