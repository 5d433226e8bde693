#!/bin/bash
# Writes real DHCP lease files into DIR: a DHCP server and a client in two
# network namespaces of their own, joined by a veth pair, lease one IPv4
# address (a fixed one, by the client's hardware address) and one IPv6
# address. Needs root, dhcpd and dhclient. Nothing leaves the namespaces.
#   leases.sh DIR
set -euo pipefail
# (the system's tools, whatever the caller's PATH: plain "su" keeps a user's)
PATH=/usr/sbin:/usr/bin:/sbin:/bin:$PATH
out=$(realpath -m "$1")
mkdir -p "$out"
tag=kav$$
srv=${tag}s cli=${tag}c
work=$(mktemp -d)
cleanup() {
  for p in "$work"/*.pid; do [ -f "$p" ] && kill "$(cat "$p")" 2>/dev/null || true; done
  ip netns del "$srv" 2>/dev/null || true
  ip netns del "$cli" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ip netns add "$srv"
ip netns add "$cli"
ip link add "${tag}a" type veth peer name "${tag}b"
ip link set "${tag}a" netns "$srv"
ip link set "${tag}b" netns "$cli"
ip -n "$cli" link set "${tag}b" address 02:51:4e:6c:8d:30
# No duplicate address detection, so that the link-local addresses the
# IPv6 client and server bind to are usable at once.
ip netns exec "$srv" sysctl -qw "net.ipv6.conf.${tag}a.accept_dad=0"
ip netns exec "$cli" sysctl -qw "net.ipv6.conf.${tag}b.accept_dad=0"
for ns in "$srv" "$cli"; do ip -n "$ns" link set lo up; done
ip -n "$srv" addr add 10.77.0.1/24 dev "${tag}a"
ip -n "$srv" addr add fd77::1/64 dev "${tag}a" nodad
ip -n "$srv" link set "${tag}a" up
ip -n "$cli" link set "${tag}b" up

cat > "$work/dhcpd.conf" <<CONF
authoritative;
default-lease-time 600;
max-lease-time 600;
subnet 10.77.0.0 netmask 255.255.255.0 { range 10.77.0.100 10.77.0.120; }
host stratum-vmk0 { hardware ethernet 02:51:4e:6c:8d:30; fixed-address 10.77.0.50; }
CONF
cat > "$work/dhcpd6.conf" <<CONF
default-lease-time 600;
max-lease-time 600;
subnet6 fd77::/64 { range6 fd77::100 fd77::100; }
CONF
: > "$work/dhcpd.leases"
: > "$work/dhcpd6.leases"
ip netns exec "$srv" dhcpd -4 -q -cf "$work/dhcpd.conf" -lf "$work/dhcpd.leases" -pf "$work/dhcpd4.pid" "${tag}a"
ip netns exec "$srv" dhcpd -6 -q -cf "$work/dhcpd6.conf" -lf "$work/dhcpd6.leases" -pf "$work/dhcpd6.pid" "${tag}a"

# The client leases once and leaves the interface alone (its script does
# nothing); each run gives up after 20 seconds.
printf '#!/bin/sh\nexit 0\n' > "$work/noop.sh"
chmod +x "$work/noop.sh"
printf 'timeout 20;\nretry 1;\n' > "$work/dhclient.conf"
ip netns exec "$cli" dhclient -4 -1 -q -cf "$work/dhclient.conf" -sf "$work/noop.sh" -pf "$work/cli4.pid" \
  -lf "$out/dhclient-vmk0.leases" "${tag}b"
ip netns exec "$cli" dhclient -6 -1 -q -cf "$work/dhclient.conf" -sf "$work/noop.sh" -pf "$work/cli6.pid" \
  -lf "$out/dhclient6-vmk0.leases" "${tag}b"
