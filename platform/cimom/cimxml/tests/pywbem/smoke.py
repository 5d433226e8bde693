# The fans enumerated, and each found again by the path it came with:
# prints "N fans", then a line for each that was not the same again.
import pywbempeer

conn, _ = pywbempeer.connect()
fans = conn.EnumerateInstances('KAV_Fan')
print('%d fans' % len(fans))
bad = 0
for fan in fans:
    again = conn.GetInstance(fan.path)
    if again.path != fan.path or again.get('DeviceID') != fan.get('DeviceID'):
        print('not the same again: %s -> %s' % (fan.path, again.path))
        bad += 1
conn.close()
raise SystemExit(1 if bad or not fans else 0)
