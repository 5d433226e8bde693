#ifndef TOKD_SNMP_ZODAV_H
#define TOKD_SNMP_ZODAV_H
// The daemon's SNMP class library in one include.

#include "Address.h"
#include "Asn1.h"
#include "Collection.h"
#include "EventList.h"
#include "MessageQueue.h"
#include "NotifyQueue.h"
#include "OctetStr.h"
#include "Oid.h"
#include "Pdu.h"
#include "Snmp.h"
#include "SnmpMessage.h"
#include "SnmpSmi.h"
#include "SnmpSyntax.h"
#include "Target.h"
#include "Vb.h"

#endif
