#!/usr/bin/env python3
"""Compiles the class declarations kept in the tree (its .mof files) over the DMTF schema 2.41 with
pywbem's MOF compiler, each namespace the files its registered classes need, as the real-broker test
gives them to sfcb's compiler; then the object manager's toy module's declarations (which the broker
does not serve) with pywbem's and with sfcb's compiler (the broker built once into DIR, as the
real-broker test builds it). Exits 1 with the compiler's message where a file does not compile, or
where the tree does not declare a registered class as registered; exits 77 (skipped) where a peer is
absent.
usage: mofcompile.py --build-dir B [--sfcb-peer SFCB] [--pywbem-peer PYWBEM] [--source S] [--work DIR]
  the peers by default: $KAV_SFCB_PEER and $KAV_PYWBEM_PEER, else ../shared/peers/{sfcb,pywbem} beside
  the tree; the flattened schema is kept in DIR (the broker's cache, build/sfcb)."""
import argparse, copy, os, subprocess, sys, tempfile

import sfcb


def main():
    source = os.path.normpath(os.path.join(sfcb.HERE, '..', '..'))
    peers = os.path.join(source, '..', 'shared', 'peers')
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument('--build-dir', required=True)
    p.add_argument('--sfcb-peer', default=os.environ.get('KAV_SFCB_PEER') or os.path.join(peers, 'sfcb'))
    p.add_argument('--pywbem-peer', default=os.environ.get('KAV_PYWBEM_PEER') or os.path.join(peers, 'pywbem'))
    p.add_argument('--source', default=source)
    p.add_argument('--work', default=os.path.join(source, 'build', 'sfcb'))
    a = p.parse_args()
    for peer, probe in ((a.sfcb_peer, 'cim-schema-2.41.0.tar.gz'), (a.pywbem_peer, 'pywbem/__init__.py')):
        if not os.path.exists(os.path.join(peer, probe)):
            print('skipped: no peer at %s' % peer)
            return 77
    sys.path.insert(0, a.pywbem_peer)
    import pywbem

    os.makedirs(a.work, exist_ok=True)
    schema_file = sfcb.schema_mof(a.sfcb_peer, os.path.join(a.work, 'cim_schema_2.41.0.mof'))
    schema = sfcb.Schema(sfcb.mof_classes(open(schema_file, encoding='utf-8').read()))
    regs = sfcb.our_registrations(a.build_dir)
    decl = sfcb.Declarations(schema, sfcb.tree_mofs(a.source))
    ns_files = sfcb.namespace_files(decl, regs)
    faults = sfcb.registration_faults(decl, regs) + decl.faults
    for f in faults:
        print(f)

    # The schema is compiled once and each namespace starts from a copy of it.
    quiet = lambda *args, **kw: None
    base = pywbem.MOFWBEMConnection()
    pywbem.MOFCompiler(handle=base, log_func=quiet).compile_file(schema_file, 'base')
    failed = bool(faults)
    for ns, files in ns_files.items():
        repo = pywbem.MOFWBEMConnection()
        repo.qualifiers[ns] = copy.deepcopy(base.qualifiers['base'])
        repo.classes[ns] = copy.deepcopy(base.classes['base'])
        mofc = pywbem.MOFCompiler(handle=repo, log_func=quiet)
        for f in files:
            try:
                mofc.compile_file(f, ns)
            except pywbem.Error as e:
                print('%s in %s: %s' % (os.path.relpath(f, a.source), ns, e))
                failed = True
                break
        else:
            print('%s: %d files, %d classes of the tree' % (ns, len(files), sum(len(decl.parsed[f]) for f in files)))

    toy = os.path.join(a.source, 'platform', 'cimom', 'toy', 'toy.mof')
    repo = pywbem.MOFWBEMConnection()
    repo.qualifiers['root/toy'] = base.qualifiers['base']
    repo.classes['root/toy'] = base.classes['base']
    try:
        pywbem.MOFCompiler(handle=repo, log_func=quiet).compile_file(toy, 'root/toy')
        print('the toy: compiled by pywbem')
    except pywbem.Error as e:
        print('the toy, by pywbem: %s' % e)
        failed = True
    if sfcb.cmd_build(argparse.Namespace(peer=a.sfcb_peer, cache=a.work)) != 0:
        return 1
    with tempfile.TemporaryDirectory() as scratch:
        r = subprocess.run([os.path.join(a.work, 'prefix', 'bin', 'sfcbmof'), '-d', scratch, '-n', 'root/toy', '-o',
                            'classSchemas', schema_file, toy], capture_output=True, text=True)
    if r.returncode != 0:
        print('the toy, by sfcb: %s%s' % (r.stdout[-2000:], r.stderr[-2000:]))
        failed = True
    else:
        print('the toy: compiled by sfcb')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
