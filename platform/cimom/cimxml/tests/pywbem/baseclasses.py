# The standard classes above the system's as a pywbem user asks them:
#   baseclasses.py URL REGISTRATIONS
# CIM_ManagedElement in root/qnz names every instance the registered
# classes there name (associations aside), a few base classes hold their
# subclasses' instances, an association asked for by a base class gives
# what its subclass gives, and a class a namespace lacks answers its
# standard code. Prints "N managed elements", then a line for each fault.
import pywbem
import pywbempeer

conn, args = pywbempeer.connect()
faults = []


def kinds(w):
    return (w[5] if len(w) > 5 else 'instance').split(',')


def names(cls, ns='root/qnz'):
    try:
        return set(p.to_wbem_uri() for p in conn.EnumerateInstanceNames(cls, namespace=ns))
    except pywbem.Error as e:
        faults.append('%s %s enumerated: %s' % (ns, cls, e))
        return set()


def includes(what, big, small):
    if not small:
        faults.append('%s: none to compare' % what)
    for p in sorted(small - big)[:3]:
        faults.append('%s: %s missing (%d of %d)' % (what, p, len(small - big), len(small)))


regs = [w for w in (line.split() for line in open(args[0])) if w and not w[0].startswith('#')]
union = set()
for w in regs:
    if w[0] == 'root/qnz' and 'instance' in kinds(w) and 'association' not in kinds(w):
        union |= names(w[1])
managed = names('CIM_ManagedElement')
print('%d managed elements' % len(managed))
includes('CIM_ManagedElement', managed, union)
includes('the registered classes', union, managed)

for ns, base, subclasses in [
        ('root/qnz', 'CIM_LogicalDevice', ['KAV_Fan', 'KAV_Processor', 'KAV_PowerSupply']),
        ('root/qnz', 'CIM_CoolingDevice', ['KAV_Fan']),
        ('root/qnz', 'CIM_Sensor', ['KAV_NumericSensor', 'KAV_FanSpeedSensor']),
        ('root/qnz', 'CIM_PhysicalComponent', ['KAV_ProcessorChip', 'KAV_MemoryModule']),
        ('interop', 'CIM_RegisteredSpecification', ['KAV_RegisteredProfile'])]:
    of_base = names(base, ns)
    for sub in subclasses:
        includes('%s %s from %s' % (ns, base, sub), of_base, names(sub, ns))

system = conn.EnumerateInstanceNames('KAV_ComputerSystem')[0]
fan = conn.EnumerateInstanceNames('KAV_Fan')[0]
for call, at, kw, base, sub in [
        (conn.AssociatorNames, system, 'ResultClass', 'CIM_LogicalDevice', 'KAV_Fan'),
        (conn.AssociatorNames, fan, 'AssocClass', 'CIM_Dependency', 'KAV_AssociatedFanSensor'),
        (conn.ReferenceNames, fan, 'ResultClass', 'CIM_Dependency', 'KAV_AssociatedFanSensor')]:
    got = lambda cls: set(p.to_wbem_uri() for p in call(at, **{kw: cls}))
    includes('%s %s=%s' % (call.__name__, kw, base), got(base), got(sub))

for what, call, expected in [
        ('KAV_Fan enumerated in interop', lambda: conn.EnumerateInstanceNames('KAV_Fan', namespace='interop'),
         'CIMError 5'),
        ('KAV_RegisteredProfile enumerated in root/qnz', lambda: conn.EnumerateInstanceNames('KAV_RegisteredProfile'),
         'CIMError 5'),
        ('an unknown class enumerated', lambda: conn.EnumerateInstances('KAV_NoSuchClass'), 'CIMError 5'),
        ('GetClass of an unknown class', lambda: conn.GetClass('KAV_NoSuchClass'), 'CIMError 6'),
        ('GetClass of KAV_Fan in interop', lambda: conn.GetClass('KAV_Fan', namespace='interop'), 'CIMError 6'),
        ('GetClass of CIM_CoolingDevice', lambda: conn.GetClass('CIM_CoolingDevice'), 'ok'),
        ('CIM_IndicationFilter enumerated in interop',
         lambda: conn.EnumerateInstanceNames('CIM_IndicationFilter', namespace='interop'), 'ok'),
        ('CIM_IndicationSubscription enumerated in root/interop',
         lambda: conn.EnumerateInstanceNames('CIM_IndicationSubscription', namespace='root/interop'), 'ok')]:
    got = pywbempeer.outcome(call)
    if got != expected:
        faults.append('%s: %s, not %s' % (what, got, expected))

for f in faults:
    print(f)
raise SystemExit(1 if faults else 0)
