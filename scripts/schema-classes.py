#!/usr/bin/env python3
"""Makes the class hierarchy of the stand-in object manager (platform/cimom/schema/classes).

  scripts/schema-classes.py [--schema TARBALL] [--source DIR] [--out FILE]

It takes platform/cimom/schema/classes.in (the namespaces, and the system's own base classes no
module registers), every module's registration list (*.reg) in the source tree, and the DMTF CIM
schema 2.41.0 (the MOF archive: TARBALL, else $KAV_SFCB_PEER/cim-schema-2.41.0.tar.gz, else
../shared/peers/sfcb/ beside the source tree), and writes each registered class and each standard
class in the superclass chain of a registered or listed class, with its superclass as the schema has
it, so that the object manager knows every class a registered class derives from. A superclass that neither the
schema nor the list knows, or a registration that gives a schema class another superclass than the
schema does, is an error: the object manager would take it for a root. DIR is the source tree (this
script's by default); FILE "-" is the standard output; without --out DIR's file is written.
"""
import argparse, os, re, sys, tarfile

SOURCE = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
SCHEMA_TOP = 'cim_schema_2.41.0.mof'
TARBALL = 'cim-schema-2.41.0.tar.gz'

TOKEN = re.compile(r'\s+|//[^\n]*|/\*.*?\*/|"(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)*\'|#pragma[^\n]*'
                   r'|[A-Za-z_][A-Za-z0-9_]*|.', re.S)
INCLUDE = re.compile(r'#pragma\s+include\s*\(\s*"([^"]+)"\s*\)')


def default_schema(source):
    peer = os.environ.get('KAV_SFCB_PEER') or os.path.join(source, '..', 'shared', 'peers', 'sfcb')
    return os.path.join(peer, TARBALL)


def schema_classes(tarball):
    """class -> superclass (None for a root) of the schema: the classes of the files its top file
    includes, in the schema's own spelling."""
    with tarfile.open(tarball) as tar:
        files = {m.name.split('/', 1)[1]: m for m in tar.getmembers() if m.isfile() and '/' in m.name}
        supers, seen = {}, set()

        def read(name):
            if name in seen:
                return
            seen.add(name)
            if name not in files:
                sys.exit('schema-classes: %s includes %s, which the archive %s lacks' % (SCHEMA_TOP, name, tarball))
            text = tar.extractfile(files[name]).read().decode('utf-8', 'replace')
            toks = [t for t in TOKEN.findall(text) if not (t[0].isspace() or t.startswith(('//', '/*', '"', "'")))]
            for i, t in enumerate(toks):
                m = INCLUDE.match(t)
                if m:
                    read(m.group(1))
                elif t.lower() == 'class' and i + 2 < len(toks) and toks[i + 2] in (':', '{'):
                    supers[toks[i + 1]] = toks[i + 3] if toks[i + 2] == ':' else None
        read(SCHEMA_TOP)
    return supers


def source_files(source, suffix):
    """The files of the source tree ending in suffix, sorted (no build trees, no hidden directories)."""
    out = []
    for top, dirs, files in os.walk(source):
        dirs[:] = sorted(d for d in dirs if not d.startswith('.') and not (top == source and d.startswith('build'))
                         and d != 'CMakeFiles')
        out += [os.path.join(top, f) for f in sorted(files) if f.endswith(suffix)]
    return out


