#!/usr/bin/env python3
"""The text ids that the built UI names, read from its sources, checked
against the local world's string source.

The UI names a text by a number: a constant whose name holds TEXT (or TXT,
TITLE, DESC), an array of numbers named so (or ITEMS) or handed to a
TextEncode call by element, the number or constant handed to a TextEncode
call, the text field of a table row (fields named text, nested, ...Text,
...TextId, titleId), runs of a table counted from their first text, or the
values of the rule tables (client/const/data) that a ...TextId getter the UI
calls returns (or the ...TextId field of the record a getter returns).
Numbers above 0 only (0 is the empty text of every table) and within the
string files. An id is missing when the string source has no line for it;
a line may leave a text empty on purpose.

The embedded texts, shown before any string file can be read, are named by
TEXTEMB constants and by the numbers handed to ConstTextEmbGetString (a
number plus the loop index counts up to the loop's bound); each must have
its default (English) variant written out, not a placeholder.

  uitextids.py list ROOT             the ids, one a line
  uitextids.py check ROOT STRINGS    fails on every id without a line and on
                                     every embedded text left a placeholder
"""

import pathlib
import re
import sys

SOURCE_DIRS = ('client/ui', 'client/lang', 'engine/dialog', 'engine/controls')
STRING_IDS = 99 * 1024  # the string files of a language hold no more
# Words of constants that hold TEXT but name a child, a layer, a style or the like.
NOT_TEXT = {'ANCHOR', 'ART', 'BITS', 'CHANGED', 'CHARS', 'CHILD', 'CHUNK', 'CLOSE', 'COLORS', 'COUNT', 'EFFECT',
            'EFFECTS', 'FIELD', 'FLAGS', 'INTERVAL', 'KIND', 'LAYER', 'LAYOUT', 'LOOK', 'MASK', 'MS', 'MSG', 'PLACE',
            'PREF', 'STYLE', 'STYLES', 'USE', 'VERTICAL', 'WORD'}
TEXT_WORDS = {'TEXT', 'TXT', 'TITLE', 'DESC'}
FIELD = re.compile(r'^(text|nested|\w*Text|\w*TextId|textId|titleId)$')
NUMBER = re.compile(r'^(0x[0-9a-fA-F]+|\d+)u?$')
ENCODE = re.compile(r'\bText(?:Encode|EncodeParams|Append|AppendParams|EncodeToBuffer|EncodeParamsToBuffer|'
                    r'AppendToBuffer|AppendParamsToBuffer)\s*\(\s*(?:[\w&]+\s*,\s*)?(\w+)\s*[,)]')
CONSTANT = re.compile(r'\b(?:constexpr|const)\s+(?:unsigned|uint32_t|int|uint16_t)\s+(\w+)\s*=\s*(0x[0-9a-fA-F]+|\d+)u?\s*;')
ENUMERATOR = re.compile(r'^\s*(\w+)\s*=\s*(0x[0-9a-fA-F]+|\d+)u?\s*,', re.M)
STRUCT = re.compile(r'struct\s+(\w+)\s*(?::[^{;]*)?\{(.*?)\};', re.S)
MEMBER = re.compile(r'^\s*(?:const\s+)?[\w:<>]+\s*\*?\s*(\w+)\s*(?:\[\w*\])?\s*(?:=[^;]*)?;', re.M)
TABLE = re.compile(r'\b(\w+)\s+(?:const\s+)?\w+\s*\[\s*\w*\s*\]\s*=\s*\{', re.M)
UNNAMED_TABLE = re.compile(r'struct\s*\{([^{}]*)\}\s*\w+\s*\[\s*\w*\s*\]\s*=\s*\{', re.S)
TEXT_ARRAY = re.compile(r'\b(?:unsigned|uint32_t)\s+(\w+)\s*\[\s*\w*\s*\]\s*=\s*\{([^{}]*)\}')
TEXT_ARRAY_NAME = re.compile(r'[Tt][Ee][Xx][Tt]|DESC|TITLE|[Ii][Tt][Ee][Mm][Ss]')
ENCODE_ARRAY = re.compile(r'\bText(?:Encode|EncodeParams)\s*\(\s*(\w+)\s*\[')


