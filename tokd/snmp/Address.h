#ifndef TOKD_SNMP_ADDRESS_H
#define TOKD_SNMP_ADDRESS_H
// Network addresses as bytes (what the encoder sends) and as text (what
// configuration holds and logs show). A text that does not parse gives an
// invalid address with the empty text.

#include "SnmpSyntax.h"

enum addr_type { type_ip = 0, type_ipx = 1, type_udp = 2, type_ipxsock = 3, type_mac = 4, type_invalid = 5 };

enum { ADDRBUF = 40, OUTBUFF = 80 };

class GenAddress;

class Address : public SnmpSyntax {
public:
    Address();
    Address(const Address& other);
    virtual operator const char*() const = 0;
    virtual addr_type get_type() const = 0;
    virtual unsigned int hashFunction() const { return 0; }
    int valid() const override { return valid_flag; }
    unsigned char& operator[](int position);

protected:
    virtual int parse_address(const char* text) = 0;
    virtual void format_output() = 0;
    int valid_flag;
    unsigned char address_buffer[ADDRBUF];
};

bool operator==(const Address& a, const Address& b);
bool operator!=(const Address& a, const Address& b);
bool operator<(const Address& a, const Address& b);
bool operator<=(const Address& a, const Address& b);
bool operator>(const Address& a, const Address& b);
bool operator>=(const Address& a, const Address& b);
bool operator==(const Address& a, const char* b);
bool operator!=(const Address& a, const char* b);
bool operator<(const Address& a, const char* b);
bool operator<=(const Address& a, const char* b);
bool operator>(const Address& a, const char* b);
bool operator>=(const Address& a, const char* b);

class IpAddress : public Address {
public:
    IpAddress();
    IpAddress(const char* text);
    IpAddress(const IpAddress& other);
    IpAddress(const GenAddress& address);
    IpAddress& operator=(const IpAddress& other);
    SnmpSyntax& operator=(SnmpSyntax& value) override;
    SnmpSyntax* clone() const override { return new IpAddress(*this); }
    const char* get_printable() override { return output_buffer; }
    operator const char*() const override { return output_buffer; }
    SmiUINT32 get_syntax() const override { return sNMP_SYNTAX_IPADDR; }
    addr_type get_type() const override { return type_ip; }
    const char* friendly_name(int& status);
    void mask(const IpAddress& other);

protected:
    int parse_address(const char* text) override;
    void format_output() override;
    void setBytes(const unsigned char* bytes);
    char output_buffer[OUTBUFF];
    char iv_friendly_name[OUTBUFF];
    int iv_friendly_name_status;
};

class UdpAddress : public IpAddress {
public:
    UdpAddress();
    UdpAddress(const char* text);
    UdpAddress(const UdpAddress& other);
    UdpAddress(const IpAddress& address);
    UdpAddress(const GenAddress& address);
    UdpAddress& operator=(const UdpAddress& other);
    SnmpSyntax& operator=(SnmpSyntax& value) override;
    SnmpSyntax* clone() const override { return new UdpAddress(*this); }
    const char* get_printable() override { return output_buffer; }
    operator const char*() const override { return output_buffer; }
    SmiUINT32 get_syntax() const override { return sNMP_SYNTAX_OCTETS; }
    addr_type get_type() const override { return type_udp; }
    void set_port(unsigned short port);
    unsigned short get_port() const;

protected:
    int parse_address(const char* text) override;
    void format_output() override;
    char output_buffer[OUTBUFF];
};

class MacAddress : public Address {
public:
    MacAddress();
    MacAddress(const char* text);
    MacAddress(const MacAddress& other);
    MacAddress(const GenAddress& address);
    MacAddress& operator=(const MacAddress& other);
    SnmpSyntax& operator=(SnmpSyntax& value) override;
    SnmpSyntax* clone() const override { return new MacAddress(*this); }
    const char* get_printable() override { return output_buffer; }
    operator const char*() const override { return output_buffer; }
    SmiUINT32 get_syntax() const override { return sNMP_SYNTAX_OCTETS; }
    addr_type get_type() const override { return type_mac; }
    unsigned int hashFunction() const override;

protected:
    int parse_address(const char* text) override;
    void format_output() override;
    char output_buffer[OUTBUFF];
};

class IpxAddress : public Address {
public:
    IpxAddress();
    IpxAddress(const char* text);
    IpxAddress(const IpxAddress& other);
    IpxAddress(const GenAddress& address);
    IpxAddress& operator=(const IpxAddress& other);
    SnmpSyntax& operator=(SnmpSyntax& value) override;
    SnmpSyntax* clone() const override { return new IpxAddress(*this); }
    const char* get_printable() override { return output_buffer; }
    operator const char*() const override { return output_buffer; }
    SmiUINT32 get_syntax() const override { return sNMP_SYNTAX_OCTETS; }
    addr_type get_type() const override { return type_ipx; }
    int get_hostid(MacAddress& mac);

protected:
    int parse_address(const char* text) override;
    void format_output() override;
    char separator;
    char output_buffer[OUTBUFF];
};

class IpxSockAddress : public IpxAddress {
public:
    IpxSockAddress();
    IpxSockAddress(const char* text);
    IpxSockAddress(const IpxSockAddress& other);
    IpxSockAddress(const IpxAddress& address);
    IpxSockAddress(const GenAddress& address);
    IpxSockAddress& operator=(const IpxSockAddress& other);
    SnmpSyntax& operator=(SnmpSyntax& value) override;
    SnmpSyntax* clone() const override { return new IpxSockAddress(*this); }
    const char* get_printable() override { return output_buffer; }
    operator const char*() const override { return output_buffer; }
    SmiUINT32 get_syntax() const override { return sNMP_SYNTAX_OCTETS; }
    addr_type get_type() const override { return type_ipxsock; }
    void set_socket(unsigned short socket);
    unsigned short get_socket() const;

protected:
    int parse_address(const char* text) override;
    void format_output() override;
    char output_buffer[OUTBUFF];
};

class GenAddress : public Address {
public:
    GenAddress();
    GenAddress(const char* text);
    GenAddress(const Address& address);
    GenAddress(const GenAddress& other);
    ~GenAddress() override;
    GenAddress& operator=(const GenAddress& other);
    SnmpSyntax& operator=(SnmpSyntax& value) override;
    SnmpSyntax* clone() const override { return new GenAddress(*this); }
    const char* get_printable() override;
    operator const char*() const override;
    SmiUINT32 get_syntax() const override;
    addr_type get_type() const override;
    // The held address, or null.
    const Address* held() const { return address; }

protected:
    int parse_address(const char* text) override;
    void format_output() override;

private:
    void take(Address* held);
    Address* address;
    char output_buffer[OUTBUFF];
};

#endif
