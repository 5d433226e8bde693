# pywbem's subscription manager as a management script uses it, with its
# own listeners receiving over HTTP and over HTTPS: the server added, its
# destinations, filters with source namespaces and subscriptions made,
# owned and not, the toy's alerts received where they are subscribed and
# nowhere else, then every remove leaving nothing behind.
#
#   subscriptionmanager.py URL FRONT CERTFILE KEYFILE   through the front at FRONT; the
#                                                       listeners' certificate and key
#   subscriptionmanager.py URL FRONT --https-refused    a front without authorities for https
#
# Prints a line for each step; exits 1 if one is not as it should be.
import random
import sys
import threading

import pywbem
import pywbempeer
from pywbempeer import check, failed

_, args = pywbempeer.connect(namespace='root/interop')
front, args = args[0], args[1:]
conn = pywbempeer.connection(front, namespace='root/interop')


class Received:
    """A listener's indications, by their Message, in the order they came."""

    def __init__(self):
        self.messages = []
        self.arrived = threading.Condition()

    def deliver(self, indication, host):
        with self.arrived:
            self.messages.append(indication['Message'])
            self.arrived.notify_all()

    def wait(self, n):
        with self.arrived:
            self.arrived.wait_for(lambda: len(self.messages) >= n, timeout=60)
            return list(self.messages)


def free_ports():
    """Ports to try for a listener: above the ephemeral range (below it where that range ends at
    the top), in a random order, so that the kernel's own picks do not meet them."""
    with open('/proc/sys/net/ipv4/ip_local_port_range') as f:
        low, high = (int(p) for p in f.read().split())
    ports = list(range(high + 1, 65536)) if high < 65535 - 100 else list(range(1024, low))
    random.shuffle(ports)
    return ports[:50]


def started(received, https=None):
    """A listener on loopback (over HTTPS with (certfile, keyfile)) on a free port: it and its URL."""
    for port in free_ports():
        if https:
            listener = pywbem.WBEMListener('127.0.0.1', https_port=port, certfile=https[0], keyfile=https[1])
        else:
            listener = pywbem.WBEMListener('127.0.0.1', http_port=port)
        listener.add_callback(received.deliver)
        try:
            listener.start()
            return listener, '%s://127.0.0.1:%d' % ('https' if https else 'http', port)
        except pywbem.ListenerPortError:
            continue
    sys.exit('no free port for a listener')


server = pywbem.WBEMServer(conn)
manager = pywbem.WBEMSubscriptionManager('kavtest')
server_id = manager.add_server(server)

if args == ['--https-refused']:
    # Without authorities to check a listener's certificate the front
    # delivers no https destination: the object manager refuses it at its
    # create, saying why, and keeps nothing.
    try:
        manager.add_destination(server_id, 'https://127.0.0.1:1', owned=True, destination_id='refused')
        check('an https destination refused', False, 'created')
    except pywbem.CIMError as e:
        check('an https destination refused', e.status_code == 7 and '--export-ca-file' in e.status_description,
              pywbempeer.describe(e))
    manager.remove_server(server_id)
    left = len(conn.EnumerateInstanceNames('CIM_ListenerDestinationCIMXML'))
    check('nothing kept', left == 0, left)
    sys.exit(1 if failed else 0)

plain, secure = Received(), Received()
http_listener, http_url = started(plain)
https_listener, https_url = started(secure, (args[0], args[1]))
widget = conn.EnumerateInstanceNames('Toy_Widget', namespace='root/toy')[0]


def raised(message, expect_plain, expect_secure):
    """Has the toy raise an alert; once both listeners have what they are to have (all each has
    received, in order), whether that is what they have."""
    conn.InvokeMethod('Raise', widget, [('Message', message)])
    got = [plain.wait(len(expect_plain)), secure.wait(len(expect_secure))]
    # (What either might get beyond that has its time to come, as long as
    # the other's took.)
    return got == [expect_plain, expect_secure], got


