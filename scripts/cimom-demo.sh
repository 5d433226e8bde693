#!/bin/bash
# Part of the main job: starts the stand-in object manager on the simulated
# server laid out at ROOT with every provider module built so far, answers
# a request through its client and, when the CIM-XML front is given, a
# query of Debian's wbemcli through the front, and stops them again.
#   scripts/cimom-demo.sh BUILD_DIR ROOT [KAVCIMXML]
set -euo pipefail
bin=$1
root=$2
front=${3:-}
om=$(cd "$bin/platform/cimom" && pwd)
etc=$root/etc/kavcimom
"$(dirname "$0")/cimom-root.sh" "$bin" "$root"

echo
echo "== CIM object manager: the provider modules built so far"
grep -v '^#' "$etc/providers.reg" | awk 'NF { n[$4]++; ns[$4] = index(ns[$4] " ", " " $1 " ") ? ns[$4] : ns[$4] " " $1; if (!($4 in seen)) { seen[$4] = 1; order[++k] = $4 } }
  END { for (i = 1; i <= k; i++) printf "  %s: %d classes in%s\n", order[i], n[order[i]], ns[order[i]] }'
# Debian's snmptrapd on loopback receives the traps the simulated
# management processor relays.
traps=$root/var/run/traps.txt
tpid=
if [ -x /usr/sbin/snmptrapd ]; then
  tport=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  mkdir -p "$root/var/lib/snmp"
  echo "disableAuthorization yes" > "$root/var/run/snmptrapd.conf"
  SNMP_PERSISTENT_DIR=$root/var/lib/snmp MIBS= /usr/sbin/snmptrapd -f -C -c "$root/var/run/snmptrapd.conf" -n -On \
    -F 'TRAP %N %w %q|%v\n' -Lf "$traps" "udp:127.0.0.1:$tport" &
  tpid=$!
  "$bin/sim/kavsim" set "$root" /mp/trapTarget "\"127.0.0.1:$tport\"" >/dev/null
fi
# Processor 2 (socket 2, slot 0) predicted to fail, in the log's free id 3,
# before the processor provider first reads the log.
"$bin/sim/kavsim" set "$root" /eventlog/entries/5 \
  '{"id": 3, "count": 1, "rev": 1, "severity": 9, "class": 5, "code": 1, "data": "0200"}' >/dev/null
