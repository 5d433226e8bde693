#!/usr/bin/env python3
"""The provider modules in a real CMPI broker (the peer sfcb), for tests and the demo only.

  sfcb.py build PEER CACHE
      builds the broker from PEER (its sources and build script) into CACHE/prefix, once: a stamp of
      PEER's files says whether the cached build is still the one PEER makes.
  sfcb.py registrations --build-dir B --out FILE
      the stand-in object manager's registration list of the same modules (each by its full path).
  sfcb.py setup --prefix P --dir D --port N --build-dir B --standin-root R [--cli KAVCIMCLI]
      the broker's configuration in D for every module registered under B: the class declarations
      (MOF of our classes over the DMTF schema, each class with the properties the stand-in object
      manager at R publishes for it), the compiled repository, the provider registrations made from
      the modules' .reg files, and D/sfcb.cfg serving plain HTTP on loopback port N. Writes
      D/declarations.txt: each class declaration that does not fit the schema, one a line.
  sfcb.py start --prefix P --dir D --root ROOT --preload LIB --owner PID [--clock FACTOR]
      starts sfcbd in a process group of its own on the simulated server at ROOT (the provider
      processes inherit KAV_ROOT and the simulator library LIB), waits until it answers, and stops
      it again when PID ends; D/sfcbd.pid names the group.
  sfcb.py stop --dir D
      stops the broker started in D and every process of its group.
"""
import argparse, fcntl, hashlib, json, os, re, select, shutil, signal, socket, subprocess, sys, tarfile, time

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


# ---- registrations and what the stand-in publishes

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


CIM_TYPES = {'string', 'boolean', 'uint8', 'sint8', 'uint16', 'sint16', 'uint32', 'sint32', 'uint64',
             'sint64', 'real32', 'real64', 'datetime', 'char16', 'ref'}


def published(cli, root, regs):
    """(namespace, class) -> {property: (type, array)}, keys: (namespace, class) -> key names, as the
    stand-in's enumerations give them."""
    props, keys = {}, {}
    env = dict(os.environ, KAV_ROOT=root)
    for ns, cls, _, _, _, kinds, _ in regs:
        if 'instance' not in kinds and 'association' not in kinds:
            continue
        r = subprocess.run([cli, '--json', 'enumerate', ns, cls], env=env, capture_output=True, text=True)
        if r.returncode != 0:
            continue
        try:
            answer = json.loads(r.stdout)
        except ValueError:
            continue
        for inst in answer.get('instances', []):
            if inst.get('className', cls) != cls:
                continue
            p = props.setdefault((ns, cls), {})
            for prop in inst.get('properties', []):
                # a null value does not say whether the property is an array
                array = isinstance(prop['value'], list) if prop.get('value') is not None else None
                was = p.get(prop['name'], (None, None))
                p[prop['name']] = (prop.get('type', 'string').lower(), array if was[1] is None else was[1])
            keys.setdefault((ns, cls), set()).update(path_keys(inst.get('path', '')))
    return props, keys


def path_keys(path):
    """The key names of an object path's text (those of its class, not of references inside)."""
    s = path[path.find(':', path.find('/', 2) if path.startswith('//') else 0) + 1:]
    dot = s.find('.')
    if dot < 0:
        return set()
    out, i, quoted, start = set(), dot + 1, False, dot + 1
    while i <= len(s):
        c = s[i] if i < len(s) else ','
        if c == '"' and s[i - 1] != '\\':
            quoted = not quoted
        elif c == ',' and not quoted:
            out.add(s[start:i].split('=', 1)[0])
            start = i + 1
        i += 1
    return out


# ---- setup

def mof_type(t):
    t = t.lower()
    return 'datetime' if t == 'datetime' else t


def methods_of(path):
    """The extrinsic methods the stand-in types: class -> MOF declarations."""
    out = {}
    for line in open(path):
        w = line.split()
        if len(w) < 3 or w[0].startswith('#'):
            continue
        params = ', '.join('[IN] %s %s' % (p.split(':')[1], p.split(':')[0]) for p in w[3:])
        out.setdefault(w[0], []).append('   %s %s(%s);' % (w[2], w[1], params))
    return out


