# What pywbem makes of the front's answers to operations it does not serve,
# to bad input and to values it must carry as they are: one line a case,
# "case: outcome" (see pywbempeer.outcome; a value case's outcome is what
# came back).
import math
import struct
import sys

import pywbem
from pywbem import CIMClassName, CIMInstance, CIMInstanceName, Char16, Real32, Real64
import pywbempeer

conn, _ = pywbempeer.connect()
widget = CIMInstanceName('Toy_Widget', {'CreationClassName': 'Toy_Widget', 'Id': '1'}, namespace='root/toy')
fan_class = CIMClassName('KAV_Fan', namespace='root/qnz')
fan = conn.EnumerateInstanceNames('KAV_Fan')[0]


def case(name, call):
    print('%s: %s' % (name, pywbempeer.outcome(call)))


def raw(name, *args, **params):
    return lambda: conn._imethodcall(name, 'root/qnz', *args, **params)


# Operations not served.
case('OpenEnumerateInstances', lambda: conn.OpenEnumerateInstances('KAV_Fan'))
case('OpenEnumerateInstancePaths', lambda: conn.OpenEnumerateInstancePaths('KAV_Fan'))
case('OpenAssociatorInstancePaths', lambda: conn.OpenAssociatorInstancePaths(fan))
case('OpenQueryInstances', lambda: conn.OpenQueryInstances('DMTF:CQL', 'SELECT * FROM KAV_Fan'))
case('ExecQuery', lambda: conn.ExecQuery('WQL', 'SELECT * FROM KAV_Fan'))
case('DeleteClass', lambda: conn.DeleteClass('KAV_Fan'))
# The operations that are served.
# (An instance's name goes without its namespace, as pywbem's GetInstance sends it.)
fan_name = fan.copy()
fan_name.host = fan_name.namespace = None
case('GetProperty', raw('GetProperty', InstanceName=fan_name, PropertyName='DeviceID'))
case('EnumerateClassNames', lambda: conn.EnumerateClassNames())
case('EnumerateClasses', lambda: conn.EnumerateClasses())
case('EnumerateQualifiers', lambda: conn.EnumerateQualifiers())
case('GetQualifier', lambda: conn.GetQualifier('Key'))
# Association operations of a class.
case('Associators of a class', lambda: conn.Associators(fan_class))
case('AssociatorNames of a class', lambda: conn.AssociatorNames(fan_class))
case('References of a class', lambda: conn.References(fan_class))
case('ReferenceNames of a class', lambda: conn.ReferenceNames(fan_class))


# A class named as an instance without keys, which names a singleton: read
# as the class where it has keys (it can have no singleton); as the
# singleton, which nothing serves, where it has none.
def keyless(op, cls, singleton):
    def call():
        params = {'IncludeQualifiers': True} if op in ('Associators', 'References') else {}
        def items(name):
            answer = conn._imethodcall(op, 'root/qnz', ObjectName=name, **params)
            return answer[0][2] if answer else []
        got, of_class = items(CIMInstanceName(cls)), items(CIMClassName(cls))
        if not of_class:
            raise pywbempeer.Unexpected('%s has no associations' % cls)
        if got != ([] if singleton else of_class):
            raise pywbempeer.Unexpected('answered %.200r' % (got,))
    return call


for op in ('Associators', 'AssociatorNames', 'References', 'ReferenceNames'):
    case('%s of a keyless CIM_ComputerSystem' % op, keyless(op, 'CIM_ComputerSystem', False))
    case('%s of a keyless CIM_ManagedElement' % op, keyless(op, 'CIM_ManagedElement', True))
# Bad input.
case('a parameter the operation does not take', raw('EnumerateInstances', ClassName=CIMClassName('KAV_Fan'), Bogus=True))
case('a required parameter missing', raw('GetInstance'))
case('a boolean parameter that is no boolean', raw('EnumerateInstances', ClassName=CIMClassName('KAV_Fan'), LocalOnly='maybe'))
case('an instance that is not there', lambda: conn.GetInstance(CIMInstanceName('KAV_Fan', {'CreationClassName': 'KAV_Fan', 'DeviceID': 'none'})))
case('a char16 of two characters', lambda: conn.InvokeMethod('Echo', widget, [('C', Char16('ab'))]))
case('a reference parameter holding a class path',
     lambda: conn.InvokeMethod('Echo', widget, [('R', CIMClassName('Toy_Widget', namespace='root/toy'))]))