pidfile=$root/var/run/kavcimom.pid
# Modules write their text logs (switched on by root-owned markers under
# the root's /tmp) into the object manager's working directory.
logs=$root/var/log/kavcimom
mkdir -p "$logs" "$root/tmp"
rm -f "$logs"/*.log
touch "$root/tmp/KAVFwDemoFan.text" "$root/tmp/KAVCPU.text"
# The installer: its heartbeat switched on before it is built, root in the
# authorization service's list, and the key its packages are signed with.
if [ -f "$bin/KAVPQInstaller/KAVPQInstaller.reg" ]; then
  touch "$root/tmp/KAV.heartbeats"
  mkdir -p "$root/etc/cim/KAVPQInstaller/keys" "$root/srv/pq"
  echo root > "$root/etc/cim/authorized-users"
  openssl genpkey -algorithm ed25519 -out "$root/srv/signer.key" 2>/dev/null
  openssl pkey -in "$root/srv/signer.key" -pubout -out "$root/etc/cim/KAVPQInstaller/keys/installer.pem"
fi
# The simulated server's clock runs 30 times faster, so that the
# executive's ticks come every 33 ms.
# The HBA API reads "/etc/hba.conf": the simulated server's stands over the
# host's in a private mount namespace of the object manager.
ns=()
if [ -f "$root/etc/hba.conf" ] && [ -f /etc/hba.conf ] && [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  ns=(unshare -m --propagation private sh -c 'mount --bind "$0" /etc/hba.conf && exec "$@"' "$root/etc/hba.conf")
fi
(cd "$logs" && KAV_ROOT=$root "${ns[@]}" "$om/kavcimom" --daemon --quiet --simulated 30 --pidfile "$pidfile")
pid=$(cat "$pidfile")
stop() { [ -z "$tpid" ] || kill "$tpid" 2>/dev/null; kill "$pid" 2>/dev/null && timeout 20 tail --pid="$pid" -f /dev/null || true; }
trap stop EXIT
cli() { echo "\$ kavcimcli $*"; KAV_ROOT=$root "$om/kavcimcli" "$@" 2>&1; }
# The host's own class of the hypervisor's identity, which the base server
# reads its caption and boot time from.
KAV_ROOT=$root "$om/kavcimcli" create 'root/cimv2:VMware_HypervisorSoftwareIdentity.InstanceID="esx"' \
  'ElementName=string:VMware ESXi 7.0.3 build-21930508' LastStartTime=dateTime:20260120080000.000000+000 >/dev/null
cli names root/toy Toy_ManagedElement
cli get 'root/toy:Toy_Gizmo.CreationClassName="Toy_Gizmo",Id="g1"'
cli get 'root/toy:Toy_Gizmo.CreationClassName="Toy_Gizmo",Id="g1"' --properties Name
cli associator-names '//toyhost/root/toy:Toy_Widget.CreationClassName="Toy_Widget",Id="1"'
cli get 'root/toy:Toy_Gizmo.CreationClassName="Toy_Gizmo",Id="g9"' || echo "(exit status $?: the CIM status is in the message)"

echo
echo "== The provider framework: a fan module and a system module built on it"
fan1='root/qnz:KAV_FwDemoFan.CreationClassName="KAV_FwDemoFan",DeviceID="1"'
cli names root/qnz KAV_FwDemoFan
cli get "$fan1"
cli associators "$fan1" --assoc-class KAV_FwDemoSystemFan
cli invoke "$fan1" Identify Seconds=uint16:5
echo "-- the fan module's log of the last two requests (the system is fetched from the other module)"
if [ -f "$logs/KAVFwDemoFan.log" ]; then
  sed -n '/\]\[KAVFwDemoFan\]\[Info\] associators(/,$p' "$logs/KAVFwDemoFan.log" | sed 's/^\[[^]]*\]//'
else
  echo "(no log: its marker is not owned by root)"
fi

if [ -n "$front" ]; then
  port=${KAV_CIMXML_PORT:-5988}
  echo
  echo "== The CIM-XML front on loopback port $port, asked by wbemcli"
  log=$root/var/run/kavcimxml.log
  # A login made for this run: its hash in the front's credentials file,
  # the password only in wbemcli's host indirection file (both readable by
  # their owner only), never on a command line.
  creds=$root/etc/kavcimxml.credentials
  ind=$root/var/run/wbemcli.ind
  mkdir -p "$root/etc"
  rm -f "$creds" "$ind"
  password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  printf '%s\n' "$password" | "$front" --credentials "$creds" --add-user "$(id -un)"
  (umask 077; printf 'kavfront: http://%s:%s@localhost:%s\n' "$(id -un)" "$password" "$port" > "$ind")
  unset password
  KAV_ROOT=$root "$front" --port "$port" --credentials "$creds" --quiet > "$log" 2>&1 &
  fpid=$!
  stop() { kill "$fpid" 2>/dev/null; wait "$fpid" 2>/dev/null; [ -z "$tpid" ] || kill "$tpid" 2>/dev/null; kill "$pid" 2>/dev/null && timeout 20 tail --pid="$pid" -f /dev/null || true; }
  for _ in $(seq 50); do grep -q serving "$log" && break; kill -0 "$fpid" 2>/dev/null || break; sleep 0.1; done
  if grep -q serving "$log"; then
    wbem() { echo "\$ wbemcli $*"; WBEMCLI_IND=$ind wbemcli "$@" 2>&1 || true; }
    wbem ei "kavfront/root/toy:Toy_Gizmo"
    wbem ain "kavfront/root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"1\""
  else
    cat "$log"
  fi
fi
echo
echo "== The executive and the profile registration"
cli names root/qnz KAV_AutoStart
# About 75 simulated seconds: discovery on the first tick, the profile
# registration's "PerformWork" on tick 40.
sleep 2.5
cli get 'root/qnz:KAV_ExecutiveStatus.InstanceID="KAV_ExecutiveStatus"'
n=$(KAV_ROOT=$root "$om/kavcimcli" names interop KAV_RegisteredProfile | grep -c KAV_RegisteredProfile || true)
echo "\$ kavcimcli names interop KAV_RegisteredProfile   ($n profiles; the first three)"
KAV_ROOT=$root "$om/kavcimcli" names interop KAV_RegisteredProfile | head -3
ectp=$(KAV_ROOT=$root "$om/kavcimcli" --json enumerate interop KAV_PRPBaseServerECTP)
ref() { python3 -c 'import json,sys; i=json.load(sys.stdin)["instances"][0]; print(next(p["value"] for p in i["properties"] if p["name"]==sys.argv[1]))' "$1" <<<"$ectp"; }
profile=$(ref ConformantStandard)
system=$(ref ManagedElement)
cli associator-names "$profile" --assoc-class KAV_PRPBaseServerECTP
cli associator-names "$system" --assoc-class KAV_PRPBaseServerECTP
echo "\$ kavcimcli associator-names $profile --assoc-class KAV_ReferencedProfile   (the first three)"
KAV_ROOT=$root "$om/kavcimcli" associator-names "$profile" --assoc-class KAV_ReferencedProfile | head -3

echo
echo "== The base server"
cs='root/qnz:KAV_ComputerSystem.CreationClassName="KAV_ComputerSystem",Name="'$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_ComputerSystem | sed -n 's/.*Name="\([^"]*\)".*/\1/p' | head -1)'"'
echo "classes and their instances:"
for c in KAV_ComputerSystem KAV_OperatingSystem KAV_RunningOS KAV_InstalledOS KAV_ComputerSystemChassis \
         KAV_ComputerSystemPackage KAV_KAVSoftwareIdentity KAV_CPLDFirmware KAV_SystemFirmware \
         KAV_SystemElementFirmwareIdentity KAV_AggregateProduct; do
  printf '  %s %s' "$c" "$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz "$c" | grep -c "$c" || true)"
