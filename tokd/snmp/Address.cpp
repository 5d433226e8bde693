#include "Address.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <string>
#include <sys/socket.h>

namespace {

// Takes the bytes of the address a GenAddress holds when it is of one of the
// two accepted types (a form and its variant with or without the port):
// as many as both the held address and this one have.
bool takeHeld(const GenAddress& from, addr_type type, addr_type alsoType, unsigned char* to, size_t len)
{
    const Address* held = from.held();
    if (!held || !held->valid() || (held->get_type() != type && held->get_type() != alsoType))
        return false;
    size_t heldLen = held->smi().value.string.len;
    memcpy(to, held->smi().value.string.ptr, heldLen < len ? heldLen : len);
    return true;
}

// Takes the bytes of a valid value that is an octet string (or, with
// ipAlso, an IP address) of exactly len bytes.
bool takeOctets(SnmpSyntax& value, unsigned char* to, size_t len, bool ipAlso = false)
{
    SmiUINT32 syntax = value.get_syntax();
    const SmiOCTETS& s = value.smi().value.string;
    bool syntaxOk = syntax == sNMP_SYNTAX_OCTETS || (ipAlso && syntax == sNMP_SYNTAX_IPADDR);
    if (!value.valid() || !syntaxOk || s.len != len)
        return false;
    memcpy(to, s.ptr, len);
    return true;
}

// Leading blanks go, and the text ends at the first blank after them.
std::string trimmed(const char* text)
{
    while (*text == ' ')
        ++text;
    const char* end = strchr(text, ' ');
    return end ? std::string(text, static_cast<size_t>(end - text)) : std::string(text);
}

bool parse_dotted_ipstring(const char* text, unsigned char* bytes)
{
    if (text == nullptr || strlen(text) > 30)
        return false;
    std::string s = trimmed(text);
    if (s.empty() || s.size() > 15)
        return false;
    int dots = 0;
    for (char c : s)
        dots += c == '.';
    if (dots != 3)
        return false;
    unsigned char out[4];
    int pieces = 0;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '.') {
            ++i;
            continue;
        }
        size_t j = s.find('.', i);
        if (j == std::string::npos)
            j = s.size();
        std::string piece = s.substr(i, j - i);
        i = j;
        if (piece.size() > 3 || pieces >= 4)
            return false;
        for (char c : piece) {
            if (c < '0' || c > '9')
                return false;
        }
        int value = atoi(piece.c_str());
        if (value > 255 || (value == 0 && piece != "0"))
            return false;
        out[pieces++] = static_cast<unsigned char>(value);
    }
    if (pieces != 4)
        return false;
    memcpy(bytes, out, 4);
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool hexBytes(const std::string& text, unsigned char* out)
{
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = hexValue(text[i]);
        int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out[i / 2] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return text.size() % 2 == 0;
}

// Texts are cut to the buffers they are kept in.
void copyText(char* out, const std::string& text)
{
    size_t n = text.size() < OUTBUFF - 1 ? text.size() : OUTBUFF - 1;
    memcpy(out, text.data(), n);
    out[n] = 0;
}

} // namespace

// ---- Address -------------------------------------------------------------------

Address::Address() : valid_flag(0)
{
    memset(address_buffer, 0, sizeof(address_buffer));
    smival.syntax = sNMP_SYNTAX_NULL;
    smival.value.string.ptr = address_buffer;
    smival.value.string.len = 0;
}

Address::Address(const Address& other) : SnmpSyntax(), valid_flag(other.valid_flag)
{
    memcpy(address_buffer, other.address_buffer, sizeof(address_buffer));
    smival.syntax = other.smival.syntax;
    smival.value.string.ptr = address_buffer;
    smival.value.string.len = other.smival.value.string.len;
}

unsigned char& Address::operator[](int position)
{
    if (position < 0 || position >= ADDRBUF)
        return address_buffer[0];
    return address_buffer[position];
}