def declare(schema, ours, ns, cls, sup, kinds, props, keys, faults, methods=()):
    """The MOF declaration of one of our classes; the ways it does not fit the schema go to faults."""
    known = Schema(dict(schema.classes, **ours))
    inherited = known.props(sup) if sup != '-' else {}
    if sup != '-' and sup not in known.classes:
        faults.append('%s %s: superclass %s is not a class of the schema' % (ns, cls, sup))
        inherited = {}
    lines = []
    for name, (typ, array) in sorted(props.items()):
        if typ not in CIM_TYPES:
            typ = 'string'
        if name in inherited:
            have = inherited[name]
            if have['type'] != typ or have['array'] != (have['array'] if array is None else array):
                faults.append('%s %s.%s: published as %s%s, declared %s%s by %s' % (
                    ns, cls, name, typ, '[]' if array else '', have['type'], '[]' if have['array'] else '', sup))
            elif name in keys and not have['key']:
                if any(p['key'] for p in inherited.values()):
                    faults.append('%s %s.%s: a key of the class, not of %s' % (ns, cls, name, sup))
                else:  # the first keys below a class without keys
                    lines.append('   [Key] %s%s %s%s;' % (have['ref'] + ' REF ' if typ == 'ref' else '',
                                                       '' if typ == 'ref' else typ, name, '[]' if have['array'] else ''))
            continue
        if typ == 'ref' and 'association' in kinds and sup != '-' and known.has_qual(sup, 'association'):
            faults.append('%s %s.%s: a reference %s does not have' % (ns, cls, name, sup))
        q = ['Key'] if name in keys else []
        if typ == 'ref':
            lines.append('   %sCIM_ManagedElement REF %s;' % ('[%s] ' % ', '.join(q) if q else '', name))
        else:
            lines.append('   %s%s %s%s;' % ('[%s] ' % ', '.join(q) if q else '', typ, name, '[]' if array else ''))
    if props or keys:
        for name, p in sorted(inherited.items()):
            if p['key'] and name not in (keys or props):
                faults.append('%s %s.%s: a key of %s the class leaves %s' % (
                    ns, cls, name, sup, 'out of its paths' if name in props else 'unset'))
    quals = []
    if 'association' in kinds or (sup != '-' and known.has_qual(sup, 'association')):
        quals.append('Association')
    if 'indication' in kinds or (sup != '-' and known.has_qual(sup, 'indication')):
        quals.append('Indication')
    head = ('[%s]\n' % ', '.join(quals) if quals else '') + 'class %s%s {' % (cls, '' if sup == '-' else ' : ' + sup)
    return '\n'.join([head] + lines + list(methods) + ['};', ''])


def our_registrations(build_dir):
    """Every module's registrations but the stand-in's own toy module's."""
    return [r for r in registrations(build_dir) if r[0] != 'root/toy']


def cmd_registrations(a):
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    with open(a.out, 'w') as f:
        for ns, cls, sup, prov, module, kinds, extra in our_registrations(a.build_dir):
            f.write(' '.join([ns, cls, sup, prov, module, ','.join(kinds)] + extra) + '\n')
    return 0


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