done
echo
cli get "$cs" --properties Model,SerialNumber,Dedicated,OperationalStatus,OperationalStatusClassNames,StatusDescriptions,HealthState,Status
cli enumerate root/qnz KAV_OperatingSystem --properties Name,Caption,LastBootUpTime
cli enumerate root/qnz KAV_SystemFirmware --properties InstanceID,VersionString
watched=$root/var/run/watch.txt
KAV_ROOT=$root "$om/kavcimcli" watch root/qnz --count 1 > "$watched" 2>&1 &
wpid=$!
sleep 0.3
cli invoke 'root/qnz:KAV_ComputerSystem' SendTestIndication EventID=uint32:102
# The executive's next "PerformWork" of the base server (every 30 simulated
# seconds, one real second) sends it.
timeout 10 tail --pid="$wpid" -f /dev/null || kill "$wpid" 2>/dev/null
echo "\$ kavcimcli watch root/qnz --count 1   (some of its properties)"
grep -E 'indication in|Summary|PerceivedSeverity|TrapID|vlrHoTrapFlags|IndicationOIDs' "$watched" || cat "$watched"
if [ -n "$tpid" ]; then
  for _ in $(seq 50); do grep -q '\.11003|' "$traps" 2>/dev/null && break; sleep 0.1; done
  echo "snmptrapd on 127.0.0.1:$tport received:"
  grep 'TRAP' "$traps" 2>/dev/null | tail -1 | tr '\t' '\n' | sed 's/^/  /' || true
fi

# Subscribes to a module's alerts (which enables them), fails a part with
# kavsim set, and shows the alert and the trap the local snmptrapd got.
subscribed=
subscribe() {
  [ -n "$subscribed" ] && return
  local f='root/interop:CIM_IndicationFilter.CreationClassName="CIM_IndicationFilter",Name="demo",SystemCreationClassName="CIM_ComputerSystem",SystemName="localhost"'
  local h='root/interop:CIM_IndicationHandlerCIMXML.CreationClassName="CIM_IndicationHandlerCIMXML",Name="demo",SystemCreationClassName="CIM_ComputerSystem",SystemName="localhost"'
  KAV_ROOT=$root "$om/kavcimcli" create "$f" Name=demo "Query=SELECT * FROM CIM_AlertIndication" QueryLanguage=WQL SourceNamespace=root/qnz >/dev/null
  KAV_ROOT=$root "$om/kavcimcli" create "$h" Destination=http://localhost >/dev/null
  KAV_ROOT=$root "$om/kavcimcli" create "root/interop:CIM_IndicationSubscription.Filter=\"${f//\"/\\\"}\",Handler=\"${h//\"/\\\"}\"" \
    "Filter=ref:$f" "Handler=ref:$h" >/dev/null
  subscribed=1
}
watch=$root/var/run/watch.json
wpid=
watch_start() { # [COUNT]: the next alerts delivered in root/qnz
  KAV_ROOT=$root "$om/kavcimcli" --json watch root/qnz --count "${1:-1}" > "$watch" &
  wpid=$!
  tseen=0
  sleep 0.3
}
watch_show() { # TRAP [CLASS]: the alerts the watch got (of CLASS only) and the trap snmptrapd got
  timeout 30 tail --pid="$wpid" -f /dev/null || kill "$wpid" 2>/dev/null || true
  python3 - "$watch" "${2:-}" <<'PY'
import json, sys
for line in open(sys.argv[1]):
    line = line.strip()
    if not line.startswith("{"):
        continue
    m = json.loads(line)
    inst = m.get("indication", {}).get("instance", m.get("instance", m))
    props = {p["name"]: p.get("value") for p in inst.get("properties", [])}
    if "EventID" in props and sys.argv[2] in ("", inst.get("className")):
        print("  alert %s (%s): event %s, trap %s: %s" % (inst.get("className"), props.get("PerceivedSeverity"),
              props.get("EventID"), props.get("TrapID", "none"), props.get("Description")))
PY
  if [ -n "$tpid" ] && [ "$1" != none ]; then
    for _ in $(seq 50); do tail -n +$((tseen + 1)) "$traps" | grep -q "\.$1|" && break; sleep 0.1; done
    tail -n +$((tseen + 1)) "$traps" | grep "\.$1|" | head -1 | sed 's/^/  snmptrapd: /' || echo "  snmptrapd: no trap $1"
  fi
}
alert() { # POINTER JSON TRAP [COUNT [CLASS]]: the change, then the first alerts and the trap
  watch_start "${4:-1}"
  # Only traps that arrive from now on are this change's.
  tseen=$(cat "$traps" 2>/dev/null | wc -l)
  echo "\$ kavsim set ROOT $1 '$2'"
  "$bin/sim/kavsim" set "$root" "$1" "$2"
  watch_show "$3" "${5:-}"
}
count() { # CLASS: how many instances of the class
  KAV_ROOT=$root "$om/kavcimcli" names root/qnz "$1" | grep -c "$1" || true
}

