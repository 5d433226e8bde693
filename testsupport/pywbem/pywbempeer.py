"""What the pywbem scripts of the tests share (see testsupport/PywbemPeer.h).

A script is run as `python3 SCRIPT URL ARGS...`; connect() answers a
WBEMConnection to the front at URL, logged in as the test program's user
(from the file $KAV_PYWBEM_LOGIN names: the user, then the password), and
the script's other arguments.
"""
import os
import sys

import pywbem


def connect(namespace='root/qnz', timeout=60):
    if len(sys.argv) < 2:
        sys.exit('usage: %s URL [ARGS...]' % sys.argv[0])
    return connection(sys.argv[1], namespace, timeout), sys.argv[2:]


def connection(url, namespace='root/qnz', timeout=60):
    """A WBEMConnection to the front at url, logged in as connect() is; over HTTPS the front's
    certificate is checked against the test's ($KAV_PYWBEM_CA)."""
    with open(os.environ['KAV_PYWBEM_LOGIN']) as f:
        user, password = f.read().splitlines()[:2]
    ca = os.environ.get('KAV_PYWBEM_CA') if url.startswith('https:') else None
    if ca:
        # requests takes a CA bundle named in the environment over the one its session is given.
        os.environ['REQUESTS_CA_BUNDLE'] = ca
    return pywbem.WBEMConnection(url, (user, password), default_namespace=namespace, timeout=timeout, ca_certs=ca)


# The checks of a script that failed, by what they checked.
failed = []


def check(what, ok, detail=''):
    """Prints a line for one check of a script: "WHAT: ok", or "WHAT: WRONG (DETAIL)"; a check
    that fails is kept in failed."""
    print('%s: %s%s' % (what, 'ok' if ok else 'WRONG', ' (%s)' % detail if detail and not ok else ''))
    if not ok:
        failed.append(what)


def describe(e):
    """A pywbem error as one line: "CIMError N: description", or its kind and text."""
    if isinstance(e, pywbem.CIMError):
        return 'CIMError %d: %s' % (e.status_code, e.status_description)
    return '%s: %s' % (type(e).__name__, e)


class Unexpected(Exception):
    """What a script's own check found (outcome() says "unexpected: " and its text)."""


def outcome(call):
    """What a call came to, as one word: "ok", "CIMError N" (its status code), or the name of the
    pywbem error it raised (CIMXMLParseError, HTTPError ...)."""
    try:
        call()
        return 'ok'
    except Unexpected as e:
        return 'unexpected: %s' % e
    except pywbem.CIMError as e:
        return 'CIMError %d' % e.status_code
    except pywbem.Error as e:
        return type(e).__name__
