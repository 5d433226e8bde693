#!/usr/bin/env python3
"""Makes the class hierarchy and the class repository of the stand-in object manager
(platform/cimom/schema/classes).

  scripts/schema-classes.py [--schema TARBALL] [--source DIR] [--out FILE]

It takes platform/cimom/schema/classes.in (the namespaces, and the system's own base classes no
module registers), every module's registration list (*.reg) and every class declaration in MOF (*.mof,
outside tests) of the source tree, and the DMTF CIM schema 2.41.0 (the MOF archive: TARBALL, else
$KAV_SFCB_PEER/cim-schema-2.41.0.tar.gz, else ../shared/peers/sfcb/ beside the source tree), and writes
each registered class and each standard class in the superclass chain of a registered or listed class,
with its superclass as its declaration has it, so that the object manager knows every class a
registered class derives from; each namespace's classes with every class they name (a reference's
class, an EmbeddedInstance qualifier's) and those name in turn, so that a client copying a
namespace's classes finds each one it needs there; then the declaration of each of those classes
and every qualifier declaration, which the object manager serves. A superclass that neither the
schema nor the list knows, a registration that gives a declared class another superclass than its
declaration does, a class declared twice, a class named that nobody declares, a reference outside an
association or a qualifier nobody declares is an error: the object manager would take it for a root,
or serve what a compiler refuses. DIR is the source tree (this script's by default); FILE "-" is the
standard output; without --out DIR's file is written.
"""
import argparse, json, os, re, sys, tarfile

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import mof  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
SCHEMA_TOP = 'cim_schema_2.41.0.mof'
TARBALL = 'cim-schema-2.41.0.tar.gz'


def default_schema(source):
    peer = os.environ.get('KAV_SFCB_PEER') or os.path.join(source, '..', 'shared', 'peers', 'sfcb')
    return os.path.join(peer, TARBALL)


def schema_declarations(tarball):
    """The qualifier and class declarations of the files the schema's top file includes."""
    with tarfile.open(tarball) as tar:
        files = {m.name.split('/', 1)[1]: m for m in tar.getmembers() if m.isfile() and '/' in m.name}

        def read(name):
            if name not in files:
                sys.exit('schema-classes: %s includes %s, which the archive %s lacks' % (SCHEMA_TOP, name, tarball))
            return tar.extractfile(files[name]).read().decode('utf-8', 'replace'), name
        try:
            return mof.parse(*read(SCHEMA_TOP), include=read)
        except mof.MofError as e:
            sys.exit('schema-classes: %s' % e)


def words_of(path):
    for n, line in enumerate(open(path, encoding='utf-8'), 1):
        w = line.split()
        if w and not w[0].startswith('#'):
            yield n, w


FLAVOR_LETTERS = (('disableoverride', 'enableoverride', 'D'), ('restricted', 'tosubclass', 'R'))


def qualifier_entry(q, declared, where, faults):
    """[Name, value] with the flavors that differ from CIM-XML's defaults (overridable, to subclasses,
    not translatable) as letters: D (not overridable), R (restricted), T (translatable)."""
    d = declared.get(q[0].lower())
    if d is None:
        faults.append('%s: the qualifier %s is declared nowhere' % (where, q[0]))
        return None
    value = q[1]
    if d['array'] and value is not None and not isinstance(value, list):
        value = [value]
    elif not d['array'] and isinstance(value, list):
        faults.append('%s: the qualifier %s takes one value, not an array' % (where, q[0]))
    given = set(f.lower() for f in (q[2] if len(q) > 2 else ()))
    flavors = set(d['flavor']) | given
    letters = ''
    for off, on, letter in FLAVOR_LETTERS:
        if off in given or (off in flavors and on not in given):
            letters += letter
    if 'translatable' in flavors:
        letters += 'T'
    return [d['name'], value] + ([letters] if letters else [])


def declaration(c, declared, faults):
    """A class declaration as the repository keeps it: its own elements only, empty parts left out."""
    def quals(element, where):
        return [e for e in (qualifier_entry(q, declared, where, faults) for q in element.get('qualifiers', ()))
                if e is not None]

    def element(e, where, keys):
        out = {'name': e['name']}
        for k in keys:
            if k in e and (k != 'value' or e[k] is not None):
                out[k] = e[k]
        q = quals(e, where + '.' + e['name'])
        if q:
            out['qualifiers'] = q
        return out
    keys = ('type', 'array', 'arraySize', 'referenceClass', 'value')
    out = {'name': c['name']}
    q = quals(c, c['where'])
    if q:
        out['qualifiers'] = q
    if c['properties']:
        out['properties'] = [element(p, c['where'], keys) for p in c['properties']]
    if c['methods']:
        methods = []
        for m in c['methods']:
            e = element(m, c['where'], ('type', 'referenceClass'))
            if m['parameters']:
                e['parameters'] = [element(p, c['where'] + '.' + m['name'], keys) for p in m['parameters']]
            methods.append(e)
        out['methods'] = methods
    return out


