#!/usr/bin/env python3
"""Writes the seed corpora of the daemon's fuzz targets.

The SNMP messages and the AgentX notification are what net-snmp's own
tools send (captured on loopback); the channel packets, SMBIOS images, host
files and variable replies are built from the descriptions below. Run from
anywhere: python3 tokd/tests/fuzz/make_seeds.py
"""
import os
import socket
import struct
import subprocess
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOKD = os.path.dirname(os.path.dirname(HERE))
CORPORA = {
    "snmp": os.path.join(TOKD, "snmp", "tests", "fuzz", "corpus"),
    "channel": os.path.join(HERE, "Channel-corpus"),
    "smbios": os.path.join(HERE, "SmBios-corpus"),
    "hostfiles": os.path.join(HERE, "HostFiles-corpus"),
    "variables": os.path.join(HERE, "VariableReply-corpus"),
}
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


# ---- channel packets (little-endian, 8-byte header: size, seqno, cmdno, svc)


def pkt(cmd, body, seq=1, svc=13, size=None):
    size = 8 + len(body) if size is None else size
    return struct.pack("<HHHH", size, seq, cmd, svc) + body


def carrier(cmd, pdu, errcode=0, seq=1, stated=None):
    body = struct.pack("<II", errcode, len(pdu) if stated is None else stated) + pdu
    body += bytes((-(8 + len(body))) % 16)
    return pkt(cmd, body, seq)


def channel_seeds():
    notify = agentx_notify(["-U", "4200", "1.3.6.1.4.1.47011.0.6061", "1.3.6.1.2.1.1.5.0", "s", "host1",
                            "1.3.6.1.4.1.47011.2.2.0", "i", "-5", "1.3.6.1.4.1.47011.2.3.0", "a", "10.1.2.3",
                            "1.3.6.1.4.1.47011.2.4.0", "o", "1.3.6.1.4.1.47011", "1.3.6.1.4.1.47011.2.5.0", "c",
                            "4294967295"])
    write("channel", "reverse-notify", carrier(0x0194, notify))
    write("channel", "forward-response", carrier(0x8094, bytes([1, 18, 0, 0]) + bytes(12) + struct.pack("<I", 8) +
                                                 bytes(8)))
    write("channel", "carrier-length-beyond", carrier(0x0094, notify[:24], stated=4000))
    write("channel", "carrier-with-error", carrier(0x8094, notify[:20], errcode=3))
    write("channel", "event-log", pkt(0x0095, struct.pack("<HHI", 23, 0, 0) + b"Fan 3 failed on board 1"))
    write("channel", "event-log-size-beyond", pkt(0x0095, struct.pack("<HHI", 500, 0, 0) + b"short"))
    write("channel", "shutdown-abort", pkt(0x0195, struct.pack("<II", 2, 0) + b"operator\0", seq=7))
    write("channel", "shutdown-reason-unended", pkt(0x0195, struct.pack("<II", 2, 60) + b"no end", seq=7))
    write("channel", "hello-reply", pkt(0x8093, struct.pack("<I", 0) + bytes(8), seq=0))
    write("channel", "sixteen-bytes", pkt(0x0094, bytes(8)))


# ---- SMBIOS images: a 2.x entry point with the table right behind it


def checksum_fix(ep):
    ep = bytearray(ep)
    ep[21] = 0
    ep[21] = (-sum(ep[16:31])) & 0xFF
    ep[4] = 0
    ep[4] = (-sum(ep[:ep[5]])) & 0xFF
    return bytes(ep)


def entry_point(table_length, length=31):
    ep = bytearray(max(31, length))
    ep[0:4] = b"_SM_"
    ep[5] = length
    ep[6], ep[7] = 2, 8
    ep[16:21] = b"_DMI_"
    struct.pack_into("<HIH", ep, 22, table_length, 31, 4)
    ep[30] = 0x28
    return checksum_fix(ep)


def structure(kind, handle, body, strings):
    s = struct.pack("<BBH", kind, 4 + len(body), handle) + body
    s += b"".join(t + b"\0" for t in strings) if strings else b"\0"
    return s + b"\0"


END = structure(127, 0xFFFF, b"", [])


