#!/usr/bin/env python3
"""The provider modules in a real CMPI broker (the peer sfcb), for tests and the demo only.

  sfcb.py build PEER CACHE
      builds the broker from PEER (its sources and build script) into CACHE/prefix, once: a stamp of
      PEER's files says whether the cached build is still the one PEER makes.
  sfcb.py registrations --build-dir B --out FILE
      the stand-in object manager's registration list of the same modules (each by its full path).
  sfcb.py setup --prefix P --dir D --port N --build-dir B --peer PEER [--source S]
      the broker's configuration in D for every module registered under B: the repository compiled
      from the DMTF schema and the class declarations kept in the tree S (its .mof files, each
      namespace those its registered classes need), the provider registrations made from the
      modules' .reg files, and D/sfcb.cfg serving plain HTTP on loopback port N. Writes
      D/declared.txt (each namespace's classes, a property a line: "ns class property type[] key|-
      class|-", the last the class a reference names), D/superclasses.txt ("class superclass|-"),
      D/defaults.txt (the default values the registered classes declare, as wbemcli writes them) and
      D/declarations.txt: each registered class the tree does not declare as registered, one a line.
  sfcb.py start --prefix P --dir D --root ROOT --preload LIB --owner PID [--clock FACTOR] [--hba-conf F]
      starts sfcbd in a process group of its own on the simulated server at ROOT (the provider
      processes inherit KAV_ROOT and the simulator library LIB), waits until it answers, and stops
      it again when PID ends; D/sfcbd.pid names the group. With F (as root), in a mount namespace
      of its own where F stands at /etc/hba.conf.
  sfcb.py stop --dir D
      stops the broker started in D and every process of its group.
"""
import argparse, fcntl, hashlib, os, re, select, shutil, signal, socket, subprocess, sys, time

HERE = os.path.dirname(os.path.realpath(__file__))


# ---- build

def peer_stamp(peer):
    h = hashlib.sha256()
    for name in sorted(os.listdir(peer)):
        path = os.path.join(peer, name)
        if os.path.isfile(path):
            h.update(name.encode() + b'\0')
            with open(path, 'rb') as f:
                h.update(f.read())
    return h.hexdigest()


def cmd_build(a):
    os.makedirs(a.cache, exist_ok=True)
    with open(os.path.join(a.cache, 'lock'), 'w') as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)  # a test and the benchmark may ask at once
        stamp_file = os.path.join(a.cache, 'stamp')
        stamp = peer_stamp(a.peer)
        prefix = os.path.join(a.cache, 'prefix')
        if os.path.exists(os.path.join(prefix, 'sbin', 'sfcbd')) and os.path.exists(stamp_file) \
                and open(stamp_file).read() == stamp:
            print('sfcb: the cached build in %s is current' % prefix)
            return 0
        if os.path.exists(stamp_file):
            os.remove(stamp_file)
        shutil.rmtree(prefix, ignore_errors=True)
        work = os.path.join(a.cache, 'work')
        shutil.rmtree(work, ignore_errors=True)
        print('sfcb: building the broker from %s (about a minute)' % a.peer, flush=True)
        rc = subprocess.call([os.path.join(a.peer, 'build.sh'), prefix, work])
        if rc != 0:
            print('sfcb: the broker build failed (its logs are in %s)' % work)
            return rc
        shutil.rmtree(work, ignore_errors=True)
        with open(stamp_file, 'w') as f:
            f.write(stamp)
        return 0


# ---- MOF

TOKEN = re.compile(r'\s+|//[^\n]*|/\*.*?\*/|"(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)*\'|#pragma[^\n]*'
                   r'|[A-Za-z_][A-Za-z0-9_]*|-?[0-9][0-9A-Za-z.+-]*|.', re.S)


