#!/bin/bash
# Part of the main job: every provider module in the real CMPI broker (the
# peer sfcb, built once from ../shared/peers/sfcb beside the project), on the
# default simulated server, asked by Debian's wbemcli; then stopped again.
#   testsupport/sfcb/demo.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=$(cd "$1" && pwd)
peer=${KAV_SFCB_PEER:-$PWD/../shared/peers/sfcb}
echo
echo "== The provider modules in a real CMPI broker (sfcb)"
if [ ! -x "$peer/build.sh" ]; then
  echo "(skipped: no sfcb peer directory at $peer)"
  exit 0
fi
tool=testsupport/sfcb/sfcb.py
cache=$PWD/build/sfcb
python3 "$tool" build "$peer" "$cache" | grep -v 'is current' || true
work=$PWD/build/run-sfcb
rm -rf "$work"
root=$work/root
"$bin/sim/kavsim" layout "$root" >/dev/null
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
stop() { python3 "$tool" stop --dir "$work/sfcb"; }
trap stop EXIT
# The class declarations are the tree's MOF files.
python3 "$tool" setup --prefix "$cache/prefix" --dir "$work/sfcb" --port "$port" --build-dir "$bin" --peer "$peer"
python3 "$tool" start --prefix "$cache/prefix" --dir "$work/sfcb" --root "$root" \
  --preload "$bin/testsupport/sfcb/libkavsimpreload.so" --owner $$ --clock 30
n=$(grep -c '^\[' "$work/sfcb/registration/providerRegister" || true)
echo "  sfcbd on loopback port $port, $n provider registrations"
url=http://localhost:$port
wbem() { echo "\$ wbemcli $*"; wbemcli "$@" 2>&1 | cut -c1-200 || true; }
echo "instances of a few classes:"
for c in root/qnz:KAV_Fan root/qnz:KAV_PowerSupply root/qnz:KAV_Processor root/qnz:KAV_CBDiskDrive interop:KAV_RegisteredProfile; do
  printf '  %s %s\n' "$c" "$(wbemcli ein "$url/$c" 2>/dev/null | grep -c "$c" || true)"
done
fan=$(wbemcli ein "$url/root/qnz:KAV_Fan" 2>/dev/null | head -1 | sed 's|^[^/]*/||')
wbem -nl gi "$url/$fan" | grep -E 'wbemcli|^-(ElementName|OperationalStatus|HealthState|CurrentSpeed)='
echo "-- the executive's workers (loaded by this first request for its class)"
for _ in $(seq 100); do
  passes=$(wbemcli -nl ei "$url/root/qnz:KAV_ExecutiveStatus" 2>/dev/null | sed -n 's/^-WorkerPassStatusCount=//p')
  case ",$passes," in *,0,*|,,) sleep 0.2 ;; *) break ;; esac
done
names=$(wbemcli -nl ei "$url/root/qnz:KAV_ExecutiveStatus" 2>/dev/null | sed -n 's/^-WorkerClassName=//p')
paste -d' ' <(tr -d '"' <<<"$names" | tr ',' '\n') <(tr ',' '\n' <<<"$passes") |
  awk '{ n++; if ($2 > 0) ok++; else no = no " " $1 }
       END { printf "  %d workers, %d passed%s\n", n, ok, no ? "; not yet:" no : "" }'
stop
trap - EXIT
echo "broker stopped"
