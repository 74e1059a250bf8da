#!/usr/bin/env python3
"""Assembles shader model 1.1 program text (vs.1.1 and ps.1.1) into the
Direct3D 9 token streams that the back end takes, as C++ arrays with their
constant-name tables. Besides the Direct3D instructions it knows the back
end's fog-factor directive, written "fogfactor oD0.a" or "fogfactor oD0".

Source format, one statement a line, "#" and "//" start comments:
    program NAME                  a program; its constant names, when the
    constants NAME ...            text gives them, are bound to c0, c1, ...
    vs.1.1 | ps.1.1               the version line, then the instructions
    end                           closes the program
Usage: dx9asm.py SOURCE OUTPUT PREFIX"""

import re
import struct
import sys

OPCODES = {
    'nop': (0, 0), 'mov': (1, 2), 'add': (2, 3), 'sub': (3, 3), 'mad': (4, 4), 'mul': (5, 3), 'rcp': (6, 2),
    'rsq': (7, 2), 'dp3': (8, 3), 'dp4': (9, 3), 'min': (10, 3), 'max': (11, 3), 'slt': (12, 3), 'sge': (13, 3),
    'exp': (14, 2), 'log': (15, 2), 'lit': (16, 2), 'dst': (17, 3), 'lrp': (18, 4), 'frc': (19, 2),
    'm4x4': (20, 3), 'm4x3': (21, 3), 'm3x4': (22, 3), 'm3x3': (23, 3), 'm3x2': (24, 3),
    'texcoord': (64, 1), 'texkill': (65, 1), 'tex': (66, 1), 'texbem': (67, 2), 'texbeml': (68, 2),
    'cnd': (80, 4),
}
DCL_USAGES = {'position': 0, 'blendweight': 1, 'blendindices': 2, 'normal': 3, 'texcoord': 5, 'tangent': 6,
              'binormal': 7, 'color': 10, 'fog': 11}
FOG_DIRECTIVE = 0xF000
SHIFTS = {'x2': 1, 'x4': 2, 'd2': 0xF}


class AsmError(Exception):
    pass


def register(text, pixel):
    """(type, number) of a register name."""
    named = {'opos': (4, 0), 'ofog': (4, 1), 'opts': (4, 2), 'a0': (3, 0)}
    low = text.lower()
    if low in named and not pixel:
        return named[low]
    m = re.fullmatch(r'(od|ot|r|v|c|t)(\d+)', low)
    if not m:
        raise AsmError('unknown register %s' % text)
    kind, number = m.group(1), int(m.group(2))
    types = {'r': 0, 'v': 1, 'c': 2, 'od': 5, 'ot': 6}
    if kind == 't':
        if not pixel:
            raise AsmError('t registers are for pixel programs')
        return 3, number
    if kind in ('od', 'ot') and pixel:
        raise AsmError('%s is for vertex programs' % text)
    return types[kind], number


def reg_bits(kind, number):
    return 0x80000000 | (kind & 7) << 28 | (kind & 0x18) << 8 | number


def write_mask(text):
    if not text:
        return 0xF
    mask = 0
    for ch in text.lower():
        bit = {'x': 1, 'r': 1, 'y': 2, 'g': 2, 'z': 4, 'b': 4, 'w': 8, 'a': 8}.get(ch)
        if bit is None or bit <= mask:
            raise AsmError('bad write mask %s' % text)
        mask |= bit
    return mask


def swizzle(text):
    if not text:
        return 0xE4
    comps = [{'x': 0, 'r': 0, 'y': 1, 'g': 1, 'z': 2, 'b': 2, 'w': 3, 'a': 3}.get(ch) for ch in text.lower()]
    if None in comps or len(comps) > 4:
        raise AsmError('bad swizzle %s' % text)
    comps += [comps[-1]] * (4 - len(comps))
    return comps[0] | comps[1] << 2 | comps[2] << 4 | comps[3] << 6


def destination(text, modifiers, pixel):
    name, _, mask = text.partition('.')
    kind, number = register(name, pixel)
    token = reg_bits(kind, number) | write_mask(mask) << 16
    for mod in modifiers:
        if mod == 'sat':
            token |= 1 << 20
        elif mod in SHIFTS:
            token |= SHIFTS[mod] << 24
        else:
            raise AsmError('unknown modifier _%s' % mod)
    return token