def paths(instances):
    return sorted(str(i.path if hasattr(i, 'path') else i) for i in instances)


query = 'SELECT * FROM Toy_Alert'
try:
    # Destinations: two owned (one over each scheme) and one not owned.
    to_http = manager.add_destination(server_id, http_url, owned=True, destination_id='http')
    to_https = manager.add_destination(server_id, https_url, owned=True, destination_id='https')
    kept = manager.add_destination(server_id, http_url, owned=False, name='kavtest-kept')
    check('owned destinations', paths(manager.get_owned_destinations(server_id)) == paths([to_http, to_https]),
          paths(manager.get_owned_destinations(server_id)))
    check('all destinations', paths(manager.get_all_destinations(server_id)) == paths([to_http, to_https, kept]),
          paths(manager.get_all_destinations(server_id)))
    # Filters by source namespaces, owned and not.
    alerts = manager.add_filter(server_id, ['root/toy'], query, owned=True, filter_id='alerts')
    standing = manager.add_filter(server_id, ['root/toy'], query, owned=False, name='kavtest-standing')
    check('filters selecting from root/toy', all(list(f['SourceNamespaces']) == ['root/toy']
                                                 for f in (conn.GetInstance(alerts.path),
                                                           conn.GetInstance(standing.path))))
    check('owned filters', paths(manager.get_owned_filters(server_id)) == paths([alerts]),
          paths(manager.get_owned_filters(server_id)))
    check('all filters', paths(manager.get_all_filters(server_id)) == paths([alerts, standing]),
          paths(manager.get_all_filters(server_id)))
    # Subscriptions: the owned filter to both owned destinations, the
    # other filter to the destination not owned.
    owned = manager.add_subscriptions(server_id, alerts.path, [to_http.path, to_https.path], owned=True)
    others = manager.add_subscriptions(server_id, standing.path, [kept.path], owned=False)
    check('owned subscriptions', paths(manager.get_owned_subscriptions(server_id)) == paths(owned),
          paths(manager.get_owned_subscriptions(server_id)))
    check('all subscriptions', paths(manager.get_all_subscriptions(server_id)) == paths(owned + others),
          paths(manager.get_all_subscriptions(server_id)))
    # Delivered over HTTP twice (two subscriptions) and over HTTPS once.
    ok, got = raised('first', ['first', 'first'], ['first'])
    check('the alert received over HTTP and HTTPS', ok, got)
    # Every remove, each leaving what it does not remove as it was.
    manager.remove_subscriptions(server_id, [s.path for s in owned])
    ok, got = raised('second', ['first', 'first', 'second'], ['first'])
    check('the owned subscriptions removed, the other still delivers', ok, got)
    check('the other subscription left', paths(manager.get_all_subscriptions(server_id)) == paths(others),
          paths(manager.get_all_subscriptions(server_id)))
    manager.remove_filter(server_id, alerts.path)
    manager.remove_destinations(server_id, [to_http.path, to_https.path])
    check('the owned filter and destinations removed',
          paths(manager.get_all_filters(server_id)) == paths([standing]) and
          paths(manager.get_all_destinations(server_id)) == paths([kept]))
    manager.remove_subscriptions(server_id, [s.path for s in others])
    manager.remove_filter(server_id, standing.path)
    manager.remove_destinations(server_id, [kept.path])
    manager.remove_server(server_id)
    left = {c: len(conn.EnumerateInstanceNames(c)) for c in
            ('CIM_IndicationFilter', 'CIM_ListenerDestinationCIMXML', 'CIM_IndicationSubscription')}
    check('nothing left', sum(left.values()) == 0, left)
    conn.InvokeMethod('Raise', widget, [('Message', 'unsubscribed')])
    check('nothing more received', plain.messages == ['first', 'first', 'second'] and secure.messages == ['first'],
          [plain.messages, secure.messages])
finally:
    http_listener.stop()
    https_listener.stop()
sys.exit(1 if failed else 0)