def smbios_seeds():
    system = structure(1, 1, bytes([1, 2, 3, 4]) + bytes(range(0x10, 0x20)) + bytes([6, 5, 6]),
                       [b"QN Systems", b"Test Server", b"1.0", b"SN0001", b"SKU1", b"Stratum 5"])
    slot = structure(9, 0x10, bytes([1, 0xa6, 5, 3, 4, 1, 0, 0x0c, 1, 0, 0, 0x0c, 1 << 3]), [b"PCI-E Slot 1"])
    onboard = structure(41, 0x11, bytes([1, 0x85, 1, 0, 0, 2, (3 << 3) | 1]), [b"Embedded NIC"])
    corr = structure(203, 0x40, struct.pack("<HHHHHHBBHHBBBBBBBBBBH", 0x10, 0, 0x8086, 0x1572, 0x103c, 0x22fc,
                                            2, 0, 0xffff, 0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 0), [b"p", b"n", b"NIC",
                                                                                                b"loc"])
    fw = structure(240, 0x50, struct.pack("<HI", 0x40, 0x01020304) + bytes([1]), [b"1.2.3"])
    rack = structure(204, 0x60, bytes([1, 2, 3, 4, 8, 3, 5]), [b"rack", b"enc", b"model", b"12", b"serial"])
    portmap = structure(222, 0x70, bytes([1, 0]) + bytes([0x10, 0x83] * 8) * 4 + bytes(16), [])
    sysid = structure(195, 0x80, bytes([1]), [b"ServerId"])
    bios = structure(0, 0x90, bytes([1, 2, 0, 0xe0, 3, 0xff]) + bytes(range(8)) + bytes([1, 2, 3, 4, 5, 6]),
                     [b"Vendor", b"U30", b"01/01/2026"])
    full = system + slot + onboard + corr + fw + rack + portmap + sysid + bios + END
    write("smbios", "firmware-table", entry_point(len(full)) + full)
    plain = system + END
    write("smbios", "system-only", entry_point(len(plain)) + plain)
    write("smbios", "entry-point-16-in", bytes(16) + entry_point(len(plain)) + plain)
    write("smbios", "longer-entry-point", checksum_fix(entry_point(len(plain), 32)) + plain)
    write("smbios", "stated-longer", entry_point(len(plain) + 400) + plain)
    write("smbios", "unended-strings", entry_point(40) + system[:30])
    bad = bytearray(entry_point(len(plain)))
    bad[4] ^= 1
    write("smbios", "bad-checksum", bytes(bad) + plain)


# ---- host files: snmp.xml, ipv4.txt and pcilist.txt, each ended by two NULs


def hostfiles_seeds():
    pci = (b"0000:01:00.0\n   Address: 0000:01:00.0\n   Vendor Name: Lumo\n   Vendor ID: 0x1e8b\n"
           b"   Device ID: 0x3307\n   SubVendor ID: 0x1c2d\n   SubDevice ID: 0x00e4\n")
    ipv4 = (b"Interface  IPv4 Address   IPv4 Netmask   IPv4 Broadcast  Address Type  Gateway  DHCP DNS\n"
            b"---------  -------------  -------------  --------------  ------------  -------  --------\n"
            b"vmk1       10.0.0.1       255.0.0.0      10.255.255.255  STATIC        0.0.0.0  false\n"
            b"vmk0       192.0.2.10     255.255.255.0  192.0.2.255     DHCP          192.0.2.1  true\n")
    xml = (b"<config>\n<snmpSettings><enable>true</enable><port>161</port>\n"
           b"<targets>192.0.2.50@162/public;192.0.2.51@9162/ops;bad@x/;192.0.2.52@1/c</targets>\n"
           b"</snmpSettings>\n</config>\n")
    write("hostfiles", "supported-host", xml + b"\0\0" + ipv4 + b"\0\0" + pci)
    gen4 = pci.replace(b"0x1c2d", b"0x1e8b").replace(b"0x00e4", b"0x3381")
    write("hostfiles", "generation-4", b"<enable>false</enable>\n\0\0" + ipv4[:100] + b"\0\0" + gen4)
    write("hostfiles", "no-vmk0", xml.replace(b";", b"") + b"\0\0" + ipv4.replace(b"vmk0", b"vmk9"))


# ---- variable replies: the reply header, then network function, command,
# completion code and the NVRAM read's status, size and value


def reply(status, value, size=None, netfn=0x37, cmd=0x02, cc=0, seq=1):
    data = struct.pack("<BBH", 4, status, len(value) if size is None else size) + value
    return struct.pack("<HHHHBBB", 11 + len(data), seq, 0, 1, netfn << 2, cmd, cc) + data


def variables_seeds():
    write("variables", "reverse-mode-on", reply(0, b"\x01"))
    write("variables", "interval", reply(0, struct.pack("<I", 300), seq=7))
    write("variables", "no-such-variable", reply(0x88, b""))
    write("variables", "size-beyond", reply(0, b"\x01", size=400))
    write("variables", "other-command", reply(0, b"\x01", cmd=0x03))
    write("variables", "failed", reply(0, b"", cc=0xc1))


if __name__ == "__main__":
    snmp_seeds()
    channel_seeds()
    smbios_seeds()
    hostfiles_seeds()
    variables_seeds()