def words_of(path):
    for n, line in enumerate(open(path, encoding='utf-8'), 1):
        w = line.split()
        if w and not w[0].startswith('#'):
            yield n, w


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--schema')
    ap.add_argument('--source', default=SOURCE)
    ap.add_argument('--out')
    a = ap.parse_args()
    source = os.path.realpath(a.source)
    a.schema = a.schema or default_schema(source)
    a.out = a.out or os.path.join(source, 'platform', 'cimom', 'schema', 'classes')
    if not os.path.exists(a.schema):
        sys.exit('schema-classes: no DMTF schema at %s (give --schema or KAV_SFCB_PEER)' % a.schema)
    schema = schema_classes(a.schema)
    by_lower = {c.lower(): c for c in schema}

    listed = os.path.join(source, 'platform', 'cimom', 'schema', 'classes.in')
    namespaces, own, wanted, faults = [], {}, [], []
    for n, w in words_of(listed):
        where = '%s:%d' % (os.path.relpath(listed, source), n)
        if w[0] == 'namespace':
            namespaces.append(w)
            wanted += [(where, c) for c in w[2:]]
        elif len(w) > 2:
            faults.append('%s: expected: Class [Superclass]' % where)
        elif w[0].lower() in by_lower:
            faults.append('%s: %s is a class of the schema; list only the system\'s own' % (where, w[0]))
        else:
            own[w[0].lower()] = (w[0], w[1] if len(w) == 2 else None)
            wanted.append((where, w[0]))
    registered = {}
    for reg in source_files(source, '.reg'):
        for n, w in words_of(reg):
            where = '%s:%d' % (os.path.relpath(reg, source), n)
            if len(w) < 3:
                faults.append('%s: expected: namespace class superclass ...' % where)
                continue
            cls, sup = w[1], None if w[2] == '-' else w[2]
            schema_sup = schema.get(by_lower.get(cls.lower()), None)
            if cls.lower() in by_lower and (sup or '').lower() != (schema_sup or '').lower():
                faults.append('%s: %s has the superclass %s in the schema, not %s' % (where, cls, schema_sup, sup))
            was = registered.setdefault(cls.lower(), (where, cls, sup))
            if (was[2] or '').lower() != (sup or '').lower():
                faults.append('%s: %s has the superclass %s in %s, not %s' % (where, cls, was[2], was[0], sup))
            wanted.append((where, cls))

    def superclass(c):
        low = c.lower()
        if low in by_lower:
            return schema[by_lower[low]]
        if low in own:
            return own[low][1]
        if low in registered:
            return registered[low][2]
        return False  # not known

    standard = set()
    for where, cls in wanted:
        c, chain = cls, []
        while c is not None:
            if c.lower() in chain:
                faults.append('%s: the superclasses of %s go round (%s)' % (where, cls, ' '.join(chain)))
                break
            chain.append(c.lower())
            if c.lower() in by_lower:
                standard.add(by_lower[c.lower()])
            s = superclass(c)
            if s is False:
                faults.append('%s: %s derives from %s, which neither the schema nor %s knows' % (
                    where, cls, c, os.path.relpath(listed, source)))
                break
            c = s
    if faults:
        sys.exit('\n'.join('schema-classes: ' + f for f in sorted(set(faults))))

    lines = [
        '# The class hierarchy of the stand-in object manager, made by scripts/schema-classes.py',
        '# of schema/classes.in, the modules\' registration lists and the DMTF schema 2.41.0:',
        '# change those and run it again rather than edit this file.',
        '#',
        '# "namespace NAME [Class...]": a namespace and the classes it has beside those',
        '# registered in it; "Class Superclass", or "Class" for a root. A namespace has its',
        '# registered and listed classes and every class each one derives from.',
    ]
    lines += [' '.join(w) for w in namespaces]
    lines += ['', '# The system\'s own base classes no module registers.']
    lines += [' '.join(c for c in own[k] if c) for k in sorted(own)]
    lines += ['', '# The classes the modules register (so that a module sees those of another as they are).']
    lines += [' '.join(c for c in registered[k][1:] if c) for k in sorted(registered) if k not in by_lower]
    lines += ['', '# The standard classes the registered and listed classes derive from (or are).']
    lines += [' '.join(c for c in (cls, schema[cls]) if c) for cls in sorted(standard, key=str.lower)]
    text = '\n'.join(lines) + '\n'
    if a.out == '-':
        sys.stdout.write(text)
    else:
        with open(a.out, 'w', encoding='utf-8') as f:
            f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
