# A subscription's whole life as a pywbem user lives it, by the paths the
# front answers: a filter, a CIM-XML listener destination (a WBEMListener
# of this script's) and the subscription between them made, every path
# found again, the toy's alerts received, changes to what selects refused
# or applied to what follows, and everything deleted again. Prints a line
# for each step; exits 1 at the first that is not as it should be.
import socket
import sys
import threading

import pywbem
import pywbempeer
from pywbempeer import check, failed
from pywbem import CIMInstance

conn, _ = pywbempeer.connect(namespace='root/interop')

# The listener, on a free loopback port (another process may take the one
# found before it binds it: then another).
received = []
arrived = threading.Condition()


def deliver(indication, host):
    with arrived:
        received.append(indication['Message'])
        arrived.notify_all()


listener = None
for attempt in range(20):
    s = socket.socket()
    s.bind(('127.0.0.1', 0))
    port = s.getsockname()[1]
    s.close()
    listener = pywbem.WBEMListener('127.0.0.1', http_port=port)
    listener.add_callback(deliver)
    try:
        listener.start()
        break
    except pywbem.ListenerPortError:
        listener = None
if listener is None:
    sys.exit('no free port for the listener')

widget = conn.EnumerateInstanceNames('Toy_Widget', namespace='root/toy')[0]


def raised(message, expect):
    """Has the toy raise an alert; once the listener has `expect` (all it
    has received, in order), whether that is what it has."""
    conn.InvokeMethod('Raise', widget, [('Message', message)])
    with arrived:
        arrived.wait_for(lambda: len(received) >= len(expect), timeout=60)
        return list(received) == expect, list(received)


def found(path):
    again = conn.GetInstance(path)
    return again.classname.lower() == path.classname.lower()


system = dict(SystemCreationClassName='CIM_ComputerSystem', SystemName='localhost')


def make_filter(name, query):
    return conn.CreateInstance(CIMInstance('CIM_IndicationFilter', properties=dict(
        CreationClassName='CIM_IndicationFilter', Name=name, Query=query, QueryLanguage='WQL',
        SourceNamespace='root/toy', **system)))


try:
    # Made.
    alerts = make_filter('alerts', 'SELECT * FROM Toy_Alert')
    later = make_filter('later', 'SELECT * FROM QN_AlertIndication')
    handler = conn.CreateInstance(CIMInstance('CIM_ListenerDestinationCIMXML', properties=dict(
        CreationClassName='CIM_ListenerDestinationCIMXML', Name='listener',
        Destination='http://127.0.0.1:%d' % port, **system)))
    sub = conn.CreateInstance(CIMInstance('CIM_IndicationSubscription',
                                          properties=dict(Filter=alerts, Handler=handler)))
    # Found: every path the front answered, as it answered it.
    paths = [alerts, later, handler, sub]
    for cls in ('CIM_IndicationFilter', 'CIM_ListenerDestinationCIMXML', 'CIM_IndicationSubscription'):
        paths += conn.EnumerateInstanceNames(cls)
    check('every path found again', all(found(p) for p in paths), [str(p) for p in paths if not found(p)])
    subs = conn.EnumerateInstanceNames('CIM_IndicationSubscription')
    check('one subscription', len(subs) == 1, subs)
    # Fed.
    ok, got = raised('first', ['first'])
    check('the alert received', ok, got)
    # What selects is not changed under the subscription, and it selects
    # as before.
    changed = conn.GetInstance(alerts)
    changed['Query'] = 'SELECT * FROM QN_AlertIndication'
    check('a subscribed filter\'s query change refused',
          pywbempeer.outcome(lambda: conn.ModifyInstance(changed)) == 'CIMError 7')
    check('its query as it was', conn.GetInstance(alerts)['Query'] == 'SELECT * FROM Toy_Alert')
    # (The path set after the property: a key property set on an instance
    # with a path would change its path too.)
    moved = CIMInstance('CIM_IndicationSubscription', properties=dict(Filter=later))
    moved.path = subs[0]
    check('a subscription\'s filter change refused',
          pywbempeer.outcome(lambda: conn.ModifyInstance(moved, PropertyList=['Filter'])) == 'CIMError 7',
          pywbempeer.outcome(lambda: conn.ModifyInstance(moved, PropertyList=['Filter'])))
    for what, path in (('filter', alerts), ('handler', handler)):
        try:
            conn.DeleteInstance(path)
            check('the subscribed %s kept' % what, False, 'deleted')
        except pywbem.CIMError as e:
            check('the subscribed %s kept' % what,
                  e.status_code == 1 and 'CIM_IndicationSubscription' in e.status_description,
                  '%d %s' % (e.status_code, e.status_description))
    ok, got = raised('second', ['first', 'second'])
    check('selected as before', ok, got)
    # A filter no subscription names takes a new query, which the next
    # subscription selects by; the subscription deleted by the path it was
    # enumerated with selects no more.
    check('an unsubscribed filter\'s query changed', pywbempeer.outcome(lambda: conn.ModifyInstance(
        CIMInstance('CIM_IndicationFilter', path=later, properties=dict(Query='SELECT * FROM Toy_Alert')),
        PropertyList=['Query'])) == 'ok')
    conn.DeleteInstance(subs[0])
    conn.InvokeMethod('Raise', widget, [('Message', 'unsubscribed')])
    sub = conn.CreateInstance(CIMInstance('CIM_IndicationSubscription',
                                          properties=dict(Filter=later, Handler=handler)))
    ok, got = raised('third', ['first', 'second', 'third'])
    check('the new query selects, the deleted subscription not', ok, got)
    # Ended, by the paths the front answered.
    for path in (sub, alerts, later, handler):
        check('deleted %s' % path.classname, pywbempeer.outcome(lambda: conn.DeleteInstance(path)) == 'ok')
    left = sum(len(conn.EnumerateInstanceNames(c)) for c in
               ('CIM_IndicationFilter', 'CIM_ListenerDestinationCIMXML', 'CIM_IndicationSubscription'))
    check('nothing left', left == 0, left)
finally:
    listener.stop()
sys.exit(1 if failed else 0)
