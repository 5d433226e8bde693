# The classes the front serves, as pywbem reads them, against what pywbem's
# own MOF compiler makes of the tree's MOF over the DMTF schema:
#   classes.py URL SCHEMA_TARBALL SOURCE_DIR
# For each class of the table: its superclass, its qualifiers, its own
# properties (types, arrays, reference classes, qualifiers) and methods
# (return types, parameters, qualifiers) as its MOF declares them, its
# properties' default values, and the
# keys and properties it has with those it inherits; then what each flag of
# GetClass and the enumerations does, a value mapping of a registered
# profile's property, and the class operations' errors. Prints "N classes
# compared", then a line for each fault.
import os
import sys
import tarfile
import tempfile

import pywbem
import pywbempeer

conn, args = pywbempeer.connect()
tarball, source = args[0], args[1]
sys.path.insert(0, os.path.join(source, 'scripts'))
import mof  # noqa: E402  (the tree's reader: which of its files are MOF)
faults = []

TABLE = [
    ('interop', 'CIM_RegisteredProfile'),
    ('interop', 'CIM_IndicationFilter'),
    ('interop', 'CIM_IndicationSubscription'),
    ('interop', 'CIM_ListenerDestinationCIMXML'),
    ('root/qnz', 'CIM_ComputerSystem'),
    ('root/qnz', 'CIM_ManagedElement'),
    ('root/qnz', 'CIM_EnabledLogicalElement'),
    ('interop', 'KAV_RegisteredProfile'),
    ('root/qnz', 'KAV_ComputerSystem'),
    ('root/qnz', 'KAV_Fan'),
    ('root/qnz', 'KAV_AssociatedFanSensor'),
    ('root/qnz', 'KAV_NumericSensor'),
    ('root/qnz', 'KAV_CBArraySystem'),
]


class Repository(pywbem.MOFWBEMConnection):
    """The compiler's repository, whose GetClass leaves the classes it keeps as they were declared
    (pywbem's adds to a class kept what it inherits)."""

    def GetClass(self, *args, **kwargs):
        name = args[0] if args else kwargs['ClassName']
        ns = kwargs.get('namespace', self.default_namespace)
        try:
            cls = self.classes[ns][name].copy()
        except KeyError:
            raise pywbem.CIMError(pywbem.CIM_ERR_NOT_FOUND, name)
        if kwargs.get('LocalOnly', True) is False and cls.superclass:
            above = self.GetClass(cls.superclass, namespace=ns, LocalOnly=False)
            for kind in ('properties', 'methods'):
                mine = getattr(cls, kind)
                for n, e in getattr(above, kind).items():
                    if n not in mine:
                        mine[n] = e
        return cls


def reference():
    """pywbem's compile of the schema's qualifiers and the table's standard classes, then of the
    tree's MOF (the files in turn until each compiles, since one may name another's classes)."""
    # (What is unpacked goes once compiled: the compiler keeps the classes in memory.)
    with tempfile.TemporaryDirectory() as work:
        with tarfile.open(tarball) as tar:
            tar.extractall(work)
        top = os.path.join(work, os.listdir(work)[0])
        dirs = [top] + [os.path.join(top, d) for d in sorted(os.listdir(top)) if os.path.isdir(os.path.join(top, d))]
        repo = Repository()
        mc = pywbem.MOFCompiler(repo, search_paths=dirs, log_func=lambda msg: None)
        for q in ('qualifiers.mof', 'qualifiers_optional.mof'):
            mc.compile_file(os.path.join(top, q), 'root/ref')
        for _, cls in TABLE:
            for d in dirs:
                f = os.path.join(d, cls + '.mof')
                if os.path.exists(f):
                    mc.compile_file(f, 'root/ref')
        pending = mof.tree_mof(source)
        while pending:
            left, why = [], {}
            for f in pending:
                try:
                    mc.compile_file(f, 'root/ref')
                except pywbem.Error as e:
                    left.append(f)
                    why[f] = e
            if len(left) == len(pending):
                for f in left:
                    faults.append('pywbem does not compile %s: %s' % (os.path.relpath(f, source), why[f]))
                break
            pending = left
    return repo


