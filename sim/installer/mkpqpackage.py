#!/usr/bin/env python3
"""Builds a firmware package of the simulated server from a readable
description (not part of the system):

  mkpqpackage.py DESCRIPTION.json OUTDIR

The description is one JSON object:
  "name":       the package file name, e.g. "demo.exe" (its root name,
                cut at the last ".", names the descriptor and version map)
  "flasher":    the flasher library to pack as flash.so, or "garbage"
  "where":      "" (top), "lib" or a sub-directory such as "esx70"
  "os":         [[major, minor], ...] the supported host versions
  "platform":   the descriptor's platform attribute (default vmware_esx_server)
  "map":        lines of the version map (<root>.vmcfg), absent for none
  "companions": names of companion libraries packed beside flash.so
  "flash":      what the simulator's flasher does (its flash.json): status
                lines, image, version, result, throw, discovery
  "sign":       a private key file (PEM) to sign with, absent for unsigned
  "alter":      true to change the package after it was signed
The package is a lead-in script, then one gzip member holding a ustar
archive; its signature, "<name>.sig", is an Ed25519 signature over the
package file's SHA-256 digest (made with the openssl tool)."""
import gzip, hashlib, io, json, os, subprocess, sys, tarfile, tempfile

def member(tar, name, data):
    info = tarfile.TarInfo(name)
    info.size = len(data)
    info.mode = 0o755
    tar.addfile(info, io.BytesIO(data))

def build(d, out):
    name = d["name"]
    root = name.rsplit(".", 1)[0]
    where = d.get("where", "")
    prefix = where + "/" if where else ""
    buf = io.BytesIO()
    with tarfile.open(fileobj=buf, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        platform = d.get("platform", "vmware_esx_server")
        lines = ["<supported_operating_systems>"]
        for major, minor in d.get("os", [["7", "0"]]):
            lines.append('<supported_operating_system platform="%s" major="%s" minor="%s"/>' % (platform, major, minor))
        lines.append("</supported_operating_systems>")
        member(tar, root + ".xml", ("\n".join(lines) + "\n").encode())
        if "map" in d:
            member(tar, root + ".vmcfg", ("\n".join(d["map"]) + "\n").encode())
        flasher = d.get("flasher", "garbage")
        data = b"not a library" if flasher == "garbage" else open(flasher, "rb").read()
        member(tar, prefix + "flash.so", data)
        for c in d.get("companions", []):
            member(tar, prefix + c, b"companion library " + c.encode())
        member(tar, "flash.json", json.dumps(d.get("flash", {})).encode())
    package = os.path.join(out, name)
    with open(package, "wb") as f:
        f.write(b"#!/bin/sh\necho 'a firmware package: install it through the installation service'\nexit 1\n")
        f.write(gzip.compress(buf.getvalue(), mtime=0))
    if "sign" in d:
        digest = hashlib.sha256(open(package, "rb").read()).digest()
        with tempfile.NamedTemporaryFile() as t:
            t.write(digest)
            t.flush()
            subprocess.run(["openssl", "pkeyutl", "-sign", "-rawin", "-inkey", d["sign"], "-in", t.name,
                            "-out", package + ".sig"], check=True)
    if d.get("alter"):
        with open(package, "ab") as f:
            f.write(b"x")
    return package

if __name__ == "__main__":
    print(build(json.load(open(sys.argv[1])), sys.argv[2]))
