#!/usr/bin/env python3
"""Development check of the game protocol's transcription.

Compares the message descriptions in the modules' *msg.cpp files with the
protocol catalogue document (the markdown text that lists them module by
module, as "| id | fields |" rows under "Client to server:" and "Server to
client:"), and prints the counts per module, the ids without a description
and the largest records.

    python3 gamemsgcheck.py <catalogue.md> [repository root]

Exits with 1 on any difference.
"""

import os
import re
import sys

MODULE_FILES = {
    'Trade client': 'client/trade/trdclimsg.cpp',
    'Account client': 'client/account/acctclimsg.cpp',
    'Agent module': 'engine/agent/agmsg.cpp',
    'Cinematic': 'client/cinematic/ciclimsg.cpp',
    'Communication client': 'client/comm/commclimsg.cpp',
    'Gadget client': 'client/gadget/gdclimsg.cpp',
    'Character client': 'client/char/charmsg.cpp',
    'Guild client': 'client/guild/guclimsg.cpp',
    'Item client': 'client/item/itclimsg.cpp',
    'Mission client': 'client/mission/msclimsg.cpp',
    'Party client': 'client/party/pyclimsg.cpp',
}

# The game-server connection's own messages live with the network client.
CONNECTION_SENDS = {8, 9}
CONNECTION_RECVS = {10, 11, 12, 13, 14}


def split_top(text, open_ch, close_ch):
    parts, depth, cur = [], 0, ''
    for ch in text:
        if ch == open_ch:
            depth += 1
        elif ch == close_ch:
            depth -= 1
        if ch == ',' and depth == 0:
            parts.append(cur.strip())
            cur = ''
        else:
            cur += ch
    if cur.strip():
        parts.append(cur.strip())
    return parts


def read_catalogue(path):
    """{module: {'send': {id: (fields, ignored)}, 'recv': ...}} and the counts the text states."""
    text = open(path, encoding='utf-8').read()
    modules, module, direction = {}, None, None
    for line in text.split('\n'):
        m = re.match(r'^([A-Z][a-z]+ (?:client|module)|Cinematic) messages\.$', line)
        if m and m.group(1) in MODULE_FILES:
            module = m.group(1)
            modules[module] = {'send': {}, 'recv': {}}
            continue
        if line == 'Client to server:':
            direction = 'send'
        elif line == 'Server to client:':
            direction = 'recv'
        elif line.startswith('**') or line.startswith('# '):
            module = None
        elif module:
            m = re.match(r'^\| (\d+) \| (.*) \|$', line)
            if m:
                fields = m.group(2)
                ignored = '(accepted and ignored)' in fields
                fields = fields.replace('(accepted and ignored)', '').strip()
                fields = [] if fields == '(none)' else split_top(fields, '{', '}')
                msg_id = int(m.group(1))
                assert msg_id not in modules[module][direction], (module, direction, msg_id)
                modules[module][direction][msg_id] = (fields, ignored)
    stated = {}
    for sentence in re.findall(r'(?:counts registered are|Registration counts[^:]*): ([^.]*)\.', text):
        for name, sends, recvs in re.findall(r'([a-z]+) (\d+) and (\d+)', sentence):
            stated[name] = (int(sends), int(recvs))
    return modules, stated


def notation(call):
    m = re.fullmatch(r'MsgField(\w+)\(([^)]*)\)', call)
    if not m:
        raise ValueError('not a field command: ' + call)
    kind, args = m.group(1), [a.strip() for a in m.group(2).split(',') if a.strip()]
    if kind in ('Word', 'Vec1', 'Vec2', 'Vec3'):
        name = kind.lower()
        return name + (':' + args[0] if args and args[0] != '0' else '')
    simple = {'Int': 'int', 'Str': 'str', 'Bytes': 'bytes', 'Struct': 'struct', 'XInt': 'xint', 'XBytes': 'xbytes'}
    if kind in simple:
        return simple[kind] + args[0]
    if kind == 'Count':
        return 'count%sx%s' % (args[0], args[1])
    if kind in ('Var', 'XVar'):
        return kind.lower()
    raise ValueError(call)


def read_module(path):
    """{'send': {id: (fields, ignored)}, 'recv': ...} from a module's description file."""
    text = open(path, encoding='utf-8').read()
    arrays = {}
    for prefix, name_id, body in re.findall(r'constexpr MsgField ([CS])MSG_(\d+)\[\] = \{(.*?)\};', text, re.S):
        items = split_top(' '.join(body.split()), '(', ')')
        msg_id = int(items[0])
        assert msg_id == int(name_id), (path, name_id, msg_id)
        # A struct's members are all the commands after it.
        fields, members = [], None
        for call in items[1:]:
            token = notation(call)
            if members is not None:
                members.append(token)
            else:
                fields.append(token)
                if token.startswith('struct'):
                    members = []
        if members is not None:
            fields[-1] += '{' + ', '.join(members) + '}'
        arrays[(prefix, msg_id)] = fields
    result = {'send': {}, 'recv': {}}
    for name in re.findall(r'MSG_SEND_DEF\(CMSG_(\d+)\)', text):
        result['send'][int(name)] = (arrays.pop(('C', int(name))), False)
    for name, dispatch in re.findall(r'MSG_RECV_DEF\(SMSG_(\d+), (\w+)\)', text):
        result['recv'][int(name)] = (arrays.pop(('S', int(name))), dispatch == 'OnIgnored')
    if arrays:
        raise ValueError('%s: descriptions not registered: %s' % (path, sorted(arrays)))
    return result