bool operator==(const Address& a, const Address& b) { return strcmp(a, b) == 0; }
bool operator!=(const Address& a, const Address& b) { return strcmp(a, b) != 0; }
bool operator<(const Address& a, const Address& b) { return strcmp(a, b) < 0; }
bool operator<=(const Address& a, const Address& b) { return a < b || a == b; }
bool operator>(const Address& a, const Address& b) { return strcmp(a, b) > 0; }
bool operator>=(const Address& a, const Address& b) { return a > b || a == b; }
bool operator==(const Address& a, const char* b) { return b == nullptr ? !a.valid() : strcmp(a, b) == 0; }
bool operator!=(const Address& a, const char* b) { return b == nullptr ? a.valid() != 0 : strcmp(a, b) != 0; }
bool operator<(const Address& a, const char* b) { return b == nullptr ? false : strcmp(a, b) < 0; }
bool operator<=(const Address& a, const char* b) { return b == nullptr ? !a.valid() : strcmp(a, b) <= 0; }
bool operator>(const Address& a, const char* b) { return b == nullptr ? a.valid() != 0 : strcmp(a, b) > 0; }
bool operator>=(const Address& a, const char* b) { return b == nullptr ? true : strcmp(a, b) >= 0; }

// ---- IpAddress -----------------------------------------------------------------

IpAddress::IpAddress() : iv_friendly_name_status(0)
{
    smival.syntax = sNMP_SYNTAX_IPADDR;
    smival.value.string.len = 4;
    output_buffer[0] = 0;
    iv_friendly_name[0] = 0;
}

IpAddress::IpAddress(const char* text) : IpAddress()
{
    valid_flag = parse_address(text);
    format_output();
}

IpAddress::IpAddress(const IpAddress& other) : Address(other), iv_friendly_name_status(0)
{
    smival.syntax = sNMP_SYNTAX_IPADDR;
    smival.value.string.len = 4;
    copyText(iv_friendly_name, other.iv_friendly_name);
    format_output();
}

IpAddress::IpAddress(const GenAddress& address) : IpAddress()
{
    if (takeHeld(address, type_ip, type_udp, address_buffer, 4))
        valid_flag = 1;
    format_output();
}

IpAddress& IpAddress::operator=(const IpAddress& other)
{
    if (this == &other)
        return *this;
    memcpy(address_buffer, other.address_buffer, 4);
    valid_flag = other.valid_flag;
    copyText(iv_friendly_name, other.iv_friendly_name);
    iv_friendly_name_status = 0;
    format_output();
    return *this;
}

SnmpSyntax& IpAddress::operator=(SnmpSyntax& value)
{
    if (this == &value)
        return *this;
    iv_friendly_name[0] = 0;
    valid_flag = takeOctets(value, address_buffer, 4, true);
    format_output();
    return *this;
}

void IpAddress::setBytes(const unsigned char* bytes) { memcpy(address_buffer, bytes, 4); }

int IpAddress::parse_address(const char* text)
{
    iv_friendly_name[0] = 0;
    iv_friendly_name_status = 0;
    unsigned char bytes[4];
    if (parse_dotted_ipstring(text, bytes)) {
        setBytes(bytes);
        return 1;
    }
    if (text == nullptr || *text == 0)
        return 0;
    addrinfo hints;
    memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    int rc = getaddrinfo(text, nullptr, &hints, &found);
    if (rc != 0 || found == nullptr) {
        iv_friendly_name_status = rc;
        return 0;
    }
    bool ok = false;
    if (found->ai_family == AF_INET && found->ai_addrlen >= sizeof(sockaddr_in)) {
        const sockaddr_in* sin = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
        char dotted[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &sin->sin_addr, dotted, sizeof(dotted)) && parse_dotted_ipstring(dotted, bytes)) {
            setBytes(bytes);
            copyText(iv_friendly_name, text);
            ok = true;
        }
    }
    freeaddrinfo(found);
    return ok ? 1 : 0;
}

void IpAddress::format_output()
{
    if (valid_flag)
        snprintf(output_buffer, sizeof(output_buffer), "%d.%d.%d.%d", address_buffer[0], address_buffer[1],
                 address_buffer[2], address_buffer[3]);
    else
        output_buffer[0] = 0;
}

