# Every path the front returns is found again: the instance names of each
# class given ("namespace:Class" arguments, classes served as instances),
# each name's instance, each reference value in the instances and each
# associated and referencing name, sent back with GetInstance (a path of a
# class not given is not asked for: no module serves its instances here).
# The keys of the associations that reference an instance come back as
# references. Prints what it went through, then a line for each answer that was not
# served as it should be. Classes are gone through four at a time, each
# worker on a connection of its own.
import concurrent.futures
import threading

import pywbem
import pywbempeer

first, classes = pywbempeer.connect()
first.close()
served = {c.lower() for c in classes}
local = threading.local()
lock = threading.Lock()
problems = []
found = {}  # path text -> whether it was found
counts = {'names': 0, 'refs': 0, 'ends': 0}


def conn():
    if not hasattr(local, 'conn'):
        local.conn = pywbempeer.connect()[0]
    return local.conn


def problem(text):
    with lock:
        problems.append(text)


def get(path, why):
    if ('%s:%s' % (path.namespace, path.classname)).lower() not in served:
        return None
    key = str(path).lower()
    with lock:
        if key in found:
            return None
        found[key] = True
    try:
        return conn().GetInstance(path)
    except pywbem.Error as e:
        problem('%s: GetInstance(%s): %s' % (why, path, pywbempeer.describe(e)))
    return None


def references(inst):
    for p in inst.properties.values():
        if p.type != 'reference' or p.value is None:
            continue
        for v in p.value if p.is_array else [p.value]:
            if v is not None:
                yield p.name, v


def count(what, n=1):
    with lock:
        counts[what] += n


def follow(given):
    ns, cls = given.split(':')
    try:
        paths = conn().EnumerateInstanceNames(cls, namespace=ns)
    except pywbem.Error as e:
        problem('%s: EnumerateInstanceNames: %s' % (given, pywbempeer.describe(e)))
        return
    count('names', len(paths))
    for path in paths:
        inst = get(path, given)
        if inst is None:
            continue
        for prop, ref in references(inst):
            count('refs')
            get(ref, '%s %s' % (path, prop))
        for op in ('AssociatorNames', 'ReferenceNames'):
            try:
                linked = getattr(conn(), op)(path)
            except pywbem.Error as e:
                problem('%s: %s: %s' % (path, op, pywbempeer.describe(e)))
                continue
            count('ends', len(linked))
            for end in linked:
                get(end, '%s %s' % (path, op))
                # An association's ends are references, made as such.
                if op == 'ReferenceNames':
                    for k, v in end.keybindings.items():
                        if isinstance(v, str) and ':' in v and '=' in v:
                            problem('%s: the key %s came back as a string' % (end, k))


with concurrent.futures.ThreadPoolExecutor(4) as pool:
    for f in [pool.submit(follow, c) for c in classes]:
        f.result()
print('%d classes, %d names, %d reference values, %d associated or referencing names' %
      (len(classes), counts['names'], counts['refs'], counts['ends']))
for p in sorted(problems):
    print(p)
raise SystemExit(1 if problems else 0)
