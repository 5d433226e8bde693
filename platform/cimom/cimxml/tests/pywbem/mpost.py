# Every kind of operation sent as an M-POST, its CIM headers under the
# prefix its mandatory extension declaration gives them (the HTTP Extension
# Framework), is answered as the same call sent as a POST, with "Ext" and
# the answer's CIM headers under that prefix; and the M-POSTs and POSTs
# the front must refuse are. Args: URL... (each front). One line a check
# (pywbempeer.check); exits 1 when one failed.
import os
import sys

from pywbem import CIMClassName, CIMInstance, CIMInstanceName, Char16
import pywbempeer

MAPPING = 'http://www.dmtf.org/cim/mapping/http/v1.0'
CIM_HEADERS = ('CIMOperation', 'CIMMethod', 'CIMObject', 'CIMBatch', 'CIMProtocolVersion')


def extended(conn, answers, ns='73'):
    """conn's requests sent as M-POSTs under the prefix ns; the headers of each answer looked at
    (what is wrong with them kept in answers), then read by their plain names, as a client of the
    framework reads them."""
    session = conn.session

    def post(target, data=None, headers=None, **kw):
        sent = {(ns + '-' + k if k in CIM_HEADERS else k): v for k, v in headers.items()}
        sent['Man'] = MAPPING + ';ns=' + ns
        resp = session.request('M-POST', target, data=data, headers=sent, **kw)
        h = resp.headers
        wrong = []
        if 'Ext' not in h or h['Ext'].strip():
            wrong.append('Ext %r' % h.get('Ext'))
        if h.get(ns + '-CIMOperation') != 'MethodResponse' or 'CIMOperation' in h:
            wrong.append('CIMOperation %r, %r' % (h.get(ns + '-CIMOperation'), h.get('CIMOperation')))
        if h.get('Man', '').replace(' ', '') != MAPPING + ';ns=' + ns:
            wrong.append('Man %r' % h.get('Man'))
        if 'Trailer' in h and any(not f.strip().startswith(ns + '-') for f in h['Trailer'].split(',')):
            wrong.append('Trailer %r' % h['Trailer'])
        if wrong:
            answers.append('%s: %s' % (headers.get('CIMMethod'), '; '.join(wrong)))
        for k in list(h):
            if k.startswith(ns + '-'):
                h[k[len(ns) + 1:]] = h[k]
        return resp

    session.post = post
    return conn


def results(call):
    """What a call answers, or the CIM error it fails with."""
    try:
        return call()
    except Exception as e:  # (compared with the POST's)
        return pywbempeer.describe(e)


fan_class = CIMClassName('KAV_Fan', namespace='root/qnz')
widget = CIMInstanceName('Toy_Widget', {'CreationClassName': 'Toy_Widget', 'Id': '1'}, namespace='root/toy')
missing = CIMInstanceName('KAV_Fan', {'CreationClassName': 'KAV_Fan', 'DeviceID': 'none'}, namespace='root/qnz')


def created_and_deleted(c):
    inst = CIMInstance('CIM_IndicationFilter', properties={
        'CreationClassName': 'CIM_IndicationFilter', 'Name': 'by M-POST',
        'SystemCreationClassName': 'CIM_ComputerSystem', 'SystemName': 'localhost',
        'Query': 'SELECT * FROM CIM_AlertIndication', 'QueryLanguage': 'WQL', 'SourceNamespace': 'root/qnz'})
    path = c.CreateInstance(inst, namespace='root/interop')
    got = c.GetInstance(path)
    got['Query'] = 'SELECT * FROM CIM_InstModification'
    c.ModifyInstance(got, PropertyList=['Query'])
    query = c.GetInstance(path)['Query']
    c.DeleteInstance(path)
    return path, query


def operations(fan):
    return [
        ('EnumerateInstances', lambda c: c.EnumerateInstances('KAV_Fan')),
        ('EnumerateInstanceNames', lambda c: c.EnumerateInstanceNames('KAV_Fan')),
        ('GetInstance', lambda c: c.GetInstance(fan)),
        ('Associators', lambda c: c.Associators(fan)),
        ('AssociatorNames', lambda c: c.AssociatorNames(fan)),
        ('References', lambda c: c.References(fan)),
        ('ReferenceNames', lambda c: c.ReferenceNames(fan)),
        ('AssociatorNames of a class', lambda c: c.AssociatorNames(fan_class)),
        ('CreateInstance, ModifyInstance and DeleteInstance', created_and_deleted),
        ('GetClass', lambda c: c.GetClass('KAV_Fan')),
        ('EnumerateClasses', lambda c: c.EnumerateClasses(ClassName='CIM_ManagedElement', DeepInheritance=False)),
        ('EnumerateClassNames', lambda c: c.EnumerateClassNames()),
        ('GetQualifier', lambda c: c.GetQualifier('Key')),
        ('EnumerateQualifiers', lambda c: c.EnumerateQualifiers()),
        ('a method', lambda c: c.InvokeMethod('Echo', widget, [('C', Char16('A'))])),
        ('a CIM error', lambda c: c.GetInstance(missing)),
    ]