if grep -q '^root/qnz KAV_Processor ' "$etc/providers.reg"; then
  echo
  echo "== The processor provider (processor 2 predicted to fail in the event log before it loaded)"
  echo "  $(count KAV_Processor) processors, $(count KAV_ProcessorCore) cores, $(count KAV_HardwareThread) threads, $(count KAV_CacheMemory) caches"
  proc=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_Processor | tail -1)
  cli get "$proc" --properties DeviceID,ElementName,OperationalStatus,HealthState,MaxClockSpeed
  cli associator-names "$proc" --assoc-class KAV_AssociatedProcessorCacheMemory
  cli enumerate root/qnz KAV_ProcessorCollection --properties GroupOperationalStatus
  echo "-- subscribing enables the alerts; the next PerformWork raises it"
  watch_start
  subscribe
  watch_show 1001
  echo "-- the processor module's log of that alert"
  grep -h 'KAV_CPUIndication\]\[Info\] Send cpu indication\|Sent snmp trap' "$logs/KAVCPU.log" 2>/dev/null | head -2 | sed 's/^\[[^]]*\]/  /' 
fi

if grep -q '^root/qnz KAV_MemoryModule ' "$etc/providers.reg"; then
  echo
  echo "== The memory provider"
  subscribe
  echo "  $(count KAV_MemoryBoard) board(s), $(count KAV_MemoryModuleSlot) DIMM sockets, $(count KAV_MemoryModule) DIMMs"
  dimm=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_MemoryModule | head -1)
  cli get "$dimm" --properties ElementName,Capacity,PartNumber,OperationalStatus
  system=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_ComputerSystem | head -1)
  cli associator-names "$system" --assoc-class KAV_SystemMemory
  cli associator-names "$system" --assoc-class KAV_HostedMemoryCollection
  cli associator-names "$dimm"
  echo "\$ kavsim set ROOT /memory/dimms/2/status '\"degraded\"'"
  "$bin/sim/kavsim" set "$root" /memory/dimms/2/status '"degraded"'
  alert /memory/events '[{"type": 2, "action": 2, "data": 3}]' 6056 3
fi

if grep -q '^root/qnz KAV_Fan ' "$etc/providers.reg"; then
  echo
  echo "== The fan provider"
  subscribe
  n=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_Fan | grep -c KAV_Fan || true)
  echo "\$ kavcimcli names root/qnz KAV_Fan   ($n fans; the first two)"
  KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_Fan | head -2
  fan=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_Fan | head -1)
  cli get "$fan" --properties ElementName,FanType,OperationalStatus,CurrentSpeed,CurrentSpeedUnits
  cli associator-names "$fan"
  alert /sdrs/3/reading '{"value": 0.0, "masked": 16}' 6036 10 KAV_FanIndication | grep -v "event 100"
fi

if grep -q '^root/qnz KAV_SASArraySystem ' "$etc/providers.reg"; then
  echo
  echo "== The SAS HBA provider"
  subscribe
  echo "  $(count KAV_SASArraySystem) HBA(s), $(count KAV_SASStorageVolume) volume(s), $(count KAV_SASDiskDrive) disk drives, $(count KAV_SASStorageEnclosure) box(es)"
  cli enumerate root/qnz KAV_SASArraySystem --properties Name,ElementName,OperationalStatus
  cli enumerate root/qnz KAV_SASStorageVolume --properties DeviceID,ElementName,OperationalStatus,NumberOfBlocks
  sas=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_SASArraySystem | head -1)
  cli associator-names "$sas" --assoc-class KAV_SASArraySystemDiskDrive
  port=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_SASPortController | head -1)
  cli associator-names "$port" --assoc-class KAV_SASPortControllerPCIDevice
  echo "-- the direct drive reports a predictive failure: event 204 at the next PerformWork (the module relays no trap)"
  alert /sas/controllers/0/devices/3/asc 93 none 12 KAV_SASIndication
  cli enumerate root/qnz KAV_SASStorageSpecificCollection --properties GroupOperationalStatus,GroupStatusDescriptions
fi

