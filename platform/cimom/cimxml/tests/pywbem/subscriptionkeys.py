# A subscription as pywbem's subscription manager makes one (its filter
# naming its source in SourceNamespaces only), its path's Filter and
# Handler keys read as references (CIMInstanceName) in every answer that
# carries the path, and the subscription found as the association of its
# filter and its handler. Prints a line for each check; exits 1 if any is
# not as it should be.
import sys

import pywbem
import pywbempeer
from pywbempeer import check, failed
from pywbem import CIMInstance, CIMInstanceName

conn, _ = pywbempeer.connect(namespace='root/interop')


def bare(path):
    """The path without its host, which the front writes as it is reached."""
    p = path.copy()
    p.host = None
    return p


def names(got, want):
    """Whether got is a reference (not a string) to the instance at want."""
    return isinstance(got, CIMInstanceName) and bare(got) == bare(want)


system = dict(SystemCreationClassName='CIM_ComputerSystem', SystemName='localhost')
widget = conn.EnumerateInstanceNames('Toy_Widget', namespace='root/toy')[0]


def toy_state():
    return conn.InvokeMethod('State', widget)[0]


made = []
try:
    filter_path = conn.CreateInstance(CIMInstance('CIM_IndicationFilter', properties=dict(
        CreationClassName='CIM_IndicationFilter', Name='keys', Query='SELECT * FROM Toy_Alert',
        QueryLanguage='WQL', SourceNamespaces=['root/toy'], **system)))
    made.append(filter_path)
    lone = conn.CreateInstance(CIMInstance('CIM_IndicationFilter', properties=dict(
        CreationClassName='CIM_IndicationFilter', Name='lone', Query='SELECT * FROM Toy_Alert',
        QueryLanguage='WQL', SourceNamespaces=['root/toy'], **system)))
    made.append(lone)
    handler = conn.CreateInstance(CIMInstance('CIM_ListenerDestinationCIMXML', properties=dict(
        CreationClassName='CIM_ListenerDestinationCIMXML', Name='keys', Destination='http://127.0.0.1:9',
        **system)))
    made.append(handler)
    sub = conn.CreateInstance(CIMInstance('CIM_IndicationSubscription',
                                          properties=dict(Filter=filter_path, Handler=handler)))
    made.insert(0, sub)
    check('the filter\'s source namespaces activate the toy', 'filters=1 ' in toy_state(), toy_state())

    # Every answer that carries the subscription's path.
    paths = [('CreateInstance', sub),
             ('EnumerateInstanceNames', conn.EnumerateInstanceNames('CIM_IndicationSubscription')[0]),
             ('ReferenceNames of the filter', conn.ReferenceNames(filter_path)[0]),
             ('ReferenceNames of the handler', conn.ReferenceNames(handler)[0])]
    instances = [('EnumerateInstances', conn.EnumerateInstances('CIM_IndicationSubscription')[0]),
                 ('GetInstance', conn.GetInstance(sub)),
                 ('References of the filter', conn.References(filter_path)[0]),
                 ('References of the handler', conn.References(handler)[0])]
    paths += [(what, inst.path) for what, inst in instances]
    for what, path in paths:
        check('%s: Filter and Handler keys are references' % what,
              names(path['Filter'], filter_path) and names(path['Handler'], handler),
              '%r, %r' % (path['Filter'], path['Handler']))
        check('%s: the path found again' % what, bare(conn.GetInstance(path).path) == bare(sub))
    for what, inst in instances:
        check('%s: Filter and Handler properties are references' % what,
              names(inst['Filter'], filter_path) and names(inst['Handler'], handler),
              '%r, %r' % (inst['Filter'], inst['Handler']))

    # The subscription as the association of its filter and handler.
    def classes(got):
        return sorted((p.path if isinstance(p, CIMInstance) else p).classname for p in got)
    sub_class, listener = ['CIM_IndicationSubscription'], ['CIM_ListenerDestinationCIMXML']
    cases = [
        ('AssociatorNames of the filter', conn.AssociatorNames(filter_path), listener),
        ('AssociatorNames of the handler', conn.AssociatorNames(handler), ['CIM_IndicationFilter']),
        ('Associators by the association class', conn.Associators(
            filter_path, AssocClass='CIM_IndicationSubscription', ResultClass='CIM_ListenerDestination'), listener),
        ('Associators by the roles', conn.Associators(handler, Role='Handler', ResultRole='Filter'),
         ['CIM_IndicationFilter']),
        ('AssociatorNames by the wrong result role', conn.AssociatorNames(filter_path, ResultRole='Filter'), []),
        ('ReferenceNames by the result class', conn.ReferenceNames(
            filter_path, ResultClass='CIM_IndicationSubscription', Role='Filter'), sub_class),
        ('ReferenceNames by the wrong role', conn.ReferenceNames(filter_path, Role='Handler'), []),
        ('References of a filter no subscription names', conn.References(lone), []),
    ]
    for what, got, want in cases:
        check(what, classes(got) == want, classes(got))
    ends = [bare(p) for p in conn.AssociatorNames(filter_path)]
    check('the associated handler is the one named', ends == [bare(handler)], ends)

    # A handler named by a bare instance name (no namespace) is the one in
    # the subscription's own namespace: kept from deletion while named.
    bare_handler = CIMInstanceName(handler.classname, keybindings=handler.keybindings)
    second = conn.CreateInstance(CIMInstance('CIM_IndicationSubscription',
                                             properties=dict(Filter=lone, Handler=bare_handler)))
    made.insert(0, second)
    check('a bare handler name: the subscription names the handler kept',
          names(second['Handler'], handler), repr(second['Handler']))
    check('a bare handler name: the handler kept from deletion',
          pywbempeer.outcome(lambda: conn.DeleteInstance(handler)) == 'CIMError 1')
finally:
    for path in made:
        try:
            conn.DeleteInstance(path)
        except pywbem.Error as e:
            check('deleted %s' % path.classname, False, pywbempeer.describe(e))
left = sum(len(conn.EnumerateInstanceNames(c)) for c in
           ('CIM_IndicationFilter', 'CIM_ListenerDestinationCIMXML', 'CIM_IndicationSubscription'))
check('nothing left', left == 0 and 'filters=0 ' in toy_state(), '%d, %s' % (left, toy_state()))
sys.exit(1 if failed else 0)