BODY = ('<?xml version="1.0" encoding="utf-8"?><CIM CIMVERSION="2.0" DTDVERSION="2.0">'
        '<MESSAGE ID="1001" PROTOCOLVERSION="1.0"><SIMPLEREQ><IMETHODCALL NAME="EnumerateInstanceNames">'
        '<LOCALNAMESPACEPATH><NAMESPACE NAME="root"/><NAMESPACE NAME="qnz"/></LOCALNAMESPACEPATH>'
        '<IPARAMVALUE NAME="ClassName"><CLASSNAME NAME="KAV_Fan"/></IPARAMVALUE></IMETHODCALL></SIMPLEREQ>'
        '</MESSAGE></CIM>')
OURS = MAPPING + ';ns=73'
CALL = {'CIMOperation': 'MethodCall', 'CIMMethod': 'EnumerateInstanceNames', 'CIMObject': 'root/qnz'}


def under(prefix, headers, **more):
    out = {prefix + k: v for k, v in headers.items()}
    out.update(more)
    return out


PREFIXED = under('73-', CALL)
# (what, method, headers, status, a header the answer has and its value)
REQUESTS = [
    ('declared quoted, with blanks', 'M-POST', dict(PREFIXED, Man='"%s" ; ns=73' % MAPPING), 200, None),
    ('declared with an extension of the declaration', 'M-POST', dict(PREFIXED, Man=OURS + ';x="a,b"'), 200, None),
    ('declared hop by hop', 'M-POST', dict(PREFIXED, **{'C-Man': OURS}), 200, None),
    ('percent-encoded object', 'M-POST', dict(PREFIXED, Man=OURS, **{'73-CIMObject': 'root%2Fqnz'}), 200, None),
    ('another extension', 'M-POST', dict(PREFIXED, Man='http://example.org/other;ns=73'), 510, None),
    ('another extension beside', 'M-POST', dict(PREFIXED, Man=OURS + ', "http://example.org/other";ns=74'), 510,
     None),
    ('no declaration', 'M-POST', PREFIXED, 510, None),
    ('no prefix declared', 'M-POST', dict(PREFIXED, Man=MAPPING), 510, None),
    ('a one-digit prefix', 'M-POST', under('7-', CALL, Man=MAPPING + ';ns=7'), 510, None),
    ('two prefixes', 'M-POST', dict(PREFIXED, Man=OURS + ',' + MAPPING + ';ns=74'), 510, None),
    ('an unended quote', 'M-POST', dict(PREFIXED, Man='"' + OURS), 510, None),
    ('the CIM headers without the prefix', 'M-POST', dict(CALL, Man=OURS), 400,
     ('73-CIMError', 'unsupported-operation')),
    ('the CIM headers under another prefix', 'M-POST', under('74-', CALL, Man=OURS), 400,
     ('73-CIMError', 'unsupported-operation')),
    ('another method in the prefixed header', 'M-POST', dict(PREFIXED, Man=OURS, **{'73-CIMMethod': 'GetClass'}),
     400, ('73-CIMError', 'header-mismatch')),
    ('another namespace as the prefixed object', 'M-POST',
     dict(PREFIXED, Man=OURS, **{'73-CIMObject': 'root/interop'}), 400, ('73-CIMError', 'header-mismatch')),
    ('a prefixed batch', 'M-POST', dict(PREFIXED, Man=OURS, **{'73-CIMBatch': 'CIMBatch'}), 501,
     ('73-CIMError', 'multiple-requests-unsupported')),
    ('another prefixed protocol version', 'M-POST', dict(PREFIXED, Man=OURS, **{'73-CIMProtocolVersion': '2.0'}),
     501, ('73-CIMError', 'unsupported-protocol-version')),
    ('a POST', 'POST', dict(CALL, CIMProtocolVersion='1.0'), 200, None),
    ('a POST of another namespace as the object', 'POST', dict(CALL, CIMObject='root/interop'), 400,
     ('CIMError', 'header-mismatch')),
    ('a POST of a batch', 'POST', dict(CALL, CIMBatch='CIMBatch'), 501, ('CIMError', 'multiple-requests-unsupported')),
    ('a GET', 'GET', {}, 405, ('Allow', 'POST, M-POST')),
]


def raw(conn, url, method, headers):
    h = {'Content-type': 'application/xml; charset="utf-8"'}
    h.update(headers)
    return conn.session.request(method, url + '/cimom', data=BODY.encode() if method != 'GET' else None,
                                headers=h, auth=tuple(conn.creds), timeout=60)


def main():
    urls = sys.argv[1:]
    for url in urls:
        plain = pywbempeer.connection(url)
        answers = []
        mpost = extended(pywbempeer.connection(url), answers)
        fan = plain.EnumerateInstanceNames('KAV_Fan')[0]
        for what, call in operations(fan):
            want, got = results(lambda: call(plain)), results(lambda: call(mpost))
            pywbempeer.check('%s %s as an M-POST' % (url, what), got == want and not (isinstance(want, list) and not want),
                             'POST: %r; M-POST: %r' % (want, got))
        pywbempeer.check('%s every answer to an M-POST extended' % url, not answers, '; '.join(answers))
        for what, method, headers, status, header in REQUESTS:
            r = raw(plain, url, method, headers)
            ok = r.status_code == status and (status != 200 or 'KAV_Fan' in r.text)
            if header:
                ok = ok and r.headers.get(header[0]) == header[1]
            if method == 'M-POST' and status != 510:
                ok = ok and 'Ext' in r.headers and r.headers.get('73-CIMOperation') == 'MethodResponse'
            pywbempeer.check('%s %s' % (url, what), ok, '%d %s' % (r.status_code, dict(r.headers)))
    sys.exit(1 if pywbempeer.failed else 0)


main()