if grep -q '^root/qnz KAV_RVLRecordLog ' "$etc/providers.reg"; then
  echo
  echo "== The server event log provider"
  log='root/qnz:KAV_RVLRecordLog.InstanceID="QNZ:KAV_RVLRecordLog:1"'
  echo "  $(count KAV_RVLLogEntry) entries"
  cli get "$log" --properties CurrentNumberOfRecords,OperationalStatus,StatusDescriptions,TimeOfLastChange
  cli associator-names "$log" --assoc-class KAV_RVLUseOfLog
  echo "\$ kavcimcli associator-names $log --assoc-class KAV_RVLLogManagesRecord   (the first two)"
  KAV_ROOT=$root "$om/kavcimcli" associator-names "$log" --assoc-class KAV_RVLLogManagesRecord | head -2
  cli invoke "$log" ClearLog
  cli get "$log" --properties CurrentNumberOfRecords,OperationalStatus
  echo "  $(count KAV_RVLLogEntry) entries"
fi

if grep -q '^root/qnz KAV_PQInstallationService ' "$etc/providers.reg"; then
  echo
  echo "== The firmware package installer (packages from a server on 127.0.0.1)"
  src=$(cd "$(dirname "$0")/.." && pwd)
  pkg() { # NAME IMAGE SIGNED: a package of the simulated flasher
    python3 - "$root/srv/pq/$1.json" "$1" "$2" "$3" "$bin/sim/libkavsimflasher.so" "$root/srv/signer.key" <<'PY'
import json, sys
out, name, image, signed, flasher, key = sys.argv[1:]
d = {"name": name, "flasher": flasher, "os": [["7", "0"]], "companions": ["libromtool.so"],
     "flash": {"status": ["Flashing system ROM " + image, "Flash complete"], "image": image, "version": "2.40"}}
if signed == "yes":
    d["sign"] = key
json.dump(d, open(out, "w"))
PY
    python3 "$src/sim/installer/mkpqpackage.py" "$root/srv/pq/$1.json" "$root/srv/pq" >/dev/null
  }
  pkg rom240.exe R3-ROM-2.40 yes
  pkg unsigned.exe R3-ROM-9.99 no
  coproc HTTP { exec python3 "$src/KAVPQInstaller/tests/httppeer.py" "$root/srv/pq"; }
  read -r hport <&"${HTTP[0]}"
  svc=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_PQInstallationService | head -1)
  install() { # URI: InstallFromURI, then the job followed to its end
    cli invoke "$svc" InstallFromURI "URI=$1" 'InstallOptions=uint16:{4}' 'InstallOptionValues=string:{x}' Target=string:system | tee "$root/var/run/install.txt"
    job=$(sed -n 's/^Job = //p' "$root/var/run/install.txt" | head -1)
    [ -n "$job" ] || return 0
    for _ in $(seq 100); do
      KAV_ROOT=$root "$om/kavcimcli" get "$job" --properties JobState | grep -q 'JobState.*= *4$' || break
      sleep 0.1
    done
    cli get "$job" --properties JobState,ErrorCode,ErrorDescription,PercentComplete
  }
  install "http://127.0.0.1:$hport/files/rom240.exe"
  cli invoke "$job" GetDetailedStatus | sed ':a;N;$!ba;s/\n"/"/g'
  echo "\$ kavsim get ROOT /server/flashed/image"
  "$bin/sim/kavsim" get "$root" /server/flashed/image
  sleep 0.5 # the next PerformWork sees the job ended and lets another start
  install "http://127.0.0.1:$hport/files/unsigned.exe"
  cli enumerate root/qnz KAV_LumoBlobdata --properties Blob,Data,ReadStatus
  echo "-- the heartbeat (event 100, no trap) at kavcimcli watch, once indications are enabled"
  KAV_ROOT=$root "$om/kavcimcli" watch root/qnz --count 1 > "$watched" 2>&1 &
  wpid=$!
  sleep 0.3
  subscribe
  timeout 10 tail --pid="$wpid" -f /dev/null || kill "$wpid" 2>/dev/null
  grep -E 'indication in|EventID|Summary|TrapID' "$watched" || cat "$watched"
  kill "$HTTP_PID" 2>/dev/null || true
fi

if grep -q '^root/qnz KAV_FCHBAFCPort ' "$etc/providers.reg"; then
  echo
  echo "== The Fibre Channel HBA provider"
  subscribe
  echo "  $(count KAV_FCHBAPortController) port controllers, $(count KAV_FCHBAFCPort) ports, $(count KAV_FCHBAFCPortStatistics) port statistics"
  fcport=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_FCHBAFCPort | head -1)
  cli get "$fcport" --properties ElementName,OperationalStatus,Speed,PermanentAddress
  cli associator-names "$fcport" --assoc-class KAV_FCHBAFCPortFCPortStatistics
  fcctl=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_FCHBAPortController | head -1)
  cli associator-names "$fcctl" --assoc-class KAV_FCHBAPortControllerPCIDevice
  echo "-- the second port left out of the consolidated status: a policy change at the next PerformWork"
  fclink=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_FCHBAFCPortGroupSystemSpecific | tail -1)
  [ ! -f "$root/tmp/KAV.heartbeats" ] || echo "   (heartbeats, event 100, are switched on here: the next ten alerts without them)"
  watch_start 10
  cli modify "$fclink" Included=boolean:false
  watch_show none | grep -v "event 100" || true
  alert /fc/adapters/0/ports/0/state 6 16028 10 | grep -v "event 100"