const char* IpAddress::friendly_name(int& status)
{
    if (!valid_flag) {
        status = iv_friendly_name_status;
        return "";
    }
    if (iv_friendly_name[0] == 0) {
        in_addr_t a = inet_addr(output_buffer);
        if (a != INADDR_NONE) {
            sockaddr_in sin;
            memset(&sin, 0, sizeof(sin));
            sin.sin_family = AF_INET;
            sin.sin_addr.s_addr = a;
            char host[NI_MAXHOST];
            int rc = getnameinfo(reinterpret_cast<sockaddr*>(&sin), sizeof(sin), host, sizeof(host), nullptr, 0,
                                 NI_NAMEREQD);
            if (rc == 0)
                copyText(iv_friendly_name, host);
            else
                iv_friendly_name_status = rc;
        }
    }
    status = iv_friendly_name_status;
    return iv_friendly_name;
}

void IpAddress::mask(const IpAddress& other)
{
    if (!valid_flag || !other.valid_flag)
        return;
    for (int i = 0; i < 4; ++i)
        address_buffer[i] &= other.address_buffer[i];
    format_output();
}

// ---- UdpAddress ----------------------------------------------------------------

UdpAddress::UdpAddress()
{
    smival.syntax = sNMP_SYNTAX_OCTETS;
    smival.value.string.len = 6;
    output_buffer[0] = 0;
}

UdpAddress::UdpAddress(const char* text) : UdpAddress()
{
    valid_flag = parse_address(text);
    format_output();
}

UdpAddress::UdpAddress(const UdpAddress& other) : IpAddress(other)
{
    smival.syntax = sNMP_SYNTAX_OCTETS;
    smival.value.string.len = 6;
    format_output();
}

UdpAddress::UdpAddress(const IpAddress& address) : IpAddress(address)
{
    smival.syntax = sNMP_SYNTAX_OCTETS;
    smival.value.string.len = 6;
    address_buffer[4] = 0;
    address_buffer[5] = 0;
    format_output();
}

UdpAddress::UdpAddress(const GenAddress& address) : UdpAddress()
{
    if (takeHeld(address, type_udp, type_ip, address_buffer, 6))
        valid_flag = 1;
    format_output();
}

UdpAddress& UdpAddress::operator=(const UdpAddress& other)
{
    if (this == &other)
        return *this;
    IpAddress::operator=(other);
    address_buffer[4] = other.address_buffer[4];
    address_buffer[5] = other.address_buffer[5];
    format_output();
    return *this;
}

SnmpSyntax& UdpAddress::operator=(SnmpSyntax& value)
{
    if (this == &value)
        return *this;
    iv_friendly_name[0] = 0;
    valid_flag = takeOctets(value, address_buffer, 6);
    if (!valid_flag && value.valid() && value.get_syntax() == sNMP_SYNTAX_IPADDR) {
        IpAddress ip(value.get_printable());
        if (ip.valid()) {
            memcpy(address_buffer, ip.smi().value.string.ptr, 4);
            address_buffer[4] = 0;
            address_buffer[5] = 0;
            valid_flag = 1;
        }
    }
    format_output();
    return *this;
}

int UdpAddress::parse_address(const char* text)
{
    if (text == nullptr || strlen(text) >= OUTBUFF)
        return 0;
    std::string host(text);
    unsigned short port = 0;
    size_t sep = host.find(':');
    if (sep == std::string::npos)
        sep = host.find('/');
    if (sep != std::string::npos) {
        port = static_cast<unsigned short>(strtol(host.c_str() + sep + 1, nullptr, 10));
        host.resize(sep);
    }
    address_buffer[4] = static_cast<unsigned char>(port >> 8);
    address_buffer[5] = static_cast<unsigned char>(port & 0xFF);
    return IpAddress::parse_address(host.c_str());
}

void UdpAddress::format_output()
{
    IpAddress::format_output();
    if (valid_flag)
        copyText(output_buffer, std::string(IpAddress::output_buffer) + "/" + std::to_string(get_port()));
    else
        output_buffer[0] = 0;
}

void UdpAddress::set_port(unsigned short port)
{
    address_buffer[4] = static_cast<unsigned char>(port >> 8);
    address_buffer[5] = static_cast<unsigned char>(port & 0xFF);
    format_output();
}

unsigned short UdpAddress::get_port() const
{
    if (!valid_flag)
        return 0;
    return static_cast<unsigned short>((address_buffer[4] << 8) | address_buffer[5]);
}