def mof_classes(text):
    """The classes of a MOF text: name -> {super, quals, props: name -> {type, array, key, ref}}."""
    toks = [t for t in TOKEN.findall(text)
            if not (t[0].isspace() or t.startswith('//') or t.startswith('/*') or t.startswith('#'))]
    classes = {}

    def qualifiers(i):
        names = set()
        if toks[i] != '[':
            return i, names
        depth = 0
        while True:
            t = toks[i]
            if t in ('[', '('):
                depth += 1
            elif t in (']', ')'):
                depth -= 1
                if depth == 0:
                    return i + 1, names
            elif depth == 1 and toks[i - 1] in ('[', ',') and re.match(r'[A-Za-z_]', t):
                names.add(t.lower())
            i += 1

    def skip_to(i, stop):
        while toks[i] != stop:
            i += 1
        return i + 1

    i = 0
    while i < len(toks):
        i, quals = qualifiers(i)
        word = toks[i].lower()
        if word in ('qualifier', 'instance'):
            i = skip_to(i, ';')
            continue
        if word != 'class':
            i += 1
            continue
        name, i = toks[i + 1], i + 2
        sup = None
        if toks[i] == ':':
            sup, i = toks[i + 1], i + 2
        i += 1  # {
        props = {}
        while toks[i] != '}':
            i, pquals = qualifiers(i)
            typ, i = toks[i], i + 1
            ref = None
            if toks[i].lower() == 'ref':
                ref, typ, i = typ, 'ref', i + 1
            pname, i = toks[i], i + 1
            if toks[i] == '(':  # a method
                depth = 0
                while True:
                    depth += {'(': 1, ')': -1}.get(toks[i], 0)
                    if depth == 0:
                        break
                    i += 1
                i = skip_to(i, ';')
                continue
            array = toks[i] == '['
            if array:
                i = skip_to(i, ']')
            default = None
            if toks[i] == '=':
                j = skip_to(i, ';')
                default = toks[i + 1:j - 1]
            i = skip_to(i, ';')
            props[pname] = {'type': typ.lower(), 'array': array, 'key': 'key' in pquals, 'ref': ref,
                            'default': default}
        i += 1
        classes[name] = {'super': sup, 'quals': quals, 'props': props}
    return classes


def schema_mof(peer, out):
    """The DMTF schema as one MOF file (made once from the peer's archive)."""
    if not os.path.exists(out):
        # The test and the benchmark may make it at once: each writes its
        # own file and renames it over the other's, which is the same.
        tmp = '%s.%d.tmp' % (out, os.getpid())
        subprocess.check_call([os.path.join(peer, 'flatten-schema.py'), tmp])
        os.rename(tmp, out)
    return out


class Schema:
    def __init__(self, classes):
        self.classes = classes

    def chain(self, cls):
        seen = []
        while cls is not None and cls in self.classes and cls not in seen:
            seen.append(cls)
            cls = self.classes[cls]['super']
        return seen

    def props(self, cls):
        """Every property of cls and its superclasses: a key once is a key below."""
        out = {}
        for c in reversed(self.chain(cls)):
            for n, p in self.classes[c]['props'].items():
                q = dict(p)
                q['key'] = p['key'] or (n in out and out[n]['key'])
                if q['type'] == 'ref' and p['ref'] is None and n in out:
                    q['ref'] = out[n]['ref']
                out[n] = q
        return out

    def has_qual(self, cls, qual):
        return any(qual in self.classes[c]['quals'] for c in self.chain(cls))


# ---- registrations and the tree's class declarations

def registrations(build_dir):
    """The .reg lines under the build tree: (namespace, class, superclass, provider, module path, kinds,
    the words after them)."""
    regs = []
    for top, dirs, files in os.walk(build_dir):
        dirs[:] = sorted(d for d in dirs if d != 'CMakeFiles')
        for f in sorted(files):
            if not f.endswith('.reg'):
                continue
            for line in open(os.path.join(top, f)):
                w = line.split()
                if not w or w[0].startswith('#'):
                    continue
                module = w[4] if w[4].startswith('/') else os.path.join(os.path.abspath(top), w[4])
                regs.append((w[0], w[1], w[2], w[3], module, w[5].split(',') if len(w) > 5 else ['instance'], w[6:]))
    return regs


def our_registrations(build_dir):
    """Every module's registrations but the stand-in's own toy module's."""
    return [r for r in registrations(build_dir) if r[0] != 'root/toy']


def cmd_registrations(a):
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    with open(a.out, 'w') as f:
        for ns, cls, sup, prov, module, kinds, extra in our_registrations(a.build_dir):
            f.write(' '.join([ns, cls, sup, prov, module, ','.join(kinds)] + extra) + '\n')
    return 0


def tree_mofs(source):
    """The modules' class declarations kept in the tree: its .mof files but the build trees', the
    tests' and the object manager's own (platform/cimom: its classes and what it makes of the schema)."""
    out = []
    skip = {os.path.join(source, 'build'), os.path.join(source, 'platform', 'cimom')}
    for top, dirs, files in os.walk(source):
        dirs[:] = sorted(d for d in dirs if not d.startswith('.') and d != 'tests' and os.path.join(top, d) not in skip)
        out += [os.path.join(top, f) for f in sorted(files) if f.endswith('.mof')]
    return out