fi
if grep -q '^root/qnz KAV_CBArrayController ' "$etc/providers.reg"; then
  echo
  echo "== The array controller provider"
  subscribe
  cbctlr=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_CBArrayController | head -1)
  cli get "$cbctlr" --properties Name,ElementName,OperationalStatus,BatteryStatus,CacheStatus,AcceleratorBackupPowerSource
  cli associator-names "$cbctlr"
  echo "  views in root/cimv2:$(for c in QNVC_CBController QNVC_CBControllerFirmware QNVC_CBBattery QNVC_CBStorageVolume QNVC_CBStorageExtent; do
    printf ' %s %s' "$(KAV_ROOT=$root "$om/kavcimcli" names root/cimv2 $c | grep -c $c || true)" $c; done)"
  # -- array system, volumes, pools, initiator ports
  echo "  $(count KAV_CBArraySystem) array system(s), $(count KAV_CBStorageVolume) volume(s), $(count KAV_CBStoragePool) pool(s) and $(count KAV_CBPrimordialPool) primordial, $(count KAV_CBISASPort) initiator port(s)"
  cbarray=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_CBArraySystem | head -1)
  cli get "$cbarray" --properties Name,ElementName,OperationalStatus
  echo "  associators of the array system by class:$(KAV_ROOT=$root "$om/kavcimcli" associator-names "$cbarray" |
    sed -n 's/^[^:]*:\([A-Za-z_]*\)\..*/\1/p' | sort | uniq -c | awk '{printf " %s %s", $1, $2}')"
  cbvol=$(for v in $(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_CBStorageVolume); do
    KAV_ROOT=$root "$om/kavcimcli" get "$v" --properties ElementName | grep -q 'RAID 5' && echo "$v"; done | head -1)
  cli invoke "$cbvol" Identify Duration=uint32:30
  alert /cobalt/controllers/0/logicalDrives/1/status '"degraded"' 3034 150 KAV_CobaltStorageVolumeIndication
  cli get "$cbvol" --properties ElementName,OperationalStatus,HealthState
  cli get "$cbarray" --properties OperationalStatus,StatusDescriptions
  # -- end of the volume lines
  # -- drives, extents and their associators
  echo "  $(count KAV_CBDiskDrive) disk drives, $(count KAV_CBStorageExtent) extents"
  cbdrive=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_CBDiskDrive | grep QND0100002 | head -1)
  cli associator-names "$cbdrive"
  cli invoke "$cbdrive" Identify Duration=uint32:30
  alert /cobalt/controllers/0/drives/1/status '"predictive"' 3046 150 KAV_CobaltDiskDriveIndication
  cli get "$cbdrive" --properties DeviceID,HealthState,OperationalStatus,StatusDescriptions
  # -- end of the drive lines
  # -- enclosures, drive cages and an initiator-target path
  echo "  $(count KAV_CBStorageEnclosure) enclosures, $(count KAV_CBDriveCage) drive cages, $(count KAV_CBStorageEnclosureProcessor) enclosure processors, $(count KAV_CBSCSIInitiatorTargetLogicalUnitPath) initiator-target paths"
  echo "\$ kavcimcli get ITL --properties Initiator,Target,LogicalUnit,State   (ITL: the first drive's initiator-target path)"
  KAV_ROOT=$root "$om/kavcimcli" get "$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_CBSCSIInitiatorTargetLogicalUnitPath | head -1)" \
    --properties Initiator,Target,LogicalUnit,State | tail -n +2
  # -- end of the enclosure lines
  # -- the change engine: a drive pulled and put back
  cbpulled() { # STATUS COUNT: the drive's status, then the next runs until the disk drives number COUNT
    echo "\$ kavsim set ROOT /cobalt/controllers/0/drives/6/status '\"$1\"'"
    "$bin/sim/kavsim" set "$root" /cobalt/controllers/0/drives/6/status "\"$1\"" >/dev/null
    for _ in $(seq 300); do [ "$(count KAV_CBDiskDrive)" = "$2" ] && break; sleep 0.1; done
    echo "  after PerformWork: $(count KAV_CBDiskDrive) disk drives, $(count KAV_CBStorageExtent) extents, $(count KAV_CBTSASPort) target ports, $(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_CBArraySystemDiskDrive | grep -c QND0100007 || true) array links of QND0100007"
  }
  cbdrives=$(count KAV_CBDiskDrive)
  cbpulled pulled $((cbdrives - 1))
  cbpulled ok "$cbdrives"
  alert /cobalt/controllers/0/drives/0/status '"failed"' 3046 150 KAV_CobaltDiskDriveIndication