// ---- MacAddress ----------------------------------------------------------------

MacAddress::MacAddress()
{
    smival.syntax = sNMP_SYNTAX_OCTETS;
    smival.value.string.len = 6;
    output_buffer[0] = 0;
}

MacAddress::MacAddress(const char* text) : MacAddress()
{
    valid_flag = parse_address(text);
    format_output();
}

MacAddress::MacAddress(const MacAddress& other) : Address(other) { format_output(); }

MacAddress::MacAddress(const GenAddress& address) : MacAddress()
{
    if (takeHeld(address, type_mac, type_mac, address_buffer, 6))
        valid_flag = 1;
    format_output();
}

MacAddress& MacAddress::operator=(const MacAddress& other)
{
    if (this == &other)
        return *this;
    memcpy(address_buffer, other.address_buffer, 6);
    valid_flag = other.valid_flag;
    format_output();
    return *this;
}

SnmpSyntax& MacAddress::operator=(SnmpSyntax& value)
{
    if (this == &value)
        return *this;
    valid_flag = takeOctets(value, address_buffer, 6);
    format_output();
    return *this;
}

int MacAddress::parse_address(const char* text)
{
    if (text == nullptr || strlen(text) > 30)
        return 0;
    std::string s = trimmed(text);
    if (s.size() != 17)
        return 0;
    std::string hex;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i % 3 == 2) {
            if (s[i] != ':')
                return 0;
        } else {
            hex += s[i];
        }
    }
    unsigned char bytes[6];
    if (!hexBytes(hex, bytes))
        return 0;
    memcpy(address_buffer, bytes, 6);
    return 1;
}

void MacAddress::format_output()
{
    if (valid_flag)
        snprintf(output_buffer, sizeof(output_buffer), "%02x:%02x:%02x:%02x:%02x:%02x", address_buffer[0],
                 address_buffer[1], address_buffer[2], address_buffer[3], address_buffer[4], address_buffer[5]);
    else
        output_buffer[0] = 0;
}

unsigned int MacAddress::hashFunction() const
{
    const unsigned char* b = address_buffer;
    return 19u * (b[0] * 256u + b[1]) + 13u * (b[2] * 256u + b[3]) + 7u * (b[4] * 256u + b[5]);
}

// ---- IpxAddress ----------------------------------------------------------------

IpxAddress::IpxAddress() : separator(0)
{
    smival.syntax = sNMP_SYNTAX_OCTETS;
    smival.value.string.len = 10;
    output_buffer[0] = 0;
}

IpxAddress::IpxAddress(const char* text) : IpxAddress()
{
    valid_flag = parse_address(text);
    format_output();
}

IpxAddress::IpxAddress(const IpxAddress& other) : Address(other), separator(other.separator)
{
    smival.value.string.len = 10;
    format_output();
}

IpxAddress::IpxAddress(const GenAddress& address) : IpxAddress()
{
    if (takeHeld(address, type_ipx, type_ipxsock, address_buffer, 10))
        valid_flag = 1;
    format_output();
}

IpxAddress& IpxAddress::operator=(const IpxAddress& other)
{
    if (this == &other)
        return *this;
    memcpy(address_buffer, other.address_buffer, 10);
    valid_flag = other.valid_flag;
    separator = other.separator;
    format_output();
    return *this;
}

SnmpSyntax& IpxAddress::operator=(SnmpSyntax& value)
{
    if (this == &value)
        return *this;
    valid_flag = takeOctets(value, address_buffer, 10);
    format_output();
    return *this;
}