class Declarations:
    """The tree's MOF files over the schema: which class each declares, and what each file needs."""

    def __init__(self, schema, mofs):
        self.schema = schema
        self.parsed = {f: mof_classes(open(f, encoding='utf-8').read()) for f in mofs}
        self.file_of, self.faults = {}, []
        for f, classes in sorted(self.parsed.items()):
            for c in classes:
                if c in self.file_of:
                    self.faults.append('%s: declared in %s and in %s' % (c, self.file_of[c], f))
                elif c in schema.classes:
                    self.faults.append('%s: a class of the schema, declared again in %s' % (c, f))
                else:
                    self.file_of[c] = f
        self.known = Schema(dict(schema.classes, **{c: d for cl in self.parsed.values() for c, d in cl.items()}))

    def needs(self, f):
        """The other files whose classes f's classes derive from or refer to."""
        out = set()
        for d in self.parsed[f].values():
            for c in [d['super']] + [p['ref'] for p in d['props'].values()]:
                if c in self.file_of and self.file_of[c] != f:
                    out.add(self.file_of[c])
        return out

    def files_for(self, classes):
        """The files that declare classes, with every file they need, each after those it needs."""
        order = []

        def visit(f, path=()):
            if f in order:
                return
            if f in path:
                self.faults.append('%s: needs itself through %s' % (f, ' '.join(path)))
                return
            for g in sorted(self.needs(f)):
                visit(g, path + (f,))
            order.append(f)
        for c in sorted(classes):
            if c in self.file_of:
                visit(self.file_of[c])
        return order


def registration_faults(decl, regs):
    """The registered classes the tree does not declare, or declares under another superclass."""
    out = []
    for ns, cls, sup, _, _, kinds, _ in regs:
        if cls in decl.schema.classes:
            continue
        if cls not in decl.file_of:
            out.append('%s %s: registered, declared by no MOF file of the tree' % (ns, cls))
            continue
        have = decl.known.classes[cls]['super'] or '-'
        if have != sup:
            out.append('%s %s: registered under %s, declared under %s' % (ns, cls, sup, have))
        for kind, qual in (('association', 'association'), ('indication', 'indication')):
            if kind in kinds and not decl.known.has_qual(cls, qual):
                out.append('%s %s: registered as an %s, not declared one' % (ns, cls, kind))
    return out


def wbemcli_text(tokens):
    """A MOF value (its tokens) as wbemcli writes it: TRUE/FALSE, strings quoted, lists joined by commas."""
    words = [t for t in tokens if t not in ('{', '}', ',')]
    out = []
    for t in words:
        if t.lower() in ('true', 'false'):
            out.append(t.upper())
        elif t.startswith('"'):
            out.append('"%s"' % t[1:-1].encode().decode('unicode_escape'))
        else:
            out.append(t)
    return ','.join(out)


def namespace_files(decl, regs):
    """Each namespace's MOF files of the tree: those of the classes registered in it and what they need."""
    by_ns = {}
    for ns, cls, *_ in regs:
        by_ns.setdefault(ns, set()).add(cls)
    return {ns: decl.files_for(classes) for ns, classes in sorted(by_ns.items())}


# ---- setup