def cmd_setup(a):
    d = os.path.abspath(a.dir)
    peer = a.peer
    schema_file = schema_mof(peer, os.path.join(os.path.dirname(os.path.abspath(a.prefix)), 'cim_schema_2.41.0.mof'))
    schema = Schema(mof_classes(open(schema_file, encoding='utf-8').read()))
    regs = our_registrations(a.build_dir)
    props, keys = published(a.cli, a.standin_root, regs)
    for sub in ('mof', 'registration', 'providers'):
        shutil.rmtree(os.path.join(d, sub), ignore_errors=True)
        os.makedirs(os.path.join(d, sub))

    # A class may be registered in several namespaces and a superclass may be ours: each namespace's
    # MOF declares its classes after their superclasses, and the superclasses of ours it needs.
    by_ns, by_ns_base = {}, {}
    for ns, cls, sup, prov, module, kinds, _ in regs:
        by_ns.setdefault(ns, {}).setdefault(cls, (sup, kinds))
    faults = []
    methods = methods_of(a.methods)
    for ns, cls, sup, prov, module, kinds, _ in regs:
        if cls in schema.classes and (ns, cls) in props:
            declare(schema, {}, ns, cls, schema.classes[cls]['super'] or '-', kinds, props[(ns, cls)],
                    keys.get((ns, cls), set()), faults)
    # The stand-in's own base classes (not registered, not of the schema) are declared too.
    for line in open(a.classes):
        w = line.split()
        if not w or w[0].startswith('#') or w[0] == 'namespace' or w[0] in schema.classes:
            continue
        if w[0].startswith('CIM_'):
            faults.append('%s: a class of the stand-in object manager, not of the schema' % w[0])
            continue
        if not any(w[0] in d2 for d2 in by_ns.values()):
            by_ns_base.setdefault(w[0], (w[1] if len(w) > 1 else '-', ['instance']))
    ns_mofs = {}
    for ns, decl in sorted(by_ns.items()):
        ours_all = {c: (s, k, ns) for c, (s, k) in by_ns_base.items()}
        for n2, d2 in by_ns.items():
            for c, (s, k) in d2.items():
                ours_all.setdefault(c, (s, k, n2))
        order, seen = [], set()

        def visit(c):
            if c in seen or c in schema.classes:
                return
            seen.add(c)
            if c not in ours_all:
                return
            s = ours_all[c][0]
            if s != '-':
                visit(s)
            order.append(c)
        for c in sorted(decl):
            visit(c)
        ours, texts = {}, []
        for c in order:
            s, k, n2 = ours_all[c]
            pns = ns if c in decl else n2
            f = faults if c in decl and c not in by_ns_base else []
            text = declare(schema, ours, pns, c, s, k, props.get((pns, c), {}), keys.get((pns, c), set()), f,
                           methods.get(c, ()))
            ours.update(mof_classes(text))
            texts.append(text)
        path = os.path.join(d, 'mof', ns.replace('/', '_') + '.mof')
        with open(path, 'w') as f:
            f.write('// Our classes in %s, over the DMTF schema 2.41 (made by sfcb.py setup).\n\n' % ns)
            f.write('\n'.join(texts))
        ns_mofs[ns] = path
    # The default values the classes declare, as wbemcli writes them: the broker gives them to every
    # instance whose provider leaves the property unset.
    known = Schema(dict(schema.classes, **mof_classes(''.join(open(m).read() for m in ns_mofs.values()))))
    with open(os.path.join(d, 'defaults.txt'), 'w') as f:
        for ns, decl in sorted(by_ns.items()):
            for cls in sorted(decl):
                for name, p in sorted(known.props(cls).items()):
                    if p.get('default') is not None:
                        f.write('%s %s %s %s\n' % (ns, cls, name, wbemcli_text(p['default'])))
    with open(os.path.join(d, 'declarations.txt'), 'w') as f:
        f.write(''.join(x + '\n' for x in sorted(set(faults))))

    repo = os.path.join(d, 'registration', 'repository')
    share = os.path.join(a.prefix, 'share', 'sfcb')
    mofc = os.path.join(a.prefix, 'bin', 'sfcbmof')
    nss = dict(ns_mofs)
    nss.setdefault('root/interop', None)
    for ns, mof in sorted(nss.items()):
        files = [schema_file]
        if ns == 'root/interop':
            files += [os.path.join(share, '10_interop.mof'), os.path.join(share, '20_indication.mof')]
        if mof:
            files.append(mof)
        r = subprocess.run([mofc, '-d', repo, '-n', ns, '-o', 'classSchemas'] + files, capture_output=True, text=True)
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
        broker = subprocess.Popen([os.path.join(a.prefix, 'sbin', 'sfcbd'), '-c', os.path.join(d, 'sfcb.cfg')],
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
    for opt in ('--prefix', '--dir', '--build-dir', '--standin-root', '--cli', '--peer', '--classes', '--methods'):
        s.add_argument(opt, required=opt not in ('--cli', '--classes', '--methods'))
    s.add_argument('--port', type=int, required=True)
    st = sub.add_parser('start')
    for opt in ('--prefix', '--dir', '--root', '--preload'):
        st.add_argument(opt, required=True)
    st.add_argument('--owner', type=int, required=True)
    st.add_argument('--clock', type=int, default=1)
    rg = sub.add_parser('registrations')
    rg.add_argument('--build-dir', required=True)
    rg.add_argument('--out', required=True)
    sp = sub.add_parser('stop')
    sp.add_argument('--dir', required=True)
    a = p.parse_args()
    if a.cmd == 'setup' and not a.cli:
        a.cli = os.path.join(a.build_dir, 'platform', 'cimom', 'kavcimcli')
    if a.cmd == 'setup' and not a.classes:
        a.classes = os.path.join(a.build_dir, 'platform', 'cimom', 'classes')
    if a.cmd == 'setup' and not a.methods:
        a.methods = os.path.join(HERE, '..', '..', 'platform', 'cimom', 'schema', 'methods')
    return {'build': cmd_build, 'registrations': cmd_registrations, 'setup': cmd_setup, 'start': cmd_start, 'stop': cmd_stop}[a.cmd](a)


if __name__ == '__main__':
    sys.exit(main())