def sources(root):
    for folder in SOURCE_DIRS:
        for path in sorted((root / folder).rglob('*')):
            if path.suffix in ('.cpp', '.h', '.inc') and 'tests' not in path.parts:
                yield path


def is_text_name(name):
    words = name.split('_')
    named = any(w in TEXT_WORDS or (w.endswith(('TEXT', 'TXT')) and w != 'CONTEXT') for w in words)
    return named and not any(w in NOT_TEXT for w in words)


def rows(body):
    """The brace rows of a table body, each split at its top-level commas."""
    depth, start, found = 0, 0, []
    for i, ch in enumerate(body):
        if ch == '{':
            depth += 1
            if depth == 1:
                start = i + 1
        elif ch == '}':
            if depth == 1:
                found.append(split_top(body[start:i]))
            depth -= 1
    return found


def split_top(text):
    depth, start, parts = 0, 0, []
    for i, ch in enumerate(text):
        if ch in '({[':
            depth += 1
        elif ch in ')}]':
            depth -= 1
        elif ch == ',' and depth == 0:
            parts.append(text[start:i].strip())
            start = i + 1
    parts.append(text[start:].strip())
    return parts


def table_body(text, at):
    depth = 0
    for i in range(at, len(text)):
        if text[i] == '{':
            depth += 1
        elif text[i] == '}':
            depth -= 1
            if depth == 0:
                return text[at + 1:i]
    return ''


def value(token, constants):
    token = token.strip()
    if NUMBER.match(token):
        return int(token.rstrip('u'), 0)
    return constants.get(token)


def table_ids(table, fields, constants):
    ids = set()
    for row in table:
        if len(row) != len(fields):
            continue
        named = dict(zip(fields, row))
        for field, token in named.items():
            first = value(token, constants) if FIELD.match(field) else None
            if first is None:
                continue
            last = first
            if 'first' in named and 'last' in named:
                lo, hi = value(named['first'], constants), value(named['last'], constants)
                if lo is not None and hi is not None and hi >= lo:
                    last = first + hi - lo
            ids.update(range(first, last + 1))
    return ids


GETTER_CALL = re.compile(r'\b(Const\w+TextId)\s*\(')
GETTER_FIELD = re.compile(r'\b(Const\w+)\s*\([^;{}()]*\)\s*\.\s*(\w*TextId)\b')
TABLE_READ = re.compile(r'\b(s_\w+)\[[^\]]*\](?:\.(\w+))?')


def rule_table_ids(root, getters):
    """The values of the rule tables that the getters return: getters maps a
    getter's name to the field of the record it returns, None for a value."""
    sys.path.insert(0, str(root / 'client/const/tools'))
    import constgen
    reads = set()
    for path in sorted((root / 'client/const').glob('*.cpp')):
        text = path.read_text(encoding='utf-8', errors='replace')
        for getter, field in getters.items():
            match = re.search(r'\b' + getter + r'\s*\([^)]*\)\s*\{(.*?)\n\}', text, re.S)
            if match:
                reads.update((name, field or read) for name, read in TABLE_READ.findall(match.group(1)))
    tables = {}
    for path in sorted((root / 'client/const/data').glob('*.txt')):
        for item in constgen.parse(path.read_text(encoding='utf-8')):
            tables[item.name] = item
    ids = set()
    for name, field in reads:
        item = tables.get(name)
        if isinstance(item, constgen.List):
            values = item.values
        elif item is not None:
            values = [row.get(field or 'value', '') for row in item.rows.values()]
        else:
            values = []
        ids.update(int(v, 0) for v in values if NUMBER.match(v))
    return ids


