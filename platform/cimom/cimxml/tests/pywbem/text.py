# Text XML cannot carry as it is, through the front: `python3 text.py URL
# namespace:Class...`. The classes given are enumerated whole (on a server
# whose controller's serial holds U+0001, which goes out as U+FFFD); a
# filter whose name holds U+0001 is not kept; carriage returns come back as
# they went, in a kept filter (the test's) and in a class's description. One line a
# check (see pywbempeer.check).
import pywbem
from pywbem import CIMInstance
import pywbempeer

conn, classes = pywbempeer.connect()

replaced = 0
unread = []
for given in classes:
    ns, cls = given.split(':')
    try:
        for inst in conn.EnumerateInstances(cls, namespace=ns):
            for p in inst.properties.values():
                values = p.value if p.is_array and p.value else [p.value]
                replaced += sum(1 for v in values if isinstance(v, str) and 'QNC\ufffdX' in v)
    except pywbem.CIMError:
        pass
    except pywbem.Error as e:
        unread.append('%s: %s' % (given, pywbempeer.describe(e)))
pywbempeer.check('every class read', not unread, '; '.join(unread))
pywbempeer.check('the serial written with U+FFFD', replaced > 0)


def new_filter(name, element_name):
    return CIMInstance('CIM_IndicationFilter', properties={
        'CreationClassName': 'CIM_IndicationFilter', 'Name': name, 'ElementName': element_name,
        'SystemCreationClassName': 'CIM_ComputerSystem', 'SystemName': 'localhost',
        'Query': 'SELECT * FROM CIM_AlertIndication', 'QueryLanguage': 'WQL', 'SourceNamespace': 'root/qnz'})


# A kept instance with a control character: refused, whatever refuses it
# (the front, which reads no request holding one, or the object manager,
# which the test asked on its socket), and the filters read whole.
try:
    conn.DeleteInstance(conn.CreateInstance(new_filter('control', 'a\x01b'), namespace='root/interop'))
    pywbempeer.check('a filter holding U+0001 refused', False, 'it was kept')
except pywbem.Error as e:
    pywbempeer.check('a filter holding U+0001 refused', True)
try:
    names = [f.path.keybindings['Name'] for f in conn.EnumerateInstances('CIM_IndicationFilter',
                                                                        namespace='root/interop')]
    pywbempeer.check('the filters read', 'control' not in names, 'kept: %s' % names)
except pywbem.Error as e:
    pywbempeer.check('the filters read', False, pywbempeer.describe(e))

# Carriage returns: of a filter the test kept (named "return"), and of a
# class's description.
kept = [f for f in conn.EnumerateInstances('CIM_IndicationFilter', namespace='root/interop')
        if f.path.keybindings['Name'] == 'return']
pywbempeer.check('a carriage return kept', [f['ElementName'] for f in kept] == ['a\rb\r\nc'],
                 repr([f['ElementName'] for f in kept]))
description = conn.GetClass('CIM_Namespace', namespace='interop', LocalOnly=False,
                            IncludeQualifiers=True).qualifiers['Description'].value
pywbempeer.check('a description\'s CRLF', '.\r\nNamespace provides' in description, repr(description[:120]))
conn.close()
raise SystemExit(1 if pywbempeer.failed else 0)
