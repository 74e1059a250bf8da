#!/usr/bin/python3
# Checks the golden character summaries of data/uichsummary_golden.inc with a
# reader of its own: Python's struct on the stored little-endian layout, so
# that the bytes the C++ round trip compares against are known to carry the
# listed fields at their offsets.
#   uichsummaryref.py <golden file>
import struct
import sys

HEAD = '<HHII16sIB4x'
ITEM = '<HHB'


def check(line):
    parts = line.split()
    data = bytes.fromhex(parts[0])
    map_id, map_extra, appearance = int(parts[1], 0), int(parts[2], 0), int(parts[3], 0)
    location = bytes.fromhex(parts[4])
    chapter, level, pvp, secondary, costume = (int(p, 0) for p in parts[5:10])
    items = [tuple(int(v, 0) for v in p.split(':')) for p in parts[10:]]

    errors = []
    expect = lambda what, got, want: got == want or errors.append('%s: %r, expected %r' % (what, got, want))
    head = struct.calcsize(HEAD)
    expect('head size', head, 37)
    expect('length', len(data), head + struct.calcsize(ITEM) * len(items))
    version, got_map, got_extra, got_app, got_loc, bits, count = struct.unpack_from(HEAD, data)
    expect('version', version, 6)
    expect('mapId', got_map, map_id)
    expect('mapExtra', got_extra, map_extra)
    expect('appearance', got_app, appearance)
    expect('location', got_loc, location)
    expect('chapter', bits & 0xF, chapter)
    expect('level', (bits >> 4) & 0x1F, level)
    expect('isPvp', (bits >> 9) & 1, pvp)
    expect('secondary', (bits >> 10) & 0xF, secondary)
    expect('showCostume', (bits >> 14) & 1, costume)
    expect('unused bits', bits >> 15, 0)
    expect('reserved', data[33:37], bytes(4))
    expect('count', count, len(items))
    for i, item in enumerate(items):
        expect('item %d' % i, struct.unpack_from(ITEM, data, head + 5 * i), item)
    return errors


def main():
    failed = 0
    vectors = 0
    with open(sys.argv[1]) as golden:
        for number, line in enumerate(golden, 1):
            line = line.strip()
            if not line or line.startswith(('#', 'R"(', ')"')):
                continue
            vectors += 1
            for error in check(line):
                print('line %d: %s' % (number, error))
                failed += 1
    if not vectors:
        print('no vectors')
        return 1
    print('%d vectors, %d errors' % (vectors, failed))
    return 1 if failed else 0


sys.exit(main())