fi
if grep -q '^root/qnz KAV_SCSIHBAComputerSystem ' "$etc/providers.reg"; then
  echo
  echo "== The parallel SCSI HBA provider (it raises no alerts)"
  echo "  $(count KAV_SCSIHBAComputerSystem) HBA(s), $(count KAV_SCSIHBAPortController) port controller(s), $(count KAV_SCSIDASCSIProtocolEndpoint) DA endpoint(s)"
  scsihba=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_SCSIHBAComputerSystem | head -1)
  cli get "$scsihba" --properties Name,ElementName,OperationalStatus
  cli associator-names "$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_SCSIDASCSIProtocolEndpoint | head -1)"
  echo "\$ kavsim set ROOT /scsi/controllers/0/status 3   (then PerformWork refreshes the HBAs)"
  "$bin/sim/kavsim" set "$root" /scsi/controllers/0/status 3 >/dev/null
  scsigroup='root/qnz:KAV_SCSIHBAGroupCollection.InstanceID="QNZ:KAV_SCSIHBAGroupCollection:0"'
  for _ in $(seq 100); do
    KAV_ROOT=$root "$om/kavcimcli" get "$scsigroup" --properties GroupOperationalStatus 2>/dev/null | grep -q '{6}' && break
    sleep 0.1
  done
  cli get "$scsigroup" --properties GroupOperationalStatus,GroupStatusDescriptions
fi

if grep -q '^root/qnz KAV_EthernetPort ' "$etc/providers.reg"; then
  echo
  echo "== The Ethernet port provider"
  subscribe
  echo "  $(count KAV_EthernetPortController) controllers, $(count KAV_EthernetPort) ports, $(count KAV_EthernetLANEndpoint) LAN endpoints, $(count KAV_IPProtocolEndpoint) IP endpoints"
  port=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_EthernetPort | head -1)
  cli get "$port" --properties ElementName,PermanentAddress,Speed,OperationalStatus
  cli enumerate root/qnz KAV_IPProtocolEndpoint --properties Name,IPv4Address,IPv6Address,AddressOrigin
  system=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_ComputerSystem | head -1)
  cli associator-names "$system" --assoc-class KAV_EthernetDevice
  alert /pci/nics/0/link '"Down"' 18006 40 KAV_EthernetIndication | grep -v "event 100" || true
fi

if grep -q '^root/qnz KAV_PowerSupply ' "$etc/providers.reg"; then
  echo
  echo "== The power supply provider"
  subscribe
  echo "  $(count KAV_PowerSupply) supplies, $(count KAV_PowerMeter) power meters, $(count KAV_PowerRedundancySet) redundancy set"
  supply=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_PowerSupply | head -1)
  cli get "$supply" --properties ElementName,OperationalStatus,TotalOutputPower
  meter=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_PowerMeter | head -1)
  cli get "$meter" --properties CurrentReading,BaseUnits
  cli associator-names "$supply"
  echo "-- supply 1 pulled from its bay"
  alert /sdrs/0/reading '{"value": 0.0, "masked": 0}' 6034 10 KAV_PowerSupplyIndication | grep -v "event 100"
fi

if grep -q '^root/qnz KAV_ManagementProcessor ' "$etc/providers.reg"; then
  echo
  echo "== The management processor provider"
  subscribe
  mp=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_ManagementProcessor | head -1)
  cli get "$mp" --properties ElementName,OperationalStatus,IPv4Address
  cli enumerate root/qnz KAV_MPCollection --properties GroupOperationalStatus
  echo "-- a self-test error of the processor"
  alert /mp/diagErr 4 9005 10 KAV_MPIndication | grep -v "event 100"
fi

if grep -q '^root/qnz KAV_NumericSensor ' "$etc/providers.reg"; then
  echo
  echo "== The temperature sensor provider"
  subscribe
  echo "  $(count KAV_NumericSensor) sensors in $(count KAV_SensorCollection) collection"
  inlet=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_NumericSensor | head -1)
  cli get "$inlet" --properties ElementName,CurrentReading,UpperThresholdCritical,UpperThresholdFatal,CurrentState
  echo "-- the inlet temperature past its caution threshold (the alerts that follow, without heartbeats)"
  alert /sdrs/10/reading '{"value": 45.0, "masked": 16}' 6041 30 | grep -v "event 100"
fi

if grep -q '^root/qnz KAV_PCIDevice ' "$etc/providers.reg"; then
  echo
  echo "== The PCI provider"
  echo "  $(count KAV_PCIDevice) PCI functions, $(count KAV_PCICard) cards, $(count KAV_PCISlot) slots"
  dev=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_PCIDevice | grep '0000:37:00.0')
  cli get "$dev" --properties Name,PCIDeviceID,VendorID,ClassCode
  card=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_PCICard | sed -n 2p)
  cli associator-names "$card"
  slot=$(KAV_ROOT=$root "$om/kavcimcli" names root/qnz KAV_PCISlot | sed -n 2p)
  cli get "$slot" --properties Caption,Number,ConnectorPinout,SupportsHotPlug
