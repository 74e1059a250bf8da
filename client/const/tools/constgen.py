#!/usr/bin/env python3
"""Rule-table generator: compiles a text source into C++ table definitions.

Usage: constgen.py SOURCE.txt OUT.inc  (source: `table TYPE NAME COUNT [sparse]`, `fields F...`, `default F=V...`, `columns F...`, rows `I[-J] V...` with `V+` counting up along a range, `list TYPE NAME [COUNT]` then values with `A..B` for a run; `#` starts a comment).

Values are C++ initializers written as they stand; words are split at spaces
outside double-quoted strings, and a `#` in a string is no comment. A table without `fields`
has one value per row; several `fields` lines add up. Every index below COUNT needs exactly one row, unless
the table is `sparse`: missing rows then take the defaults. The output is
included by the one source file that owns the tables, so every definition is
`static`. As a module: parse(text) -> list of Table and List objects.
"""

import re
import sys


class SourceError(Exception):
    pass


class Table:
    def __init__(self, ctype, name, count, sparse):
        self.ctype, self.name, self.count, self.sparse = ctype, name, count, sparse
        self.fields = ['value']
        self.scalar = True
        self.defaults = {}
        self.columns = None
        self.rows = {}

    def add_row(self, first, last, values, line):
        columns = self.columns or self.fields
        if len(values) != len(columns):
            raise SourceError(f'line {line}: {len(values)} values for {len(columns)} columns')
        if not 0 <= first <= last < self.count:
            raise SourceError(f'line {line}: index {first}-{last} outside {self.name}[{self.count}]')
        for step, index in enumerate(range(first, last + 1)):
            if index in self.rows:
                raise SourceError(f'line {line}: {self.name}[{index}] given twice')
            row = dict(self.defaults)
            for column, value in zip(columns, values):
                row[column] = counted(value, step, line)
            missing = [f for f in self.fields if f not in row]
            if missing:
                raise SourceError(f'line {line}: no value for {", ".join(missing)}')
            self.rows[index] = row

    def cpp(self):
        out = [f'static const {self.ctype} {self.name}[{self.count}] = {{']
        for index in range(self.count):
            row = self.rows.get(index)
            if row is None:
                if not self.sparse:
                    raise SourceError(f'{self.name}[{index}] has no row')
                row = self.defaults
                missing = [f for f in self.fields if f not in row]
                if missing:
                    raise SourceError(f'{self.name}: sparse rows need defaults for {", ".join(missing)}')
            values = [row[f] for f in self.fields]
            out.append(f'    {values[0]},' if self.scalar else '    { ' + ', '.join(values) + ' },')
        out.append('};')
        return '\n'.join(out)


class List:
    def __init__(self, ctype, name, count):
        self.ctype, self.name, self.count = ctype, name, count
        self.values = []

    def cpp(self):
        if self.count is not None and len(self.values) != self.count:
            raise SourceError(f'{self.name}: {len(self.values)} values, {self.count} expected')
        if not self.values:
            raise SourceError(f'{self.name}: empty list')
        lines = [f'static const {self.ctype} {self.name}[{len(self.values)}] = {{']
        for at in range(0, len(self.values), 12):
            lines.append('    ' + ', '.join(self.values[at:at + 12]) + ',')
        lines.append('};')
        return '\n'.join(lines)


def counted(value, step, line):
    if not value.endswith('+'):
        return value
    try:
        return str(int(value[:-1], 0) + step)
    except ValueError:
        raise SourceError(f'line {line}: {value} does not count') from None


def expanded(word, line):
    first, sep, last = word.partition('..')
    if not sep:
        return [word]
    try:
        first, last = int(first, 0), int(last, 0)
    except ValueError:
        raise SourceError(f'line {line}: {word} is not a run A..B') from None
    if first > last:
        raise SourceError(f'line {line}: run {word} counts down')
    return [str(v) for v in range(first, last + 1)]


def split_assignments(words, line):
    pairs = {}
    for word in words:
        field, sep, value = word.partition('=')
        if not sep or not value:
            raise SourceError(f'line {line}: {word} is not FIELD=VALUE')
        pairs[field] = value
    return pairs


def split_words(raw):
    words, word, quoted, escaped = [], '', False, False
    for ch in raw:
        if not quoted and ch == '#':
            break
        if not quoted and ch.isspace():
            if word:
                words.append(word)
            word = ''
            continue
        word += ch
        if quoted and escaped:
            escaped = False
        elif quoted and ch == '\\':
            escaped = True
        elif ch == '"':
            quoted = not quoted
    if word:
        words.append(word)
    return words


def parse(text):
    items, current = [], None
    for line, raw in enumerate(text.splitlines(), 1):
        words = split_words(raw)
        if not words:
            continue
        head, rest = words[0], words[1:]
        if head == 'table':
            if len(rest) not in (3, 4) or (len(rest) == 4 and rest[3] != 'sparse'):
                raise SourceError(f'line {line}: table TYPE NAME COUNT [sparse]')
            current = Table(rest[0], rest[1], int(rest[2], 0), len(rest) == 4)
            items.append(current)
        elif head == 'list':
            if len(rest) not in (2, 3):
                raise SourceError(f'line {line}: list TYPE NAME [COUNT]')
            current = List(rest[0], rest[1], int(rest[2], 0) if len(rest) == 3 else None)
            items.append(current)
        elif isinstance(current, List):
            for word in words:
                current.values.extend(expanded(word, line))
        elif current is None:
            raise SourceError(f'line {line}: values before a table')
        elif head == 'fields':
            if current.rows:
                raise SourceError(f'line {line}: fields after rows')
            current.fields = rest if current.scalar else current.fields + rest
            current.scalar = False
        elif head in ('default', 'columns'):
            unknown = [w.partition('=')[0] for w in rest if w.partition('=')[0] not in current.fields]
            if unknown:
                raise SourceError(f'line {line}: {current.name} has no field {", ".join(unknown)}')
            if head == 'default':
                current.defaults.update(split_assignments(rest, line))
            else:
                current.columns = rest
        else:
            match = re.fullmatch(r'(\d+)(?:-(\d+))?', head)
            if not match:
                raise SourceError(f'line {line}: {head} is not an index or a range')
            first = int(match[1])
            current.add_row(first, int(match[2] or first), rest, line)
    names = [item.name for item in items]
    if len(set(names)) != len(names):
        raise SourceError('a table name is used twice')
    return items


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.splitlines()[2])
    with open(argv[1], encoding='utf-8') as source:
        text = source.read()
    try:
        body = '\n\n'.join(item.cpp() for item in parse(text))
    except SourceError as error:
        sys.exit(f'{argv[1]}: {error}')
    with open(argv[2], 'w', encoding='utf-8', newline='\n') as out:
        out.write(f'// Written by constgen.py from {argv[1].rsplit("/", 1)[-1]}; edit the source.\n\n{body}\n')


if __name__ == '__main__':
    main(sys.argv)
