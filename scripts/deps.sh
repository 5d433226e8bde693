#!/bin/bash
# Installs what the build, the tests and the demo need, when it is missing
# (Debian 12, as root or through sudo).
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  gcc-multilib g++-multilib
  googletest libbenchmark-dev
  nlohmann-json3-dev
  libxml2-utils dmidecode util-linux
  libsnmp-dev snmp snmptrapd
  pci.ids
  clang-14 libclang-rt-14-dev
  snmpd
  libxml2-dev libcpp-httplib-dev libmicrohttpd-dev libgnutls28-dev sblim-wbemcli
  pciutils sysfsutils isc-dhcp-server isc-dhcp-client
  sg3-utils hdparm
  zlib1g-dev libcurl4-openssl-dev libssl-dev openssl python3
  libcrypt-dev
  autoconf automake libtool flex bison
  python3-ply python3-yaml python3-requests python3-urllib3
)
# (autoconf to bison: the real-broker test builds the peer sfcb from its sources;
# python3-ply to python3-urllib3: what the peer pywbem, kept as source, imports.)
# For the provider target: the installer's zlib, libcurl and libcrypto; the
# Fibre Channel adapter's HBA API loader, its header and a vendor library
# for it; the CIM-XML front's password hashing.
I386_PACKAGES=(
  zlib1g-dev:i386 libcurl4-openssl-dev:i386 libssl-dev:i386
  libhbaapi2:i386 libhbaapi-dev:i386 libhbalinux2:i386
  libcrypt-dev:i386
)

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q " ok installed" || missing+=("$p")
done
if [ ${#I386_PACKAGES[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
    missing+=(__update__)
  fi
  for p in "${I386_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q " ok installed" || missing+=("$p")
  done
fi
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
want=()
for p in "${missing[@]}"; do [ "$p" = __update__ ] || want+=("$p"); done
if [ ${#want[@]} -gt 0 ]; then
  $SUDO apt-get install -y -qq --no-install-recommends "${want[@]}" >/dev/null
fi
