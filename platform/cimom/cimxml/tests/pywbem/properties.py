# GetProperty and SetProperty through the front, as pywbem sends them (it
# has no methods of its own for them: they go as intrinsic calls):
#   properties.py URL OTHER_LOGIN
# OTHER_LOGIN: a file with the user and password of a login whose user
# may not manage the object manager. On a filter, a handler and a
# subscription made in root/interop, and a fan: a string, an array and a
# reference read and written, a null (of an array too, which is no empty
# one), the properties a class lacks, a value
# of another type, a change of what a subscription selects by, and the
# other user. Prints "case: outcome" for each (see pywbempeer.check).
import sys

import pywbem
from pywbem import CIMInstance, CIMInstanceName, _cim_xml
import pywbempeer

conn, args = pywbempeer.connect()
with open(args[0]) as f:
    other_user, other_password = f.read().splitlines()[:2]
other = pywbem.WBEMConnection(sys.argv[1], (other_user, other_password), default_namespace='root/qnz')
INTEROP = 'root/interop'


class Reference:
    """A path as NewValue: a VALUE.REFERENCE (pywbem writes a bare path as INSTANCENAME)."""

    def __init__(self, path):
        self.path = path

    def tocimxml(self):
        return _cim_xml.VALUE_REFERENCE(self.path.tocimxml())


def local(path):
    p = path.copy()
    p.host = None
    p.namespace = None
    return p


def get(path, name, on=None):
    """GetProperty's value: text, a list of texts, a CIMInstanceName, or None."""
    result = (on or conn)._imethodcall('GetProperty', path.namespace, InstanceName=local(path), PropertyName=name)
    values = result[0][2] if result else []
    return values[0] if values else None


def set_(path, name, value=None, on=None):
    params = {'InstanceName': local(path), 'PropertyName': name}
    if value is not None:
        params['NewValue'] = value
    (on or conn)._imethodcall('SetProperty', path.namespace, has_return_value=False, **params)


def same(a, b):
    return a is not None and b is not None and a.classname.lower() == b.classname.lower() and \
        {k.lower(): v for k, v in a.keybindings.items()} == {k.lower(): v for k, v in b.keybindings.items()}


def made(cls, **props):
    props.setdefault('CreationClassName', cls)
    props.setdefault('SystemCreationClassName', 'CIM_ComputerSystem')
    props.setdefault('SystemName', 'localhost')
    return conn.CreateInstance(CIMInstance(cls, properties=props), namespace=INTEROP)


def outcome(call):
    return pywbempeer.outcome(call)


