# The association operations of a class through the front, as pywbem reads
# them, against what the namespace's own classes say (EnumerateClasses deep,
# whole, with qualifiers): an association class names the class or one of
# its superclasses in a reference; its other references lead to the
# associated classes.
#   classassociations.py URL
# For KAV_Fan and CIM_ComputerSystem in root/qnz: the four operations with
# each filter, the classes they answer with their paths, the flags, a
# fan's known association, and a class the namespace lacks. Prints
# "case: outcome" for each (see pywbempeer.check).
import pywbem
from pywbem import CIMClassName
import pywbempeer

conn, _ = pywbempeer.connect()
NS = 'root/qnz'
classes = {c.classname.lower(): c for c in conn.EnumerateClasses(
    namespace=NS, DeepInheritance=True, LocalOnly=False, IncludeQualifiers=True)}


def above(name):
    """The class and every class above it, in lower case."""
    out = []
    c = classes.get(name.lower())
    while c is not None:
        out.append(c.classname.lower())
        c = classes.get(c.superclass.lower()) if c.superclass else None
    return out or [name.lower()]


def isa(name, base):
    return base is None or base.lower() in above(name)


def ends(c):
    q = c.qualifiers.get('Association')
    if q is None or q.value is not True:
        return []
    return [(p.name, p.reference_class) for p in c.properties.values() if p.type == 'reference']


def same(a, b):
    return a is None or a.lower() == b.lower()


def expected(source, references, AssocClass=None, ResultClass=None, Role=None, ResultRole=None):
    out = set()
    for c in classes.values():
        if not isa(c.classname, AssocClass) or (references and not isa(c.classname, ResultClass)):
            continue
        for near, near_class in ends(c):
            if not isa(source, near_class) or not same(Role, near):
                continue
            if references:
                out.add(c.classname.lower())
            for far, far_class in ends(c):
                if not references and far != near and same(ResultRole, far) and isa(far_class, ResultClass) \
                        and far_class.lower() in classes:
                    out.add(far_class.lower())
    return out


def names_of(paths):
    return sorted(p.classname.lower() for p in paths)


filters = [{}, {'Role': 'Dependent'}, {'Role': 'PartComponent'}, {'ResultClass': 'CIM_Dependency'},
           {'AssocClass': 'CIM_SystemDevice'}, {'ResultRole': 'GroupComponent'}, {'ResultClass': 'CIM_System'},
           {'AssocClass': 'CIM_Dependency', 'Role': 'Antecedent', 'ResultRole': 'Dependent'}]
for source in ('KAV_Fan', 'CIM_ComputerSystem'):
    target = CIMClassName(source, namespace=NS)
    for f in filters:
        for references in (True, False):
            if references and ('AssocClass' in f or 'ResultRole' in f):
                continue
            what = '%s %s %s' % ('ReferenceNames' if references else 'AssociatorNames', source,
                                 ' '.join('%s=%s' % kv for kv in sorted(f.items())) or 'unfiltered')
            call = conn.ReferenceNames if references else conn.AssociatorNames
            got = call(target, **f)
            want = sorted(expected(source, references, **f))
            pywbempeer.check(what, names_of(got) == want and len(got) == len(set(names_of(got))),
                             'got %s, want %s' % (names_of(got), want))
            pywbempeer.check(what + ' paths', all(isinstance(p, CIMClassName) and p.namespace == NS and p.host
                                                  for p in got), repr(got[:2]))
    pywbempeer.check('something is associated with ' + source, expected(source, False) != set())

# A fan's own association, by hand.
fan = CIMClassName('KAV_Fan', namespace=NS)
pywbempeer.check('the fan\'s sensor association', 'kav_associatedfansensor' in names_of(conn.ReferenceNames(fan)))
pywbempeer.check('the fan\'s sensor', names_of(conn.AssociatorNames(fan, AssocClass='KAV_AssociatedFanSensor')) ==
                 ['kav_fanspeedsensor'], names_of(conn.AssociatorNames(fan, AssocClass='KAV_AssociatedFanSensor')))
pywbempeer.check('the fan is not the sensor', conn.AssociatorNames(fan, AssocClass='KAV_AssociatedFanSensor',
                                                                   Role='Antecedent') == [])

# The classes themselves, with their paths, under the flags.
for op, names in ((conn.References, conn.ReferenceNames), (conn.Associators, conn.AssociatorNames)):
    label = op.__name__
    whole = op(fan)
    pywbempeer.check(label + ' answers what its names do', sorted(p.classname.lower() for p, _ in whole) ==
                     names_of(names(fan)))
    pywbempeer.check(label + ' answers each class whole', all(
        p.classname.lower() == c.classname.lower() and sorted(c.properties) ==
        sorted(classes[c.classname.lower()].properties) for p, c in whole))
    pywbempeer.check(label + ' without qualifiers by default', all(
        not c.qualifiers and all(not e.qualifiers for e in c.properties.values()) for _, c in whole))
    with_qualifiers = op(fan, IncludeQualifiers=True, IncludeClassOrigin=True)
    pywbempeer.check(label + ' with qualifiers and class origins', all(
        c.qualifiers == classes[c.classname.lower()].qualifiers and
        all(e.class_origin for e in c.properties.values()) for _, c in with_qualifiers))
    some = op(fan, PropertyList=['InstanceID', 'Antecedent'])
    pywbempeer.check(label + ' with a property list', all(
        set(c.properties) <= {'InstanceID', 'Antecedent'} for _, c in some) and len(some) == len(whole))

for op in ('Associators', 'AssociatorNames', 'References', 'ReferenceNames'):
    said = pywbempeer.outcome(lambda: getattr(conn, op)(CIMClassName('KAV_NoSuchClass', namespace=NS)))
    pywbempeer.check(op + ' of a class the namespace lacks', said == 'CIMError 4', said)
conn.close()
if pywbempeer.failed:
    raise SystemExit(1)