def cmd_setup(a):
    d = os.path.abspath(a.dir)
    peer = a.peer
    schema_file = schema_mof(peer, os.path.join(os.path.dirname(os.path.abspath(a.prefix)), 'cim_schema_2.41.0.mof'))
    schema = Schema(mof_classes(open(schema_file, encoding='utf-8').read()))
    regs = our_registrations(a.build_dir)
    decl = Declarations(schema, tree_mofs(a.source))
    for sub in ('registration', 'providers'):
        shutil.rmtree(os.path.join(d, sub), ignore_errors=True)
        os.makedirs(os.path.join(d, sub))
    ns_files = namespace_files(decl, regs)
    faults = registration_faults(decl, regs) + decl.faults

    # What each namespace declares, a property a line ("ns class property type[] key|- class|-": its
    # type, whether it is a key and the class a reference names), and every class's superclass, for
    # the test that holds the instances published against them; and the default values the classes
    # declare, as wbemcli writes them: the broker gives them to every instance whose provider leaves
    # the property unset.
    with open(os.path.join(d, 'superclasses.txt'), 'w') as f:
        f.write(''.join('%s %s\n' % (c, v['super'] or '-') for c, v in sorted(decl.known.classes.items())))
    with open(os.path.join(d, 'declared.txt'), 'w') as dec, open(os.path.join(d, 'defaults.txt'), 'w') as dft:
        for ns, files in ns_files.items():
            classes = sorted(set(c for f in files for c in decl.parsed[f]) |
                             set(c for n, c, *_ in regs if n == ns and c in schema.classes))
            registered = set(c for n, c, *_ in regs if n == ns)
            for cls in classes:
                for name, p in sorted(decl.known.props(cls).items()):
                    dec.write('%s %s %s %s%s %s %s\n' % (ns, cls, name, p['type'], '[]' if p['array'] else '',
                                                        'key' if p['key'] else '-', p['ref'] or '-'))
                    if cls in registered and p.get('default') is not None:
                        dft.write('%s %s %s %s\n' % (ns, cls, name, wbemcli_text(p['default'])))
    with open(os.path.join(d, 'declarations.txt'), 'w') as f:
        f.write(''.join(x + '\n' for x in sorted(set(faults))))

    repo = os.path.join(d, 'registration', 'repository')
    share = os.path.join(a.prefix, 'share', 'sfcb')
    mofc = os.path.join(a.prefix, 'bin', 'sfcbmof')
    nss = dict(ns_files)
    nss.setdefault('root/interop', [])
    for ns, mofs in sorted(nss.items()):
        files = [schema_file]
        if ns == 'root/interop':
            files += [os.path.join(share, '10_interop.mof'), os.path.join(share, '20_indication.mof')]
        r = subprocess.run([mofc, '-d', repo, '-n', ns, '-o', 'classSchemas'] + files + mofs,
                           capture_output=True, text=True)
        if r.returncode != 0:
            sys.stderr.write('sfcbmof failed for %s:\n%s%s' % (ns, r.stdout[-3000:], r.stderr[-3000:]))
            return 1

    # Provider registrations: one stanza per class, every provider of a module in one process.
    stanzas, where = {}, {}
    for ns, cls, sup, prov, module, kinds, _ in regs:
        lib = os.path.basename(module)
        link = os.path.join(d, 'providers', lib)
        if not os.path.exists(link):
            os.symlink(module, link)
        loc = re.sub(r'^lib', '', re.sub(r'\.so$', '', lib))
        types = ' '.join(k for k in ('instance', 'association', 'method', 'indication') if k in kinds)
        s = stanzas.setdefault(cls, {'provider': prov, 'location': loc, 'types': types, 'ns': []})
        s['ns'].append(ns)
    with open(os.path.join(d, 'registration', 'providerRegister'), 'w') as f:
        f.write(open(os.path.join(share, 'default.reg')).read())
        for cls, s in stanzas.items():
            f.write('\n[%s]\n   provider: %s\n   location: %s\n   type: %s\n   namespace: %s\n'
                    '   group: %s\n   unload: never\n' % (cls, s['provider'], s['location'], s['types'],
                                                       ' '.join(s['ns']), s['location']))
    run = os.path.join(d, 'run')
    os.makedirs(run, exist_ok=True)
    with open(os.path.join(d, 'sfcb.cfg'), 'w') as f:
        f.write('\n'.join([
            'enableHttp: true', 'httpPort: %d' % a.port, 'httpLocalOnly: true', 'doBasicAuth: false',
            'enableHttps: false', 'enableUds: false', 'enableInterOp: true',
            'registrationDir: %s' % os.path.join(d, 'registration'),
            'providerDirs: %s %s' % (os.path.join(d, 'providers'), os.path.join(a.prefix, 'lib', 'sfcb')),
            'localSocketPath: %s' % os.path.join(run, 'sfcbLocalSocket'),
            'httpSocketPath: %s' % os.path.join(run, 'sfcbHttpSocket'),
            'provProcs: 64', 'useChunking: true', 'keepaliveTimeout: 1', '']))
    return 0


# ---- start and stop

def answers(port):
    try:
        with socket.create_connection(('127.0.0.1', port), timeout=1):
            return True
    except OSError:
        return False


