"""A reader of CIM's MOF, as the class repository of the stand-in object manager takes it: the
qualifier declarations and the class declarations of a file and of those it includes (Python 3's
standard library only). Instances and aliases are not read (a file holding one is refused).

  parse(text, where, include=None) -> (qualifiers, classes)

qualifiers: name -> {"name", "type", "array", "arraySize"?, "value"?, "scope", "flavor"}, classes:
[{"name", "superclass", "qualifiers", "properties", "methods", "where"}] in the order declared, each
qualifier of an element written [name, value] (a qualifier named without a value: true) with the
flavors given after a colon as a third item. include(name) -> (text, where) reads an included file.
A fault raises MofError naming the file and line. source_files(source, suffix) lists a source tree's
files, tree_mof(source) the tree's own MOF (outside its tests).
"""
import os
import re

TYPES = {'uint8', 'sint8', 'uint16', 'sint16', 'uint32', 'sint32', 'uint64', 'sint64', 'real32', 'real64',
         'char16', 'string', 'boolean', 'datetime'}
FLAVORS = {'enableoverride', 'disableoverride', 'tosubclass', 'restricted', 'translatable'}
SCOPES = {'class', 'association', 'indication', 'property', 'reference', 'method', 'parameter', 'qualifier', 'any'}

TOKEN = re.compile(r'''
    (?P<space>\s+|//[^\n]*|/\*.*?\*/)
  | (?P<pragma>\#pragma[^\n]*)
  | (?P<string>"(?:[^"\\\n]|\\.)*")
  | (?P<char>'(?:[^'\\\n]|\\.)*')
  | (?P<real>[+-]?[0-9]*\.[0-9]+(?:[eE][+-]?[0-9]+)?)
  | (?P<int>[+-]?(?:0[xX][0-9a-fA-F]+|[01]+[bB](?![0-9a-zA-Z_])|[0-9]+))
  | (?P<name>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<punct>[\[\](){},;:=$])
  | (?P<bad>.)
''', re.S | re.X)
PRAGMA = re.compile(r'#pragma\s+([A-Za-z_]+)\s*\(\s*"((?:[^"\\]|\\.)*)"\s*\)')
ESCAPES = {'b': '\b', 't': '\t', 'n': '\n', 'f': '\f', 'r': '\r', '"': '"', "'": "'", '\\': '\\'}


class MofError(Exception):
    pass


def unescape(body, fault):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c != '\\':
            out.append(c)
            i += 1
            continue
        e = body[i + 1:i + 2]
        if e in ESCAPES:
            out.append(ESCAPES[e])
            i += 2
        elif e in ('x', 'X'):
            m = re.match(r'[0-9a-fA-F]{1,4}', body[i + 2:])
            if not m:
                fault('"\\x" without hexadecimal digits')
            out.append(chr(int(m.group(0), 16)))
            i += 2 + len(m.group(0))
        else:
            fault('unknown escape "\\%s"' % e)
    return ''.join(out)


