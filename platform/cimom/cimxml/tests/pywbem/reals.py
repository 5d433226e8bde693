# Every real of every instance each front serves is written as the grammar
# of real values has it (a decimal point in the mantissa; NaN, INF or -INF
# for what is no number): `python3 reals.py URL... -- namespace:Class...`
# enumerates the instances of each class given on each front (the fronts at
# once, each on a connection of its own) and reads the raw answers, since
# pywbem itself takes "0" for a real. Prints how many reals each front gave
# (and how many classes its providers refused), then a line for each real
# written otherwise and for each answer pywbem could not read.
import concurrent.futures
import re
import sys
import xml.etree.ElementTree as ElementTree

import pywbem
import pywbempeer

args = sys.argv[1:]
urls, classes = args[:args.index('--')], args[args.index('--') + 1:]
grammar = re.compile(r'[+-]?[0-9]*\.[0-9]+([eE][+-]?[0-9]+)?$')


def walk(url):
    conn = pywbempeer.connection(url)
    conn.debug = True
    reals = refused = 0
    problems = []
    for given in classes:
        ns, cls = given.split(':')
        try:
            conn.EnumerateInstances(cls, namespace=ns)
        except pywbem.CIMError:
            # (A class a server's providers refuse here: nothing to read.)
            refused += 1
            continue
        except pywbem.Error as e:
            problems.append('%s %s: %s' % (url, given, pywbempeer.describe(e)))
            continue
        for prop in ElementTree.fromstring(conn.last_raw_reply).iter():
            if prop.tag not in ('PROPERTY', 'PROPERTY.ARRAY') or prop.get('TYPE') not in ('real32', 'real64'):
                continue
            for value in prop.iter('VALUE'):
                reals += 1
                text = value.text or ''
                if not grammar.match(text) and text not in ('NaN', 'INF', '-INF'):
                    problems.append('%s %s.%s: %r' % (url, given, prop.get('NAME'), text))
    conn.close()
    return '%s: %d reals (%d classes refused)' % (url, reals, refused), problems


problems = []
with concurrent.futures.ThreadPoolExecutor(len(urls)) as pool:
    for said, found in pool.map(walk, urls):
        print(said)
        problems += found
for p in sorted(set(problems)):
    print(p)
raise SystemExit(1 if problems else 0)