made_paths = []
try:
    lone = made('CIM_IndicationFilter', Name='properties lone', Query='SELECT * FROM CIM_AlertIndication',
                QueryLanguage='WQL', SourceNamespaces=['root/qnz'], Description='a filter')
    made_paths.append(lone)
    selecting = made('CIM_IndicationFilter', Name='properties selecting', Query='SELECT * FROM CIM_AlertIndication',
                     QueryLanguage='WQL', SourceNamespace='root/qnz')
    made_paths.append(selecting)
    handler = made('CIM_ListenerDestinationCIMXML', Name='properties handler', Destination='http://localhost:9')
    made_paths.append(handler)
    subscription = conn.CreateInstance(CIMInstance('CIM_IndicationSubscription', properties={
        'Filter': selecting, 'Handler': handler}), namespace=INTEROP)
    made_paths.insert(0, subscription)
    for p in made_paths:
        p.namespace = INTEROP

    # Read: each as GetInstance has it.
    fan = conn.EnumerateInstanceNames('KAV_Fan')[0]
    fan.namespace = 'root/qnz'
    pywbempeer.check('a string read', get(fan, 'DeviceID') == conn.GetInstance(fan)['DeviceID'],
                     repr(get(fan, 'DeviceID')))
    pywbempeer.check('a string read by its name in another case', get(lone, 'description') == 'a filter',
                     repr(get(lone, 'description')))
    pywbempeer.check('an array read', get(lone, 'SourceNamespaces') == ['root/qnz'], repr(get(lone, 'SourceNamespaces')))
    filter_read = get(subscription, 'Filter')
    pywbempeer.check('a reference read', isinstance(filter_read, CIMInstanceName) and same(filter_read, selecting),
                     repr(filter_read))
    pywbempeer.check('a null read', get(lone, 'ElementName') is None, repr(get(lone, 'ElementName')))
    pywbempeer.check('a property the class lacks read', outcome(lambda: get(fan, 'NoSuchProperty')) == 'CIMError 12',
                     outcome(lambda: get(fan, 'NoSuchProperty')))
    gone = CIMInstanceName('CIM_IndicationFilter', {'CreationClassName': 'CIM_IndicationFilter', 'Name': 'none',
                                                    'SystemCreationClassName': 'CIM_ComputerSystem',
                                                    'SystemName': 'localhost'}, namespace=INTEROP)
    pywbempeer.check('a property of an instance not there read', outcome(lambda: get(gone, 'Name')) == 'CIMError 6',
                     outcome(lambda: get(gone, 'Name')))

    # Written: each read back as written.
    set_(lone, 'Description', 'another')
    pywbempeer.check('a string written', conn.GetInstance(lone)['Description'] == 'another',
                     repr(conn.GetInstance(lone)['Description']))
    set_(lone, 'SourceNamespaces', ['root/qnz', 'root/cimv2'])
    pywbempeer.check('an array written', conn.GetInstance(lone)['SourceNamespaces'] == ['root/qnz', 'root/cimv2'],
                     repr(conn.GetInstance(lone)['SourceNamespaces']))
    set_(lone, 'Description')
    pywbempeer.check('a null written', get(lone, 'Description') is None, repr(get(lone, 'Description')))
    pywbempeer.check('only the property written changed', conn.GetInstance(lone)['SourceNamespaces'] ==
                     ['root/qnz', 'root/cimv2'], repr(conn.GetInstance(lone)['SourceNamespaces']))
    # (A null array is no empty one.)
    set_(lone, 'SourceNamespaces')
    read = conn.GetInstance(lone).properties.get('SourceNamespaces')
    pywbempeer.check('a null array written', read is not None and read.is_array and read.value is None,
                     repr(read))
    set_(lone, 'SourceNamespaces', [])
    read = conn.GetInstance(lone).properties.get('SourceNamespaces')
    pywbempeer.check('an empty array written', read is not None and read.value == [], repr(read))
    pywbempeer.check('the same reference written', outcome(lambda: set_(subscription, 'Filter',
                                                                        Reference(filter_read))) == 'ok',
                     outcome(lambda: set_(subscription, 'Filter', Reference(filter_read))))
    # (What a subscription selects by is not changed under it, as ModifyInstance says.)
    pywbempeer.check('another reference written', outcome(lambda: set_(subscription, 'Filter', Reference(lone))) ==
                     'CIMError 7', outcome(lambda: set_(subscription, 'Filter', Reference(lone))))
    pywbempeer.check('a property the class lacks written',
                     outcome(lambda: set_(lone, 'NoSuchProperty', 'x')) == 'CIMError 12',
                     outcome(lambda: set_(lone, 'NoSuchProperty', 'x')))
    for what, name, value in (('a single value for an array', 'SourceNamespaces', 'root/qnz'),
                              ('an array for a single value', 'Description', ['a', 'b']),
                              ('a reference for a string', 'Description', Reference(lone)),
                              ('a string for a reference', None, 'text'),
                              ('text that is no number', 'IndividualSubscriptionSupported', 'maybe')):
        target = subscription if name is None else lone
        said = outcome(lambda: set_(target, name or 'Filter', value))
        pywbempeer.check(what + ' written', said == 'CIMError 13', said)

    # A user who may not manage the object manager reads and writes nothing.
    for what, call in (('read', lambda: get(lone, 'Description', other)),
                       ('written', lambda: set_(lone, 'Description', 'theirs', other))):
        said = outcome(call)
        pywbempeer.check('another user\'s property ' + what, said == 'CIMError 2', said)
finally:
    for p in made_paths:
        try:
            conn.DeleteInstance(p)
        except pywbem.Error:
            pass
conn.close()
other.close()
if pywbempeer.failed:
    raise SystemExit(1)
