#!/usr/bin/env python3
"""An independent sealed-deck draw, written from the rules rather than from
the C++ code: writes the pools of a few seeds as a C++ table for the tests.

Usage: sealeddeckref.py constsealeddeck.txt OUT.inc
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools'))
import constgen  # noqa: E402  (reads the data source only)

NO_SKILL = 3433
ORDER = [7, 5, 4, 6, 3, 1, 2, 10, 8, 9]
COUNTS_20 = {1: (17, 3), 2: (19, 4), 3: (16, 4), 4: (20, 5), 5: (20, 5),
             6: (20, 5), 7: (17, 3), 8: (16, 4), 9: (17, 3), 10: (17, 3)}
CASES = [  # seed, deck size, profession (11 all, 0 common only), skip secondary
    (1, 20, 11, False),
    (0xDEADBEEF, 20, 11, False),
    (424242, 20, 3, False),
    (424242, 20, 2, False),
    (7, 20, 7, False),
    (7, 20, 7, True),
    (99, 12, 8, False),
    (0x7FFFFFFF, 40, 4, False),
    (5, 20, 0, False),
]


class ParkMiller:
    """The base runtime's generator: multiplier 48271 with its 32-bit reduction."""

    def __init__(self, seed):
        self.x = seed or 123459876

    def next(self):
        x = (48271 * self.x - (self.x // 44488) * 0x7FFFFFFF) & 0xFFFFFFFF
        if x & 0x80000000:
            x = (x + 0x80000000) & 0xFFFFFFFF
        self.x = x or 123459876
        return self.x


def draw(seed, pool, pick_b, pick_c, want):
    rand, deck, candidates = ParkMiller(seed), [], []
    for pick in (pick_b, pick_c):
        if pick:
            r = rand.next() % len(pick)
            deck.append(pick[r])
            want -= 1
            candidates += pick[:r] + pick[r + 1:]
    candidates += pool
    while want > 0 and candidates:
        deck.append(candidates.pop(rand.next() % len(candidates)))
        want -= 1
    return deck


def build(lists, seed, n, profession, skip_secondary):
    if not seed:
        return []
    master = ParkMiller(seed)
    primary = {p: master.next() for p in ORDER}
    secondary = {p: master.next() for p in ORDER}
    deck = []
    for p in ORDER:
        if profession not in (11, p):
            continue
        count, second = COUNTS_20[p] if n == 20 else (n - n // 4, n // 4)
        fixed = [s for s in lists[f's_fixed{p}'] if s != NO_SKILL]
        deck += fixed
        deck += draw(primary[p], lists[f's_pool{p}'], lists.get(f's_pickB{p}', []),
                     lists.get(f's_pickC{p}', []), count - len(fixed))
        if not skip_secondary:
            deck += draw(secondary[p], lists[f's_secondary{p}'], [], [], second)
    if profession in (0, 11):
        deck += lists['s_commonSkills']
    return deck


def main(argv):
    with open(argv[1], encoding='utf-8') as source:
        items = constgen.parse(source.read())
    lists = {item.name: [int(v, 0) for v in item.values] for item in items}
    out = ['// Written by sealeddeckref.py; the independent reference of the sealed-deck tests.', '']
    rows = []
    for index, (seed, n, profession, skip) in enumerate(CASES):
        deck = build(lists, seed, n, profession, skip)
        out.append(f'static const unsigned s_expected{index}[] = {{')
        out += ['    ' + ', '.join(map(str, deck[i:i + 12])) + ',' for i in range(0, len(deck), 12)]
        out.append('};')
        rows.append(f'    {{ {seed:#x}u, {n}, {profession}, {"true" if skip else "false"}, '
                    f's_expected{index}, {len(deck)} }},')
    out += ['', 'static const SealedDeckCase s_expectedPools[] = {'] + rows + ['};', '']
    with open(argv[2], 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(out))


if __name__ == '__main__':
    main(sys.argv)
