# What a management script learns first of a server, through pywbem's WBEMServer:
#   wbemserver.py URL [URL...] -- NAMESPACE...
# For each front (every URL, HTTP or HTTPS), a line "URL CHECK: ok" or "URL CHECK: what was
# wrong" for each check: the interop namespace, the namespaces (those given), the brand and
# version, the object manager and the computer system it is hosted on (another namespace), the
# registered profiles, those selected by organization and name, the central instances of the
# Base Server profile, and the value mapping of a profile's organization.
import sys
import warnings

import pywbem
import pywbempeer

if '--' not in sys.argv:
    sys.exit('usage: wbemserver.py URL [URL...] -- NAMESPACE...')
cut = sys.argv.index('--')
urls, expected = sys.argv[1:cut], sorted(sys.argv[cut + 1:])


class Wrong(Exception):
    pass


def check(url, name, run):
    try:
        with warnings.catch_warnings():
            # A server issue pywbem tolerates is one here.
            warnings.simplefilter('error', pywbem.ToleratedServerIssueWarning)
            said = run()
        print('%s %s: %s' % (url, name, 'ok' if said is None else said))
    except Wrong as e:
        print('%s %s: %s' % (url, name, e))
    except (pywbem.Error, pywbem.ToleratedServerIssueWarning, ValueError, KeyError, TypeError) as e:
        print('%s %s: %s' % (url, name, pywbempeer.describe(e)))


def same(what, got, want):
    if got != want:
        raise Wrong('%s %r, not %r' % (what, got, want))


for url in urls:
    conn = pywbempeer.connection(url)
    server = pywbem.WBEMServer(conn)

    check(url, 'interop_ns', lambda: same('interop namespace', server.interop_ns, 'interop'))
    check(url, 'namespaces', lambda: same('namespaces', sorted(server.namespaces), expected))
    check(url, 'brand', lambda: same('brand', server.brand, 'kavcimom'))
    check(url, 'version', lambda: same('version', server.version, '1.0'))

    def cimom():
        om = server.cimom_inst
        same('object manager class', om.path.classname, 'KAVCIM_ObjectManager')
        same('object manager namespace', om.path.namespace, 'interop')
        again = conn.GetInstance(om.path)
        same('object manager found again', again.path, om.path)
        same('its class\'s superclass', conn.GetClass(om.path.classname, namespace='interop').superclass,
             'CIM_ObjectManager')
        systems = conn.AssociatorNames(om.path, AssocClass='CIM_HostedService', ResultRole='Antecedent')
        same('systems hosting it', [(p.namespace, p.classname) for p in systems], [('root/qnz', 'KAV_ComputerSystem')])
        system = conn.GetInstance(systems[0])
        same('its system name', om['SystemName'], system['Name'])
        ties = conn.References(om.path, ResultClass='CIM_HostedService')
        same('its ties to a system', len(ties), 1)
        same('the tie found again', conn.GetInstance(ties[0].path)['Antecedent'], ties[0]['Antecedent'])
    check(url, 'cimom_inst', cimom)

    def profiles():
        names = conn.EnumerateInstanceNames('KAV_RegisteredProfile', namespace='interop')
        if not names:
            raise Wrong('no registered profile')
        same('profiles', sorted(p.path.to_wbem_uri() for p in server.profiles),
             sorted(p.to_wbem_uri() for p in names))
    check(url, 'profiles', profiles)

    def selected():
        base = server.get_selected_profiles('DMTF', 'Base Server')
        same('Base Server profiles', len(base), 1)
        for p in server.get_selected_profiles(registered_org='DMTF'):
            same('organization of %s' % p['RegisteredName'], p['RegisteredOrganization'], 2)
    check(url, 'get_selected_profiles', selected)

    def central():
        base = [p for p in server.profiles if p['RegisteredName'] == 'Base Server' and p['RegisteredOrganization'] == 2]
        same('Base Server profiles', len(base), 1)
        central = server.get_central_instances(base[0].path)
        same('central instances', [(p.namespace, p.classname) for p in central], [('root/qnz', 'KAV_ComputerSystem')])
        conn.GetInstance(central[0])
    check(url, 'get_central_instances', central)

    def mapping():
        vm = pywbem.ValueMapping.for_property(server, server.interop_ns, 'CIM_RegisteredProfile',
                                              'RegisteredOrganization')
        same('organization 2', vm.tovalues(2), 'DMTF')
        same('organization SNIA', vm.tobinary('SNIA'), 11)
    check(url, 'ValueMapping', mapping)
