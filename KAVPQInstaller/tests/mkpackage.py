#!/usr/bin/env python3
"""Builds a package file for the unpacker tests from a JSON description on
standard input: a lead-in, then one gzip member holding ustar blocks made
here by hand (so that hostile names and cut archives can be written).

  {"lead": "text", "offset": N,            lead padded to N bytes
   "entries": [{"name": "a/b", "prefix": "", "type": "0", "data": "text",
                "size": N}],               size overrides len(data)
   "end": true,                            two closing zero blocks
   "tail": N,                              N zero bytes after them, inside the member
   "cut_tar": N, "cut_gz": N,              keep only the first N bytes
   "corrupt": true,                        flip bytes inside the deflate data
   "trailer": "text",                      bytes behind the member
   "gzip": false}                          no member at all
"""
import gzip, json, sys

def header(e):
    h = bytearray(512)
    name = e["name"].encode()
    h[0:len(name)] = name
    h[100:108] = b"0000644\0"
    size = e.get("size", len(e.get("data", "").encode()))
    h[124:136] = ("%011o\0" % size).encode()
    h[136:148] = b"00000000000\0"
    t = e.get("type", "0").encode()
    h[156:157] = t if t else b"\0"
    h[257:263] = b"ustar\0"
    h[263:265] = b"00"
    prefix = e.get("prefix", "").encode()
    h[345:345 + len(prefix)] = prefix
    h[148:156] = b"        "
    h[148:156] = ("%06o\0 " % sum(h)).encode()
    return bytes(h)

d = json.load(sys.stdin)
tar = bytearray()
for e in d.get("entries", []):
    tar += header(e)
    data = e.get("data", "").encode()
    tar += data
    if len(data) % 512:
        tar += bytes(512 - len(data) % 512)
if d.get("end", True):
    tar += bytes(1024)
tar += bytes(d.get("tail", 0))
if "cut_tar" in d:
    tar = tar[:d["cut_tar"]]
gz = bytearray(gzip.compress(bytes(tar), mtime=0))
if d.get("corrupt"):
    for i in range(12, min(len(gz) - 8, 40)):
        gz[i] ^= 0x5A
if not d.get("gzip", True):
    gz = bytearray()
if "cut_gz" in d:
    gz = gz[:d["cut_gz"]]
lead = d.get("lead", "").encode()
lead += b"\n" * max(0, d.get("offset", 0) - len(lead))
with open(sys.argv[1], "wb") as f:
    f.write(lead + bytes(gz) + d.get("trailer", "").encode())
