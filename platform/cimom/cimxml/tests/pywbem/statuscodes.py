# Every class given (namespace:Class...) enumerated, with its instances and
# by their names: each answer is its items or a CIM error of a status code
# CIM operations over HTTP define (1 to 17, 20 to 28), which strict clients
# insist on. One line a refusal, "namespace:Class: CIMError N: description";
# exits 1 when a code is another.
import sys

import pywbem
import pywbempeer

conn, classes = pywbempeer.connect()
others = 0
for given in classes:
    ns, cls = given.split(':')
    for enumerate in (conn.EnumerateInstances, conn.EnumerateInstanceNames):
        try:
            enumerate(cls, namespace=ns)
        except pywbem.CIMError as e:
            print('%s: %s' % (given, pywbempeer.describe(e)))
            if not (1 <= e.status_code <= 17 or 20 <= e.status_code <= 28):
                others += 1
sys.exit(1 if others else 0)