def source(text, pixel):
    text = text.strip()
    modifier = 0
    if text.startswith('1-'):
        modifier, text = 6, text[2:]
    elif text.startswith('-'):
        modifier, text = 1, text[1:]
    m = re.fullmatch(r'([A-Za-z]+\d*)(?:_(bias|bx2|x2))?(?:\.([xyzwrgba]+))?', text)
    if not m:
        raise AsmError('bad source %s' % text)
    kind, number = register(m.group(1), pixel)
    suffix = m.group(2)
    if suffix:
        if modifier == 6:
            raise AsmError('complement with _%s' % suffix)
        modifier = {'bias': 2, 'bx2': 4, 'x2': 7}[suffix] + (1 if modifier == 1 else 0)
    return reg_bits(kind, number) | swizzle(m.group(3)) << 16 | modifier << 24


def float_bits(text):
    return struct.unpack('<I', struct.pack('<f', float(text)))[0]


def instruction(line, pixel):
    coissue = line.startswith('+')
    line = line.lstrip('+').strip()
    mnemonic, _, rest = line.partition(' ')
    operands = [o.strip() for o in rest.split(',')] if rest.strip() else []
    name, *modifiers = mnemonic.lower().split('_')
    if name == 'dcl' and not pixel:
        usage = re.fullmatch(r'([a-z]+?)(\d*)', modifiers[0] if modifiers else '')
        if not usage or usage.group(1) not in DCL_USAGES or len(operands) != 1:
            raise AsmError('bad declaration %s' % line)
        index = int(usage.group(2) or 0)
        return [31, 0x80000000 | DCL_USAGES[usage.group(1)] | index << 16, destination(operands[0], [], pixel)]
    if name == 'def':
        if len(operands) != 5:
            raise AsmError('def takes a register and four values')
        return [81, destination(operands[0], [], pixel)] + [float_bits(v) for v in operands[1:]]
    if name == 'fogfactor':
        if pixel or len(operands) != 1:
            raise AsmError('fogfactor takes one vertex-program destination')
        token = destination(operands[0], [], pixel)
        if token not in (0xD0080000, 0xD00F0000):
            raise AsmError('fogfactor writes oD0.a or oD0')
        return [FOG_DIRECTIVE, 2, token]
    if name not in OPCODES:
        raise AsmError('unknown instruction %s' % mnemonic)
    opcode, count = OPCODES[name]
    if len(operands) != count:
        raise AsmError('%s takes %d operands' % (name, count))
    tokens = [opcode | (0x40000000 if coissue else 0)]
    if count:
        tokens.append(destination(operands[0], modifiers, pixel))
        tokens += [source(o, pixel) for o in operands[1:]]
    return tokens


def assemble(text, source_name):
    programs, current = [], None
    for number, raw in enumerate(text.splitlines(), 1):
        line = re.split(r'#|//', raw, 1)[0].strip()
        if not line:
            continue
        try:
            word = line.split()[0].lower()
            if word == 'program':
                current = {'name': line.split()[1], 'constants': [], 'tokens': [], 'pixel': None}
                programs.append(current)
            elif current is None:
                raise AsmError('statement outside a program')
            elif word == 'constants':
                current['constants'] += line.split()[1:]
            elif word in ('vs.1.1', 'ps.1.1'):
                current['pixel'] = word == 'ps.1.1'
                current['tokens'].append(0xFFFF0101 if current['pixel'] else 0xFFFE0101)
            elif current['pixel'] is None:
                raise AsmError('instruction before the version line')
            elif word == 'end':
                current['tokens'].append(0x0000FFFF)
                current = None
            else:
                current['tokens'] += instruction(line, current['pixel'])
        except AsmError as error:
            sys.exit('%s:%d: %s' % (source_name, number, error))
    if current is not None:
        sys.exit('%s: program %s has no end' % (source_name, current['name']))
    return programs


def main():
    source_name, output, prefix = sys.argv[1], sys.argv[2], sys.argv[3]
    programs = assemble(open(source_name, encoding='utf-8').read(), source_name)
    lines = ['// Generated by engine/gr/dx9/tools/dx9asm.py from %s: do not edit.' % source_name.split('/')[-1], '']
    for program in programs:
        name = '%s_PROGRAM_%s' % (prefix, program['name'])
        lines.append('const uint32_t %s[%d] = {' % (name, len(program['tokens'])))
        for at in range(0, len(program['tokens']), 8):
            lines.append('    ' + ', '.join('0x%08x' % t for t in program['tokens'][at:at + 8]) + ',')
        lines.append('};')
        if program['constants']:
            lines.append('const char * const %s_CONSTANTS[%d] = {' % (name, len(program['constants'])))
            lines.append('    ' + ', '.join('"%s"' % c for c in program['constants']) + ',')
            lines.append('};')
    open(output, 'w', encoding='utf-8').write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