fi
stop
trap - EXIT
echo "object manager stopped"

# An object manager of its own on another built-in profile laid out at
# DIR, with the modules of the registration files given; stop ends it.
own_om() { # PROFILE DIR REG...
  local profile=$1 dir=$2
  shift 2
  "$bin/sim/kavsim" layout "$dir" --profile "$profile" >/dev/null
  "$(dirname "$0")/cimom-root.sh" "$bin" "$dir" "$@"
  # What the modules say on standard error goes to a file beside it.
  (cd "$dir/var/run" && KAV_ROOT=$dir "$om/kavcimom" --daemon --quiet --simulated 30 --pidfile "$dir/var/run/kavcimom.pid" \
    2> "$dir/var/run/kavcimom.err") || { cat "$dir/var/run/kavcimom.err"; return 1; }
  pid=$(cat "$dir/var/run/kavcimom.pid")
  stop() { kill "$pid" 2>/dev/null && timeout 20 tail --pid="$pid" -f /dev/null || true; }
  trap stop EXIT
}

# The processor and array modules on the tiered server, in an object
# manager of their own: what only its hardware shows.
mapfile -t regs < <(find "$bin" \( -name KAVCPU.reg -o -name KAVCobalt.reg \) -not -path '*/CMakeFiles/*' | sort)
if [ ${#regs[@]} = 2 ]; then
  echo
  echo "== The processor and array controller providers, on the tiered profile"
  tiered=$root-tiered
  own_om tiered "$tiered" "${regs[@]}"
  tcli() { echo "\$ kavcimcli $*"; KAV_ROOT=$tiered "$om/kavcimcli" "$@" 2>&1; }
  tcount() { KAV_ROOT=$tiered "$om/kavcimcli" names root/qnz "$1" 2>/dev/null | grep -c "$1" || true; }
  tcli enumerate root/qnz KAV_SPSFirmware --properties ElementName,VersionString
  echo "  $(tcount KAV_SPSElementFirmwareIdentity) element and $(tcount KAV_SPSInstalledFirmwareIdentity) installed identity of the computer system"
  echo "  carrier firmware of the 6 backplane drives (the shelf's carriers fail authentication): $(tcount KAV_CBKesloCarrierAppFirmware) application, $(tcount KAV_CBKesloCarrierBootldrFirmware) boot loader; $(tcount KAV_CBKesloCarrierAppElementFirmwareIdentity)+$(tcount KAV_CBKesloCarrierBootldrElementFirmwareIdentity) element and $(tcount KAV_CBKesloCarrierAppInstalledFirmwareIdentity)+$(tcount KAV_CBKesloCarrierBootldrInstalledFirmwareIdentity) installed identities"
  tcli get 'root/qnz:KAV_CBKesloCarrierAppFirmware.InstanceID="QNZ:KAV_CBKesloCarrierAppFirmware-QND0100006"' --properties ElementName,VersionString
  ends() { # CLASS WHY: the DeviceIDs of the association's ends
    echo "\$ kavcimcli enumerate root/qnz $1   ($2)"
    KAV_ROOT=$tiered "$om/kavcimcli" enumerate root/qnz "$1" 2>&1 | sed -n 's/^ *\([A-Za-z]*\) = .*DeviceID="\([^"]*\)".*/  \1: \2/p'
  }
  ends KAV_CBCacheVolumeStorageVolume "the cache volume serves the data volume"
  ends KAV_CBSpareExtentStorageExtent "the spare's extent stands in for the failed drive's"
  stop
  trap - EXIT
  echo "object manager stopped"
fi

# The blade enclosure module on a blade of an enclosure, in an object
# manager of its own on the blade's root.
reg=$(find "$bin" -name KAVRackhiveLite.reg -not -path '*/CMakeFiles/*' | head -1)
if [ -n "$reg" ]; then
  echo
  echo "== The blade enclosure provider, on the blade profile"
  blade=$root-blade
  own_om blade "$blade" "$reg"
  bcli() { echo "\$ kavcimcli $*"; KAV_ROOT=$blade "$om/kavcimcli" "$@" 2>&1; }
  bcli enumerate root/qnz KAV_BladeEnclosureCS \
    --properties Name,Caption,OperationalStatus,ManagementIPAddress,ManagementAddresses,IPv6AddressSources
  bcli enumerate root/qnz KAV_BladeEnclosureFW --properties VersionString,MajorVersion,MinorVersion
  bcli names root/qnz KAV_BladeCSLocation
  stop
  trap - EXIT
  echo "object manager stopped"
fi
