#ifndef TOKD_SNMP_SMI_H
#define TOKD_SNMP_SMI_H
// The library's plain value form, shared by the value classes and the
// encoder. The words are machine words; the SNMP types they carry keep
// their protocol ranges (32-bit integers, 32-bit halves of a Counter64).

typedef long SmiINT;
typedef unsigned long SmiUINT32;
typedef unsigned char SmiBYTE;

struct SmiCNTR64 {
    SmiUINT32 hipart;
    SmiUINT32 lopart;
};

struct SmiOCTETS {
    SmiUINT32 len;
    SmiBYTE* ptr;
};

struct SmiOID {
    SmiUINT32 len;
    SmiUINT32* ptr;
};

struct SmiVALUE {
    SmiUINT32 syntax;
    union {
        SmiINT sNumber;
        SmiUINT32 uNumber;
        SmiCNTR64 hNumber;
        SmiOCTETS string;
        SmiOID oid;
        SmiBYTE empty;
    } value;
};

// Syntax codes: each equals the BER identifier octet of its type.
enum {
    sNMP_SYNTAX_INT = 0x02,
    sNMP_SYNTAX_BITS = 0x03,
    sNMP_SYNTAX_OCTETS = 0x04,
    sNMP_SYNTAX_NULL = 0x05,
    sNMP_SYNTAX_OID = 0x06,
    sNMP_SYNTAX_SEQUENCE = 0x30,
    sNMP_SYNTAX_IPADDR = 0x40,
    sNMP_SYNTAX_CNTR32 = 0x41,
    sNMP_SYNTAX_GAUGE32 = 0x42,
    sNMP_SYNTAX_TIMETICKS = 0x43,
    sNMP_SYNTAX_OPAQUE = 0x44,
    sNMP_SYNTAX_NSAP = 0x45,
    sNMP_SYNTAX_CNTR64 = 0x46,
    sNMP_SYNTAX_UINT32 = 0x47,
    sNMP_SYNTAX_NOSUCHOBJECT = 0x80,
    sNMP_SYNTAX_NOSUCHINSTANCE = 0x81,
    sNMP_SYNTAX_ENDOFMIBVIEW = 0x82
};

// PDU tags.
enum {
    sNMP_PDU_GET = 0xA0,
    sNMP_PDU_GETNEXT = 0xA1,
    sNMP_PDU_RESPONSE = 0xA2,
    sNMP_PDU_SET = 0xA3,
    sNMP_PDU_V1TRAP = 0xA4,
    sNMP_PDU_GETBULK = 0xA5,
    sNMP_PDU_INFORM = 0xA6,
    sNMP_PDU_TRAP = 0xA7
};

// The message version written into every message.
enum snmp_version { version1 = 0, version2c = 1 };

// Result codes of the library (texts in Snmp::error_msg). Positive codes
// are SNMP error statuses; the message layer also returns 8 (message too
// long to hold) and 9 (the encoder failed).
enum {
    ZV_SUCCESS = 0,
    ZV_FAILED = -1,
    ZV_RESOURCE_UNAVAILABLE = -2,
    ZV_INTERNAL_ERROR = -3,
    ZV_UNSUPPORTED = -4,
    ZV_TIMEOUT = -5,
    ZV_RESPONSE = -6,
    ZV_NOTIFICATION = -7,
    ZV_SESSION_CLOSING = -8,
    ZV_CLASS_INVALID = -10,
    ZV_INVALID_PDU = -11,
    ZV_INVALID_TARGET = -12,
    ZV_INVALID_CALLBACK = -13,
    ZV_INVALID_REQID = -14,
    ZV_INVALID_NOTIFYID = -15,
    ZV_OP_NOT_SUPPORTED = -16,
    ZV_INVALID_OID = -17,
    ZV_INVALID_ADDRESS = -18,
    ZV_AGENT_ERROR = -19,
    ZV_TRANSPORT_UNSUPPORTED = -20,
    ZV_TRANSPORT_IN_USE = -21,
    ZV_TRANSPORT_FAILED = -22,
    ZV_BLOCKED_SHUTDOWN = -23,
    ZV_MSG_TOO_LONG = 8,
    ZV_MSG_BUILD_FAILED = 9
};

#endif