int IpxAddress::parse_address(const char* text)
{
    if (text == nullptr || strlen(text) > 29)
        return 0;
    std::string s = trimmed(text);
    if (s.size() != 21 && s.size() != 22)
        return 0;
    for (char& c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (s.size() > 15 && s[15] == '-')
        s.erase(15, 1);
    if (s.size() != 21)
        return 0;
    char sep = s[8];
    if (sep != ':' && sep != '-' && sep != '.')
        return 0;
    std::string net = s.substr(0, 8);
    std::string node = s.substr(9);
    unsigned char bytes[10];
    if (net.size() != 8 || node.size() != 12 || !hexBytes(net, bytes) || !hexBytes(node, bytes + 4))
        return 0;
    separator = sep;
    memcpy(address_buffer, bytes, 10);
    return 1;
}

void IpxAddress::format_output()
{
    const unsigned char* b = address_buffer;
    if (valid_flag)
        snprintf(output_buffer, sizeof(output_buffer), "%02x%02x%02x%02x%c%02x%02x%02x%02x%02x%02x", b[0], b[1],
                 b[2], b[3], '-', b[4], b[5], b[6], b[7], b[8], b[9]);
    else
        output_buffer[0] = 0;
}

int IpxAddress::get_hostid(MacAddress& mac)
{
    if (!valid_flag)
        return 0;
    char text[OUTBUFF];
    const unsigned char* b = address_buffer + 4;
    snprintf(text, sizeof(text), "%02x:%02x:%02x:%02x:%02x:%02x", b[0], b[1], b[2], b[3], b[4], b[5]);
    mac = MacAddress(text);
    return mac.valid();
}

// ---- IpxSockAddress ------------------------------------------------------------

IpxSockAddress::IpxSockAddress()
{
    smival.value.string.len = 12;
    output_buffer[0] = 0;
}

IpxSockAddress::IpxSockAddress(const char* text) : IpxSockAddress()
{
    valid_flag = parse_address(text);
    format_output();
}

IpxSockAddress::IpxSockAddress(const IpxSockAddress& other) : IpxAddress(other)
{
    smival.value.string.len = 12;
    format_output();
}

IpxSockAddress::IpxSockAddress(const IpxAddress& address) : IpxAddress(address)
{
    smival.value.string.len = 12;
    address_buffer[10] = 0;
    address_buffer[11] = 0;
    format_output();
}

IpxSockAddress::IpxSockAddress(const GenAddress& address) : IpxSockAddress()
{
    if (takeHeld(address, type_ipxsock, type_ipx, address_buffer, 12))
        valid_flag = 1;
    format_output();
}

IpxSockAddress& IpxSockAddress::operator=(const IpxSockAddress& other)
{
    if (this == &other)
        return *this;
    IpxAddress::operator=(other);
    address_buffer[10] = other.address_buffer[10];
    address_buffer[11] = other.address_buffer[11];
    format_output();
    return *this;
}

SnmpSyntax& IpxSockAddress::operator=(SnmpSyntax& value)
{
    if (this == &value)
        return *this;
    valid_flag = 0;
    if (value.valid() && value.get_syntax() == sNMP_SYNTAX_OCTETS) {
        IpxSockAddress parsed(value.get_printable());
        const SmiOCTETS& s = value.smi().value.string;
        if (parsed.valid()) {
            memcpy(address_buffer, parsed.address_buffer, 12);
            valid_flag = 1;
        } else if (s.len == 12) {
            memcpy(address_buffer, s.ptr, 12);
            valid_flag = 1;
        }
    }
    format_output();
    return *this;
}

int IpxSockAddress::parse_address(const char* text)
{
    if (text == nullptr || strlen(text) >= OUTBUFF)
        return 0;
    std::string s(text);
    unsigned short socket = 0;
    size_t slash = s.find('/');
    if (slash != std::string::npos) {
        socket = static_cast<unsigned short>(strtol(s.c_str() + slash + 1, nullptr, 10));
        s.resize(slash);
    }
    address_buffer[10] = static_cast<unsigned char>(socket >> 8);
    address_buffer[11] = static_cast<unsigned char>(socket & 0xFF);
    return IpxAddress::parse_address(s.c_str());
}

void IpxSockAddress::format_output()
{
    IpxAddress::format_output();
    if (valid_flag)
        copyText(output_buffer, std::string(IpxAddress::output_buffer) + "/" + std::to_string(get_socket()));
    else
        output_buffer[0] = 0;
}

void IpxSockAddress::set_socket(unsigned short socket)
{
    address_buffer[10] = static_cast<unsigned char>(socket >> 8);
    address_buffer[11] = static_cast<unsigned char>(socket & 0xFF);
}

unsigned short IpxSockAddress::get_socket() const
{
    if (!valid_flag)
        return 0;
    return static_cast<unsigned short>((address_buffer[10] << 8) | address_buffer[11]);
}

// ---- GenAddress ----------------------------------------------------------------

GenAddress::GenAddress() : address(nullptr) { output_buffer[0] = 0; }

GenAddress::GenAddress(const char* text) : GenAddress()
{
    valid_flag = parse_address(text);
}

GenAddress::GenAddress(const Address& other) : GenAddress()
{
    if (!other.valid())
        return;
    const GenAddress* gen = dynamic_cast<const GenAddress*>(&other);
    if (gen)
        take(gen->address ? static_cast<Address*>(gen->address->clone()) : nullptr);
    else
        take(static_cast<Address*>(other.clone()));
}

GenAddress::GenAddress(const GenAddress& other) : Address(), address(nullptr)
{
    output_buffer[0] = 0;
    take(other.address ? static_cast<Address*>(other.address->clone()) : nullptr);
}

GenAddress::~GenAddress() { delete address; }

void GenAddress::take(Address* held)
{
    delete address;
    address = held;
    format_output();
}

GenAddress& GenAddress::operator=(const GenAddress& other)
{
    if (this == &other)
        return *this;
    take(other.address ? static_cast<Address*>(other.address->clone()) : nullptr);
    return *this;
}

SnmpSyntax& GenAddress::operator=(SnmpSyntax& value)
{
    if (this == &value)
        return *this;
    GenAddress* gen = dynamic_cast<GenAddress*>(&value);
    if (gen) {
        *this = *gen;
        return *this;
    }
    Address* made = nullptr;
    if (value.valid() && value.get_syntax() == sNMP_SYNTAX_OCTETS) {
        switch (value.smi().value.string.len) {
        case 6:
            made = new UdpAddress();
            break;
        case 4:
            made = new IpAddress();
            break;
        case 10:
            made = new IpxAddress();
            break;
        case 12:
            made = new IpxSockAddress();
            break;
        default:
            break;
        }
    } else if (value.valid() && value.get_syntax() == sNMP_SYNTAX_IPADDR) {
        made = new IpAddress();
    }
    if (made)
        static_cast<SnmpSyntax&>(*made) = value;
    take(made);
    return *this;
}

namespace {

// A new address of class A read from text, or null when the text is not
// one or accept refuses it.
template <class A, class Accept> Address* parsedAs(const char* text, Accept accept)
{
    A* a = new A(text);
    if (a->valid() && accept(*a))
        return a;
    delete a;
    return nullptr;
}

bool anyAddress(const Address&) { return true; }

} // namespace

int GenAddress::parse_address(const char* text)
{
    take(nullptr);
    Address* found = parsedAs<IpxSockAddress>(text, [](const IpxSockAddress& a) { return a.get_socket() != 0; });
    if (!found)
        found = parsedAs<IpxAddress>(text, anyAddress);
    if (!found)
        found = parsedAs<UdpAddress>(text, [](const UdpAddress& a) { return a.get_port() != 0; });
    if (!found)
        found = parsedAs<IpAddress>(text, anyAddress);
    if (!found)
        found = parsedAs<MacAddress>(text, anyAddress);
    take(found);
    return valid_flag;
}

void GenAddress::format_output()
{
    // Mirror the held address, so that the encoder and the comparisons see
    // its bytes, syntax and validity.
    if (address && address->valid()) {
        valid_flag = 1;
        smival.syntax = address->get_syntax();
        smival.value.string.len = address->smi().value.string.len;
        memcpy(address_buffer, address->smi().value.string.ptr, smival.value.string.len);
    } else {
        valid_flag = 0;
        smival.syntax = sNMP_SYNTAX_NULL;
        smival.value.string.len = 0;
    }
    output_buffer[0] = 0;
}

const char* GenAddress::get_printable() { return address && valid_flag ? address->get_printable() : output_buffer; }

GenAddress::operator const char*() const
{
    return address && valid_flag ? static_cast<const char*>(*address) : output_buffer;
}

SmiUINT32 GenAddress::get_syntax() const { return address && valid_flag ? address->get_syntax() : static_cast<SmiUINT32>(sNMP_SYNTAX_NULL); }

addr_type GenAddress::get_type() const { return address && valid_flag ? address->get_type() : type_invalid; }