def qualifiers(element):
    # (pywbem's compiler drops the apostrophe of an escaped \', which a
    # string's text keeps.)
    def text(v):
        return v.replace("'", '') if isinstance(v, str) else v
    return {n.lower(): text(q.value) for n, q in element.qualifiers.items()}


def shape(p):
    return (p.type, bool(p.is_array), (p.reference_class or '').lower())


def compare_elements(what, served, declared):
    if qualifiers(served) != qualifiers(declared):
        faults.append('%s: qualifiers %s, not %s' % (what, sorted(qualifiers(served).items())[:6],
                                                      sorted(qualifiers(declared).items())[:6]))


def pairs(what, served, declared):
    """Each declared element with the served one of its name (a fault where the names differ)."""
    if set(n.lower() for n in served) != set(n.lower() for n in declared):
        faults.append('%s %s, not %s' % (what, sorted(served), sorted(declared)))
    return [(n, served[n], d) for n, d in declared.items() if n in served]


def compare(ns, name, ref, want):
    own = conn.GetClass(name, namespace=ns)  # LocalOnly and IncludeQualifiers by default
    if (own.superclass or '').lower() != (want.superclass or '').lower():
        faults.append('%s: superclass %s, not %s' % (name, own.superclass, want.superclass))
    compare_elements(name, own, want)
    for p, s, d in pairs('%s: own properties' % name, own.properties, want.properties):
        if shape(s) + (s.value,) != shape(d) + (d.value,):
            faults.append('%s.%s: %s, not %s' % (name, p, shape(s) + (s.value,), shape(d) + (d.value,)))
        compare_elements('%s.%s' % (name, p), s, d)
    for m, s, d in pairs('%s: own methods' % name, own.methods, want.methods):
        if s.return_type != d.return_type:
            faults.append('%s.%s(): returns %s, not %s' % (name, m, s.return_type, d.return_type))
        compare_elements('%s.%s()' % (name, m), s, d)
        sp = [(n.lower(),) + shape(p) for n, p in s.parameters.items()]
        dp = [(n.lower(),) + shape(p) for n, p in d.parameters.items()]
        if sp != dp:
            faults.append('%s.%s(): parameters %s, not %s' % (name, m, sp, dp))
        for n, p in d.parameters.items():
            if n in s.parameters:
                compare_elements('%s.%s(%s)' % (name, m, n), s.parameters[n], p)
    # With what it inherits: every property, the keys among them.
    whole = ref.GetClass(name, namespace='root/ref', LocalOnly=False, IncludeQualifiers=True)
    served = conn.GetClass(name, namespace=ns, LocalOnly=False)
    keys = lambda c: sorted(p.lower() for p, v in c.properties.items() if v.qualifiers.get('Key') and
                            v.qualifiers['Key'].value)
    if sorted(p.lower() for p in served.properties) != sorted(p.lower() for p in whole.properties):
        faults.append('%s: properties %s, not %s' % (name, sorted(served.properties), sorted(whole.properties)))
    if keys(served) != keys(whole):
        faults.append('%s: keys %s, not %s' % (name, keys(served), keys(whole)))


ref = reference()
declared = {}
for _, name in TABLE:
    try:
        declared[name] = ref.GetClass(name, namespace='root/ref', LocalOnly=True, IncludeQualifiers=True).copy()
    except pywbem.Error as e:
        faults.append('%s: not declared (%s)' % (name, e))
for ns, name in TABLE:
    try:
        if name in declared:
            compare(ns, name, ref, declared[name])
    except pywbem.Error as e:
        faults.append('%s %s: %s' % (ns, name, e))