# Values carried as they are.
def echoed(value):
    def call():
        ret, out = conn.InvokeMethod('Echo', widget, [('C', value)])
        got = out.get('C')
        if got != value:
            raise pywbempeer.Unexpected('came back as %r' % (got,))
    return call


for text, c in (('ASCII', 'A'), ('Latin-1', '\u00e9'), ('the euro sign', '\u20ac')):
    case('char16 %s echoed' % text, echoed(Char16(c)))


# Reals, those that are no numbers among them (which the socket carries too).
def echoed_real(value):
    def call():
        ret, out = conn.InvokeMethod('Echo', widget, [('R', value)])
        got = out.get('R')
        # (A real32 compared as one.)
        as_read = (lambda r: struct.pack('<f', r)) if isinstance(value, Real32) else (lambda r: r)
        if type(got) is not type(value) or not (as_read(got) == as_read(value) or
                                                (math.isnan(got) and math.isnan(value))):
            raise pywbempeer.Unexpected('came back as %r' % (got,))
    return call


for text, r in (('a whole number', Real64(100)), ('the largest', Real64(sys.float_info.max)),
                ('the smallest', Real64(5e-324)), ('NaN', Real64(float('nan'))),
                ('-INF', Real64(float('-inf'))), ('INF', Real32(float('inf'))),
                ('the largest real32', Real32(3.4028234663852886e38))):
    case('real %s echoed' % text, echoed_real(r))


def key_qualifiers(include):
    def call():
        cls = conn.GetClass('KAV_Fan', LocalOnly=False, IncludeQualifiers=include)
        keys = sorted(p.name for p in cls.properties.values() if 'Key' in p.qualifiers)
        if keys != (['CreationClassName', 'DeviceID', 'SystemCreationClassName', 'SystemName'] if include else []):
            raise pywbempeer.Unexpected('Key qualifiers on %s' % keys)
    return call


case('GetClass with qualifiers', key_qualifiers(True))
case('GetClass without qualifiers', key_qualifiers(False))


# String keys that read like paths stay strings, and their instances are
# found, enumerated and deleted by the path they came with.
def filter_named(name):
    def call():
        inst = CIMInstance('CIM_IndicationFilter', properties={
            'CreationClassName': 'CIM_IndicationFilter', 'Name': name,
            'SystemCreationClassName': 'CIM_ComputerSystem', 'SystemName': 'localhost',
            'Query': 'SELECT * FROM CIM_AlertIndication', 'QueryLanguage': 'WQL', 'SourceNamespace': 'root/qnz'})
        path = conn.CreateInstance(inst, namespace='root/interop')
        try:
            if not isinstance(path.keybindings['Name'], str):
                raise pywbempeer.Unexpected('its Name came back as %r' % (path.keybindings['Name'],))
            listed = [p for p in conn.EnumerateInstanceNames('CIM_IndicationFilter', namespace='root/interop')
                      if p.keybindings['Name'] == name]
            if len(listed) != 1:
                raise pywbempeer.Unexpected('enumerated as %s' % listed)
            conn.GetInstance(listed[0])
            conn.GetInstance(path)
        finally:
            conn.DeleteInstance(path)
    return call


case('a filter named job:run.id=1', filter_named('job:run.id=1'))
case('a filter named like a fan\'s path', filter_named('root/qnz:KAV_Fan.DeviceID="1"'))


# The toy's links, which the association operations answer, are found by
# the paths they answer, and enumerated as instances of their class.
def links_found():
    paths = conn.ReferenceNames(widget)
    if len(paths) != 1:
        raise pywbempeer.Unexpected('widget 1 has the links %s' % paths)
    for p in paths:
        link = conn.GetInstance(p)
        if link['Widget'] != p.keybindings['Widget'] or link['Gizmo'] != p.keybindings['Gizmo']:
            raise pywbempeer.Unexpected('%s came back as %s' % (p, link.tomof()))
    if len(conn.EnumerateInstanceNames('Toy_Link', namespace='root/toy')) != 3:
        raise pywbempeer.Unexpected('not every link enumerated')


case('the links the association operations answer, got again', links_found)
conn.close()