def record_bytes(fields):
    """The largest record of a description, as the registry measures it."""
    total, struct_start, struct_count = 4, None, 0
    pending = 0

    def field_bytes(token):
        nonlocal pending
        m = re.fullmatch(r'(word|vec1)(:\d)?', token)
        if m:
            return 4
        if token.startswith('vec2'):
            return 8
        if token.startswith('vec3'):
            return 12
        m = re.fullmatch(r'x?int(\d)', token)
        if m:
            return 4
        m = re.fullmatch(r'x?bytes(\d+)', token)
        if m:
            return int(m.group(1))
        m = re.fullmatch(r'str(\d+)', token)
        if m:
            return 2 * int(m.group(1))
        m = re.fullmatch(r'count(\d+)x(\d+)', token)
        if m:
            pending = int(m.group(1)) * int(m.group(2))
            return 4
        if token in ('var', 'xvar'):
            size, pending = pending, 0
            return size
        raise ValueError(token)

    for token in fields:
        m = re.fullmatch(r'struct(\d+)\{(.*)\}', token)
        if m:
            struct_count = int(m.group(1))
            item = sum(field_bytes(t) for t in split_top(m.group(2), '{', '}'))
            total += 4 + item * (struct_count + 1)
        else:
            total += field_bytes(token)
    return total


def ranges(ids):
    ids = sorted(ids)
    if not ids:
        return 'none'
    out, start, prev = [], ids[0], ids[0]
    for i in ids[1:] + [None]:
        if i is not None and i == prev + 1:
            prev = i
            continue
        out.append(str(start) if start == prev else '%d-%d' % (start, prev))
        if i is not None:
            start = prev = i
    return ', '.join(out)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    root = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '../../..')
    catalogue, stated = read_catalogue(sys.argv[1])
    failures = 0
    sends, recvs = {}, {}
    print('%-22s %6s %6s   stated' % ('module', 'sends', 'recvs'))
    for module, path in MODULE_FILES.items():
        expected = catalogue.get(module)
        actual = read_module(os.path.join(root, path))
        if expected is None:
            print('%s: not in the catalogue' % module)
            failures += 1
            continue
        for direction in ('send', 'recv'):
            for msg_id in sorted(set(expected[direction]) | set(actual[direction])):
                want = expected[direction].get(msg_id)
                have = actual[direction].get(msg_id)
                if want != have:
                    print('DIFF %s %s %s: catalogue %s, code %s' % (module, direction, msg_id, want, have))
                    failures += 1
        for msg_id, desc in actual['send'].items():
            assert msg_id not in sends, ('send', msg_id)
            sends[msg_id] = (module, desc[0])
        for msg_id, desc in actual['recv'].items():
            assert msg_id not in recvs, ('recv', msg_id)
            recvs[msg_id] = (module, desc[0])
        key = module.split()[0].lower()
        key = {'communication': 'communication', 'character': 'character'}.get(key, key)
        counts = (len(actual['send']), len(actual['recv']))
        note = stated.get(key)
        if note is not None and note != counts:
            print('DIFF %s: counts %s, stated %s' % (module, counts, note))
            failures += 1
        print('%-22s %6d %6d   %s' % (module, counts[0], counts[1], note))

    print('total %d sends, %d receives' % (len(sends), len(recvs)))
    send_gaps = set(range(max(sends) + 1)) - set(sends) - CONNECTION_SENDS
    recv_gaps = set(range(max(recvs) + 1)) - set(recvs) - CONNECTION_RECVS
    print('send ids up to %d; undescribed besides the connection\'s own: %s' % (max(sends), ranges(send_gaps)))
    print('receive ids up to %d; undescribed besides the connection\'s own: %s' % (max(recvs), ranges(recv_gaps)))
    largest = sorted(((record_bytes(f), i, m) for i, (m, f) in recvs.items()), reverse=True)[:3]
    print('largest receive records: ' + ', '.join('%d (%s %d)' % (b, m, i) for b, i, m in largest))
    largest = sorted(((record_bytes(f), i, m) for i, (m, f) in sends.items()), reverse=True)[:3]
    print('largest send records: ' + ', '.join('%d (%s %d)' % (b, m, i) for b, i, m in largest))
    ignored = sorted(i for m in MODULE_FILES for i, d in catalogue[m]['recv'].items() if d[1])
    print('accepted and ignored: %s' % ', '.join(map(str, ignored)))

    expected_totals = (187, 476)
    if (len(sends), len(recvs)) != expected_totals:
        print('DIFF totals %s, expected %s' % ((len(sends), len(recvs)), expected_totals))
        failures += 1
    print('differences: %d' % failures)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