def cmd_start(a):
    d = os.path.abspath(a.dir)
    port = int(re.search(r'^httpPort: (\d+)', open(os.path.join(d, 'sfcb.cfg')).read(), re.M).group(1))
    env = dict(os.environ, KAV_ROOT=a.root, LD_PRELOAD=a.preload, KAV_SIM_CLOCK=str(a.clock))
    log = open(os.path.join(d, 'sfcbd.log'), 'w')
    r, w = os.pipe()
    child = os.fork()
    if child == 0:
        # The keeper: its own session, sfcbd in it, and all of it stopped when the owner ends.
        os.close(r)
        os.setsid()
        # Whoever reads the starter's output must not wait for the keeper's end.
        for fd in (0, 1, 2):
            os.dup2(log.fileno() if fd else os.open(os.devnull, os.O_RDONLY), fd)
        command = [os.path.join(a.prefix, 'sbin', 'sfcbd'), '-c', os.path.join(d, 'sfcb.cfg')]
        if a.hba_conf:
            # The server's HBA API configuration over the host's, for sfcbd and its providers alone.
            command = ['unshare', '-m', '--propagation', 'private', 'sh', '-c',
                       'mount --bind "$0" /etc/hba.conf && exec "$@"', a.hba_conf] + command
        broker = subprocess.Popen(command,
                                  env=env, stdout=log, stderr=log, stdin=subprocess.DEVNULL, cwd=d)
        with open(os.path.join(d, 'sfcbd.pid'), 'w') as f:
            f.write('%d\n' % os.getpgrp())
        os.write(w, b'y')
        os.close(w)
        try:
            owner = os.pidfd_open(a.owner)
            fds = [owner, os.pidfd_open(broker.pid)]
            select.select(fds, [], [])
        except OSError:
            pass
        stop_group(os.getpgrp(), keep_self=True)
        os._exit(0)
    os.close(w)
    os.read(r, 1)
    os.close(r)
    deadline = time.monotonic() + 30
    while not answers(port):
        if time.monotonic() > deadline:
            sys.stderr.write('sfcbd does not answer on port %d:\n%s' % (port, open(os.path.join(d, 'sfcbd.log')).read()))
            stop_group(int(open(os.path.join(d, 'sfcbd.pid')).read()))
            return 1
        time.sleep(0.1)
    return 0


def stop_group(pgid, keep_self=False):
    def alive():
        try:
            os.killpg(pgid, 0)
        except ProcessLookupError:
            return False
        if keep_self:
            # The keeper itself is of the group: the others are gone when only it is left.
            out = subprocess.run(['pgrep', '-g', str(pgid)], capture_output=True, text=True).stdout.split()
            return any(int(p) != os.getpid() for p in out)
        return True
    for sig, wait in ((signal.SIGTERM, 10), (signal.SIGKILL, 5)):
        if keep_self:
            signal.signal(signal.SIGTERM, signal.SIG_IGN)
        try:
            os.killpg(pgid, sig)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + wait
        while alive() and time.monotonic() < deadline:
            time.sleep(0.05)
        if not alive():
            return


def cmd_stop(a):
    pidfile = os.path.join(os.path.abspath(a.dir), 'sfcbd.pid')
    if os.path.exists(pidfile):
        stop_group(int(open(pidfile).read()))
        os.remove(pidfile)
    return 0


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest='cmd', required=True)
    b = sub.add_parser('build')
    b.add_argument('peer')
    b.add_argument('cache')
    s = sub.add_parser('setup')
    for opt in ('--prefix', '--dir', '--build-dir', '--peer'):
        s.add_argument(opt, required=True)
    s.add_argument('--source', default=os.path.normpath(os.path.join(HERE, '..', '..')))
    s.add_argument('--port', type=int, required=True)
    st = sub.add_parser('start')
    for opt in ('--prefix', '--dir', '--root', '--preload'):
        st.add_argument(opt, required=True)
    st.add_argument('--owner', type=int, required=True)
    st.add_argument('--clock', type=int, default=1)
    st.add_argument('--hba-conf')
    rg = sub.add_parser('registrations')
    rg.add_argument('--build-dir', required=True)
    rg.add_argument('--out', required=True)
    sp = sub.add_parser('stop')
    sp.add_argument('--dir', required=True)
    a = p.parse_args()
    return {'build': cmd_build, 'registrations': cmd_registrations, 'setup': cmd_setup, 'start': cmd_start, 'stop': cmd_stop}[a.cmd](a)


if __name__ == '__main__':
    sys.exit(main())