class Reader:
    def __init__(self, text, where):
        self.where = where
        self.toks = []  # (kind, text, line)
        line = 1
        for m in TOKEN.finditer(text):
            kind, t = m.lastgroup, m.group()
            if kind == 'bad':
                raise MofError('%s:%d: unexpected character %r' % (where, line, t))
            if kind != 'space':
                self.toks.append((kind, t, line))
            line += t.count('\n')
        self.i = 0

    def fault(self, why):
        line = self.toks[min(self.i, len(self.toks) - 1)][2] if self.toks else 1
        raise MofError('%s:%d: %s' % (self.where, line, why))

    def peek(self, k=0):
        j = self.i + k
        return self.toks[j] if j < len(self.toks) else ('end', '', 0)

    def take(self):
        t = self.peek()
        if t[0] == 'end':
            self.fault('unexpected end of file')
        self.i += 1
        return t

    def at(self, text):
        t = self.peek()
        return t[0] in ('punct', 'name') and t[1].lower() == text.lower()

    def expect(self, text):
        if not self.at(text):
            self.fault('expected "%s", found "%s"' % (text, self.peek()[1]))
        return self.take()

    def accept(self, text):
        if self.at(text):
            self.take()
            return True
        return False

    def name(self):
        t = self.take()
        if t[0] != 'name':
            self.i -= 1
            self.fault('expected a name, found "%s"' % t[1])
        return t[1]

    def value(self):
        """A constant, a string (adjacent ones joined) or an array of them."""
        kind, t, _ = self.peek()
        if self.accept('{'):
            items = []
            if not self.accept('}'):
                while True:
                    items.append(self.value())
                    if self.accept('}'):
                        break
                    self.expect(',')
            return items
        if kind == 'string':
            parts = []
            while self.peek()[0] == 'string':
                parts.append(unescape(self.take()[1][1:-1], self.fault))
            return ''.join(parts)
        self.take()
        if kind == 'char':
            c = unescape(t[1:-1], self.fault)
            if len(c) != 1:
                self.fault('a char16 holds one character, not %r' % t)
            return c
        if kind == 'int':
            s = t.lstrip('+-')
            sign = -1 if t.startswith('-') else 1
            if s[:2].lower() == '0x':
                return sign * int(s[2:], 16)
            if s[-1:].lower() == 'b':
                return sign * int(s[:-1], 2)
            if len(s) > 1 and s[0] == '0':
                if s.strip('01234567'):
                    self.i -= 1
                    self.fault('"%s" is no constant: a leading 0 makes it octal, of the digits 0 to 7' % t)
                return sign * int(s, 8)
            return sign * int(s)
        if kind == 'real':
            return float(t)
        if kind == 'name' and t.lower() in ('true', 'false'):
            return t.lower() == 'true'
        if kind == 'name' and t.lower() == 'null':
            return None
        if t == '$':
            self.fault('aliases are not read')
        self.i -= 1
        self.fault('expected a value, found "%s"' % t)

    def qualifier_list(self):
        out = []
        if not self.accept('['):
            return out
        while True:
            q = [self.name()]
            if self.accept('('):
                q.append(self.value())
                self.expect(')')
            elif self.at('{'):
                q.append(self.value())
            else:
                q.append(True)
            if self.accept(':'):
                flavors = []
                while self.peek()[0] == 'name' and self.peek()[1].lower() in FLAVORS:
                    flavors.append(self.take()[1])
                if not flavors:
                    self.fault('expected a flavor after ":"')
                q.append(flavors)
            out.append(q)
            if self.accept(']'):
                return out
            self.expect(',')

    def array_suffix(self, element):
        if not self.accept('['):
            return
        element['array'] = True
        if self.peek()[0] == 'int':
            element['arraySize'] = self.value()
        self.expect(']')

    def typed(self, element):
        """A data type, or a class name and REF; then the element's name."""
        t = self.name()
        if t.lower() in TYPES:
            element['type'] = t.lower()
        elif self.accept('ref'):
            element['type'] = 'reference'
            element['referenceClass'] = t
        else:
            self.i -= 1
            self.fault('unknown type "%s"' % t)
        element['name'] = self.name()

    def feature(self):
        element = {'qualifiers': self.qualifier_list()}
        self.typed(element)
        if self.accept('('):
            element['parameters'] = []
            if not self.accept(')'):
                while True:
                    p = {'qualifiers': self.qualifier_list()}
                    self.typed(p)
                    self.array_suffix(p)
                    if self.accept('='):
                        p['value'] = self.value()
                    element['parameters'].append(p)
                    if self.accept(')'):
                        break
                    self.expect(',')
            self.expect(';')
            return 'method', element
        self.array_suffix(element)
        if self.accept('='):
            element['value'] = self.value()
        self.expect(';')
        return 'property', element

    def qualifier_declaration(self):
        d = {'name': self.name()}
        self.expect(':')
        t = self.name()
        if t.lower() not in TYPES:
            self.i -= 1
            self.fault('unknown type "%s"' % t)
        d['type'] = t.lower()
        d['array'] = False
        self.array_suffix(d)
        if self.accept('='):
            d['value'] = self.value()
        d['scope'], d['flavor'] = [], []
        while self.accept(','):
            what = self.name().lower()
            if what not in ('scope', 'flavor'):
                self.fault('expected Scope or Flavor, found "%s"' % what)
            self.expect('(')
            while True:
                w = self.name()
                if w.lower() not in (SCOPES if what == 'scope' else FLAVORS):
                    self.fault('unknown %s "%s"' % (what, w))
                d[what].append(w.lower())
                if self.accept(')'):
                    break
                self.expect(',')
        self.expect(';')
        if not d['scope']:
            self.fault('the qualifier %s has no scope' % d['name'])
        return d


def parse(text, where, include=None, qualifiers=None, classes=None):
    qualifiers = {} if qualifiers is None else qualifiers
    classes = [] if classes is None else classes
    r = Reader(text, where)
    while r.peek()[0] != 'end':
        kind, t, line = r.peek()
        if kind == 'pragma':
            r.take()
            m = PRAGMA.match(t)
            if not m:
                r.fault('unreadable pragma %s' % t)
            if m.group(1).lower() == 'include':
                if include is None:
                    r.fault('an include, where none is read')
                parse(*include(unescape(m.group(2), r.fault)), include=include, qualifiers=qualifiers,
                      classes=classes)
            continue
        if r.accept('qualifier'):
            d = r.qualifier_declaration()
            qualifiers[d['name'].lower()] = d
            continue
        quals = r.qualifier_list()
        if r.accept('instance'):
            r.fault('instances are not read')
        r.expect('class')
        c = {'name': r.name(), 'superclass': None, 'qualifiers': quals, 'properties': [], 'methods': [],
             'where': '%s:%d' % (where, line)}
        if r.accept(':'):
            c['superclass'] = r.name()
        r.expect('{')
        while not r.accept('}'):
            what, element = r.feature()
            (c['methods'] if what == 'method' else c['properties']).append(element)
        r.expect(';')
        classes.append(c)
    return qualifiers, classes


def source_files(source, suffix, skip=()):
    """The files of the source tree ending in suffix, sorted (no build trees, no hidden directories,
    none named in skip)."""
    out = []
    for top, dirs, files in os.walk(source):
        dirs[:] = sorted(d for d in dirs if not d.startswith('.') and not (top == source and d.startswith('build'))
                         and d != 'CMakeFiles' and d not in skip)
        out += [os.path.join(top, f) for f in sorted(files) if f.endswith(suffix)]
    return out


def tree_mof(source):
    """The tree's own class declarations: its MOF files outside tests."""
    return source_files(source, '.mof', skip=('tests', 'testsupport', 'fuzz'))