def text_ids(root):
    texts = {p: p.read_text(encoding='utf-8', errors='replace') for p in sources(root)}
    structs = {}
    for text in texts.values():
        for name, body in STRUCT.findall(text):
            structs[name] = MEMBER.findall(body)
    getters = {g: None for text in texts.values() for g in GETTER_CALL.findall(text)}
    getters.update((g, f) for text in texts.values() for g, f in GETTER_FIELD.findall(text))
    ids = rule_table_ids(root, getters)
    for text in texts.values():
        constants = {n: int(v, 0) for n, v in CONSTANT.findall(text) + ENUMERATOR.findall(text)}
        ids.update(v for n, v in constants.items() if is_text_name(n))
        for token in ENCODE.findall(text):
            ids.add(value(token, constants))
        tables = [(structs.get(m.group(1)), m.end() - 1) for m in TABLE.finditer(text)]
        tables += [(MEMBER.findall(m.group(1)), m.end() - 1) for m in UNNAMED_TABLE.finditer(text)]
        for fields, at in tables:
            if fields:
                ids.update(table_ids(rows(table_body(text, at)), fields, constants))
        encoded = set(ENCODE_ARRAY.findall(text))
        for name, body in TEXT_ARRAY.findall(text):
            if TEXT_ARRAY_NAME.search(name) or name in encoded:
                ids.update(value(token, constants) for token in split_top(body))
    return sorted(i for i in ids if i and i < STRING_IDS)


EMBEDDED_DIRS = ('base', 'client', 'engine', 'net')
EMB_CONSTANT = re.compile(r'\b\w*TEXTEMB_\w+\s*=\s*(\d+)\s*[,;]')
EMB_CALL = re.compile(r'ConstTextEmbGetString\(\s*(\d+)\s*(?:\+\s*i\s*)?\)')
EMB_LOOP = re.compile(r'for\s*\(\s*unsigned\s+i\s*=\s*0\s*;\s*i\s*<\s*(\w+)\s*;[^)]*\)\s*\{?\s*[^;]*'
                      r'ConstTextEmbGetString\(\s*(\d+)\s*\+\s*i\s*\)')
ENUM_BODY = re.compile(r'enum\s*(?:\w+\s*)?(?::\s*\w+\s*)?\{([^{}]*)\}', re.S)
EMB_ROW = re.compile(r'^(\d+)\s+\{"([^"\\]*(?:\\.[^"\\]*)*)"', re.M)
PLACEHOLDER = re.compile(r'^[a-z-]+:text\d+')


def embedded_ids(root):
    texts = [path.read_text(encoding='utf-8', errors='replace')
             for folder in EMBEDDED_DIRS for path in sorted((root / folder).rglob('*'))
             if path.suffix in ('.cpp', '.h') and 'tests' not in path.parts]
    bounds = {}
    for text in texts:
        bounds.update((n, int(v, 0)) for n, v in CONSTANT.findall(text))
        for body in ENUM_BODY.findall(text):
            names = [item.split('=')[0].strip() for item in body.split(',')]
            bounds.update((name, at) for at, name in enumerate(n for n in names if n) if name not in bounds)
    ids = set()
    for text in texts:
        text = re.sub(r'//[^\n]*', '', text)
        ids.update(int(v) for v in EMB_CONSTANT.findall(text) + EMB_CALL.findall(text))
        for bound, first in EMB_LOOP.findall(text):
            ids.update(range(int(first), int(first) + bounds.get(bound, 1)))
    return sorted(ids)


def embedded_placeholders(root):
    rows = dict(EMB_ROW.findall((root / 'client/const/data/consttext.txt').read_text(encoding='utf-8')))
    return [i for i in embedded_ids(root) if PLACEHOLDER.match(rows.get(str(i), 'none:text0'))]


def string_source(path):
    """The texts of the string source (see content/strings.txt) by id."""
    texts = {}
    for line in pathlib.Path(path).read_text(encoding='utf-8').splitlines():
        if not line.strip() or line.startswith(';'):
            continue
        key, sep, text = line.partition('=')
        if not sep:
            continue
        lo, _, hi = key.partition('-')
        for i in range(int(lo), int(hi or lo) + 1):
            texts[i] = text
    return texts


def main(argv):
    if len(argv) == 3 and argv[1] == 'list':
        print('\n'.join(str(i) for i in text_ids(pathlib.Path(argv[2]))))
        return 0
    if len(argv) == 4 and argv[1] == 'check':
        root  = pathlib.Path(argv[2])
        texts = string_source(argv[3])
        missing = [i for i in text_ids(root) if i not in texts]
        for i in missing:
            print(f'text {i}: no text in {argv[3]}')
        placeholders = embedded_placeholders(root)
        for i in placeholders:
            print(f'embedded text {i}: a placeholder in client/const/data/consttext.txt')
        return 1 if missing or placeholders else 0
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