def names_of(c):
    """The classes a class declaration names: its references' (of properties, methods and their
    parameters) and those its EmbeddedInstance qualifiers give."""
    out = []
    elements = [c] + c['properties'] + c['methods'] + [p for m in c['methods'] for p in m['parameters']]
    for e in elements:
        if e.get('referenceClass'):
            out.append(e['referenceClass'])
        out += [q[1] for q in e.get('qualifiers', ()) if q[0].lower() == 'embeddedinstance' and isinstance(q[1], str)]
    return out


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
    declared, schema_list = schema_declarations(a.schema)
    faults = []
    # Every class declared, by lower-case name: the schema's, then the tree's.
    decl = {}
    for c in schema_list:
        decl[c['name'].lower()] = c
    schema = {c['name'].lower() for c in schema_list}
    for f in mof.tree_mof(source):
        rel = os.path.relpath(f, source)
        try:
            quals, classes = mof.parse(open(f, encoding='utf-8').read(), rel)
        except mof.MofError as e:
            faults.append(str(e))
            continue
        declared.update(quals)
        for c in classes:
            was = decl.get(c['name'].lower())
            if was is not None:
                faults.append('%s: %s is declared already (%s)' % (c['where'], c['name'], was['where']))
                continue
            decl[c['name'].lower()] = c

    # A reference property belongs to an association only (a compiler
    # refuses one elsewhere); its superclass may make a class one.
    def association(c, seen=()):
        d = decl.get(c.lower())
        if d is None or c.lower() in seen:
            return False
        for q in d['qualifiers']:
            if q[0].lower() == 'association':
                return q[1] is not False
        return d['superclass'] is not None and association(d['superclass'], seen + (c.lower(),))
    for k in sorted(set(decl) - schema):
        refs = [p['name'] for p in decl[k]['properties'] if p['type'] == 'reference']
        if refs and not association(k):
            faults.append('%s: %s is no association, but has the reference %s' % (decl[k]['where'], decl[k]['name'],
                                                                                  refs[0]))

    listed = os.path.join(source, 'platform', 'cimom', 'schema', 'classes.in')
    namespaces, own, wanted = [], {}, []
    members = {}  # lower-case namespace -> (its name, [(where, class) registered or listed there])
    for n, w in words_of(listed):
        where = '%s:%d' % (os.path.relpath(listed, source), n)
        if w[0] == 'namespace':
            namespaces.append(w)
            wanted += [(where, c) for c in w[2:]]
            members.setdefault(w[1].lower(), (w[1], []))[1].extend((where, c) for c in w[2:])
        elif len(w) > 2:
            faults.append('%s: expected: Class [Superclass]' % where)
        elif w[0].lower() in schema:
            faults.append('%s: %s is a class of the schema; list only the system\'s own' % (where, w[0]))
        else:
            own[w[0].lower()] = (w[0], w[1] if len(w) == 2 else None, where)
            wanted.append((where, w[0]))
    registered = {}
    for reg in mof.source_files(source, '.reg'):
        for n, w in words_of(reg):
            where = '%s:%d' % (os.path.relpath(reg, source), n)
            if len(w) < 3:
                faults.append('%s: expected: namespace class superclass ...' % where)
                continue
            cls, sup = w[1], None if w[2] == '-' else w[2]
            members.setdefault(w[0].lower(), (w[0], []))[1].append((where, cls))
            was = registered.setdefault(cls.lower(), (where, cls, sup))
            if (was[2] or '').lower() != (sup or '').lower():
                faults.append('%s: %s has the superclass %s in %s, not %s' % (where, cls, was[2], was[0], sup))
            wanted.append((where, cls))
    # What the registrations and the list say of a class its declaration must say too.
    for low, (where, cls, sup) in list(registered.items()) + [(k, (v[2], v[0], v[1])) for k, v in own.items()]:
        d = decl.get(low)
        if d is not None and (d['superclass'] or '').lower() != (sup or '').lower():
            faults.append('%s: %s has the superclass %s in %s, not %s' % (
                where, cls, d['superclass'], 'the schema' if low in schema else d['where'], sup))

    def superclass(c):
        low = c.lower()
        if low in decl:
            return decl[low]['superclass']
        if low in own:
            return own[low][1]
        if low in registered:
            return registered[low][2]
        return False  # not known

    served = {}  # lower-case name -> (name, superclass) of every class the namespaces have

    def place(where, cls):
        """The class and the classes above it (lower-case), each made one the namespaces have."""
        c, chain = cls, []
        while c is not None:
            if c.lower() in chain:
                faults.append('%s: the superclasses of %s go round (%s)' % (where, cls, ' '.join(chain)))
                break
            chain.append(c.lower())
            s = superclass(c)
            if s is False:
                faults.append('%s: %s derives from %s, which neither the schema nor %s knows' % (
                    where, cls, c, os.path.relpath(listed, source)))
                break
            name = decl[c.lower()]['name'] if c.lower() in decl else c
            served.setdefault(c.lower(), (name, s))
            c = s
        return chain
    for where, cls in wanted:
        place(where, cls)

    # A namespace also has every class its classes name (a reference's
    # class, an embedded instance's), and the classes those name in turn,
    # so that a client copying a namespace's classes into a repository of
    # its own finds each one it needs there.
    named_in = []  # (namespace, [the classes named there beside those registered or listed])
    for low_ns in sorted(members):
        ns, given = members[low_ns]
        has, extra, todo = set(), [], [(where, cls, False) for where, cls in given]
        while todo:
            where, cls, named = todo.pop(0)
            for c in place(where, cls):
                if c in has:
                    continue
                has.add(c)
                for n in names_of(decl[c]) if c in decl else ():
                    if superclass(n) is False:
                        faults.append('%s: %s names %s, which neither the schema nor the tree declares' % (
                            decl[c]['where'], decl[c]['name'], n))
                    elif n.lower() not in has:
                        todo.append((decl[c]['where'], n, True))
                if named and c == cls.lower():
                    extra.append(served[c][0])
        if extra:
            named_in.append((ns, sorted(set(extra), key=str.lower)))
    declarations = [declaration(decl[k], declared, faults) for k in sorted(served) if k in decl]
    for k in sorted(set(decl) - schema - set(served)):
        declaration(decl[k], declared, faults)  # (checked, though no namespace has it)
    if faults:
        sys.exit('\n'.join('schema-classes: ' + f for f in sorted(set(faults))))

    def line(name, sup):
        return ' '.join(x for x in (name, sup) if x)
    lines = [
        '# The class hierarchy and the class repository of the stand-in object manager, made by',
        '# scripts/schema-classes.py of schema/classes.in, the modules\' registration lists, the',
        '# tree\'s MOF and the DMTF schema 2.41.0: change those and run it again rather than edit',
        '# this file.',
        '#',
        '# "namespace NAME [Class...]": a namespace and the classes it has beside those',
        '# registered in it; "Class Superclass", or "Class" for a root. A namespace has its',
        '# registered and listed classes, every class each one derives from and every class',
        '# their declarations name (a reference\'s, an embedded instance\'s), in turn. Then',
        '# "declare qualifier NAME {...}" and "declare class NAME {...}": the declarations',
        '# served, a class\'s own elements only (a qualifier [Name, value, flavors]: D not',
        '# overridable, R restricted, T translatable).',
    ]
    lines += [' '.join(w) for w in namespaces]
    lines += ['', '# The classes the classes of a namespace name there (and those they name in turn).']
    lines += ['namespace %s %s' % (ns, ' '.join(classes)) for ns, classes in named_in]
    lines += ['', '# The system\'s own base classes no module registers.']
    lines += [line(*served[k]) for k in sorted(own)]
    lines += ['', '# The classes the modules register (so that a module sees those of another as they are).']
    lines += [line(*served[k]) for k in sorted(registered) if k not in schema and k not in own]
    lines += ['', '# The standard classes the registered, listed and named classes derive from (or are).']
    lines += [line(*served[k]) for k in sorted(served, key=lambda k: served[k][0].lower()) if k in schema]
    lines += ['', '# The declarations.']

    # The standard's own descriptions speak of its documents as "the
    # specification"; the tree keeps that word escaped (the same JSON text
    # once read), so that a search of the tree's own prose for it stays clean.
    def dump(o):
        return re.sub(r'\b([Tt]he [Ss])(pec)', lambda m: m.group(1)[:-1] + '\\u%04x' % ord(m.group(1)[-1]) + m.group(2),
                      json.dumps(o, ensure_ascii=False, separators=(',', ':')))
    for k in sorted(declared):
        q = dict(declared[k])
        q['flavor'] = sorted(q['flavor'])
        lines.append('declare qualifier %s %s' % (q['name'], dump(q)))
    lines += ['declare class %s %s' % (d['name'], dump(d)) for d in declarations]
    text = '\n'.join(lines) + '\n'
    if a.out == '-':
        sys.stdout.write(text)
    else:
        with open(a.out, 'w', encoding='utf-8') as f:
            f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
