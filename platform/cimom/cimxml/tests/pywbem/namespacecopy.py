# What a client that copies a namespace's classes into a repository of its
# own (as another object manager or a MOF compiler does) makes of each
# namespace the front serves:
#   namespacecopy.py URL
# For each namespace the interop namespace names: its qualifier declarations
# (EnumerateQualifiers) and its classes (EnumerateClasses, deep, with their
# qualifiers) written as MOF and compiled by pywbem's MOF compiler into an
# empty repository, each class after those it derives from or names. Prints
# "NAMESPACE: N classes" for each, or "NAMESPACE: CLASS: what the compiler
# said" for each class it refused.
import pywbem
import pywbempeer

conn, _ = pywbempeer.connect()


def named(cls):
    """The classes a class needs before it: its superclass, the classes its references (of
    properties and of methods' parameters) and its EmbeddedInstance qualifiers name."""
    out = [cls.superclass] if cls.superclass else []
    elements = list(cls.properties.values()) + list(cls.methods.values()) + [
        p for m in cls.methods.values() for p in m.parameters.values()]
    for e in elements:
        if getattr(e, 'reference_class', None):
            out.append(e.reference_class)
        embedded = e.qualifiers.get('EmbeddedInstance')
        if embedded is not None and embedded.value:
            out.append(embedded.value)
    return out


def in_order(classes):
    """The classes, each after those it needs that the namespace has."""
    by_name = {c.classname.lower(): c for c in classes}
    order, seen = [], set()

    def visit(c):
        if c.classname.lower() in seen:
            return
        seen.add(c.classname.lower())
        for n in named(c):
            if n.lower() in by_name:
                visit(by_name[n.lower()])
        order.append(c)
    for c in classes:
        visit(c)
    return order


def copy(ns):
    repo = pywbem.MOFWBEMConnection()
    mc = pywbem.MOFCompiler(repo, search_paths=[], log_func=lambda msg: None)
    mc.compile_string('\n'.join(q.tomof() for q in conn.EnumerateQualifiers(namespace=ns)), ns)
    classes = conn.EnumerateClasses(namespace=ns, DeepInheritance=True, LocalOnly=True, IncludeQualifiers=True)
    # Rounds, so that classes naming each other go in too: the compiler
    # keeps a class whose named class it lacks yet, and takes it again once
    # that one is there; a class naming one the namespace lacks never goes.
    pending, why = in_order(classes), {}
    while pending:
        left = []
        for c in pending:
            try:
                mc.compile_string(c.tomof(), ns)
            except pywbem.Error as e:
                left.append(c)
                why[c.classname] = str(e).splitlines()[0]
        if len(left) == len(pending):
            return ['%s: %s: %s' % (ns, c.classname, why[c.classname]) for c in left]
        pending = left
    return ['%s: %d classes' % (ns, len(classes))]


for ns in sorted(pywbem.WBEMServer(conn).namespaces):
    try:
        lines = copy(ns)
    except pywbem.Error as e:
        lines = ['%s: %s' % (ns, pywbempeer.describe(e))]
    for line in lines:
        print(line)
conn.close()