print('%d classes compared' % len(TABLE))


def check(what, ok):
    if not ok:
        faults.append('%s: does not hold' % what)


# The flags, on a class below a few others.
fan = lambda **kw: conn.GetClass('KAV_Fan', **kw)
everything = fan(LocalOnly=False, IncludeClassOrigin=True)
check('LocalOnly=False gives the inherited ElementName', 'ElementName' in everything.properties)
check('an inherited property is propagated from CIM_ManagedElement',
      everything.properties['ElementName'].propagated and
      everything.properties['ElementName'].class_origin.lower() == 'cim_managedelement')
check('LocalOnly leaves ElementName out', 'ElementName' not in fan().properties)
check('no class origin unless asked', all(p.class_origin is None for p in fan(LocalOnly=False).properties.values()))
bare = fan(LocalOnly=False, IncludeQualifiers=False)
check('IncludeQualifiers=False leaves no qualifier', not bare.qualifiers and not any(
    p.qualifiers for p in bare.properties.values()) and not any(m.qualifiers for m in bare.methods.values()))
check('a property list leaves only what it names',
      sorted(fan(LocalOnly=False, PropertyList=['elementname', 'DeviceID', 'NoSuchThing']).properties) ==
      ['DeviceID', 'ElementName'])
check('an empty property list leaves none', not fan(LocalOnly=False, PropertyList=[]).properties)

# The enumerations.
under = conn.EnumerateClassNames(ClassName='CIM_ManagedElement', DeepInheritance=True)
check('KAV_Fan is below CIM_ManagedElement', 'KAV_Fan' in under)
check('only the roots without a class name', 'CIM_ManagedElement' in conn.EnumerateClassNames() and
      'KAV_Fan' not in conn.EnumerateClassNames())
check('only the subclasses themselves without DeepInheritance',
      conn.EnumerateClassNames(ClassName='CIM_CoolingDevice') == ['CIM_Fan'])
profiles = conn.EnumerateClasses(namespace='interop', DeepInheritance=True, LocalOnly=False)
check('every class of interop enumerated whole', 'CIM_RegisteredProfile' in [c.classname for c in profiles] and
      all(c.properties for c in profiles if c.classname == 'KAV_RegisteredProfile'))
check('the qualifiers declared', 'ValueMap' in [q.name for q in conn.EnumerateQualifiers()])
vm = conn.GetQualifier('ValueMap')
check('ValueMap declared a string array', vm.type == 'string' and vm.is_array)

# A value mapping, as the management scripts make one.
try:
    org = pywbem.ValueMapping.for_property(conn, 'interop', 'CIM_RegisteredProfile', 'RegisteredOrganization')
    check('RegisteredOrganization 2 is DMTF', org.tovalues(2) == 'DMTF')
except Exception as e:
    faults.append('the value mapping of RegisteredOrganization: %s' % e)

for what, call, expected in [
        ('GetClass of an unknown class', lambda: conn.GetClass('KAV_NoSuchClass'), 'CIMError 6'),
        ('GetClass of KAV_Fan in interop', lambda: conn.GetClass('KAV_Fan', namespace='interop'), 'CIMError 6'),
        ('GetClass in an unknown namespace', lambda: conn.GetClass('KAV_Fan', namespace='root/nothing'),
         'CIMError 3'),
        ('the subclasses of an unknown class', lambda: conn.EnumerateClassNames(ClassName='KAV_NoSuchClass'),
         'CIMError 5'),
        ('the classes of an unknown namespace', lambda: conn.EnumerateClasses(namespace='root/nothing'),
         'CIMError 3'),
        ('an unknown qualifier', lambda: conn.GetQualifier('NoSuchQualifier'), 'CIMError 6')]:
    got = pywbempeer.outcome(call)
    if got != expected:
        faults.append('%s: %s, not %s' % (what, got, expected))

for f in faults:
    print(f)
conn.close()
sys.exit(0)
