#!/usr/bin/env python3
"""Writes program material blobs (the groundcover clusters', the sky's): "KMAT"
version 4 with a "GRMT" header and a "DX9S" shader set of one technique of
one pass, whose vertex and pixel programs come from the program text,
assembled by the back end's assembler. Every integer is little-endian; records locate their
arrays by offsets relative to the field that holds them.

Source format, one statement a line, "#" starts a comment:
    constants NAME=REGISTERS ...   more constants of the blobs below, from c0 up
    blob NAME sort=KIND sets=N textures=N transforms=N vs=PROGRAM ps=PROGRAM [blend=over]
              [stages=STAGE,...]
                                   sets: the texture coordinate sets the vertices carry;
                                   blend=over: a premultiplied colour drawn over what is there;
                                   stages, one a sampler: "-" nothing, or N, the material's
                                   texture transform N, with "p" projected coordinates and "b"
                                   bumped by that perturbation matrix
A program that names its own constants binds those, from c0 up, instead.
Usage: mapkmatgen.py SOURCE PROGRAMS OUTPUT PREFIX"""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'gr', 'dx9', 'tools'))
import dx9asm  # noqa: E402

# Direct3D 9 render and sampler states a pass sets.
RS_SRCBLEND, RS_DESTBLEND, RS_CULLMODE, RS_ALPHABLENDENABLE = 19, 20, 22, 27
CULL_NONE, BLEND_ONE, BLEND_INVSRCALPHA = 1, 2, 6
# A stage's coordinate words and the pass flag for bump matrices.
TEXGEN_4D, STAGE_BUMP, STAGE_NONE, PASS_PERTURB = 0x100, 0x100, 0xffffffff, 0x400
SAMP_MAGFILTER, SAMP_MINFILTER, LINEAR = 5, 6, 2


class Writer:
    def __init__(self):
        self.out = bytearray()

    def size(self):
        return len(self.out)

    def put(self, value):
        at = len(self.out)
        self.out += struct.pack('<I', value & 0xffffffff)
        return at

    def tag(self, text):
        return self.put(struct.unpack('<I', text.encode())[0])

    def name(self, text):
        self.out += text.encode() + b'\0'

    def set(self, at, value):
        self.out[at:at + 4] = struct.pack('<I', value & 0xffffffff)

    def link(self, field, target):
        self.set(field, target - field)

    def close(self, count_field):
        self.set(count_field, self.size() - count_field - 4)


def write_shader(w, tokens, constants):
    w.tag('SHAD')
    count = w.put(0)
    w.put(len(tokens))
    token_field = w.put(0)
    w.put(len(constants))
    register_field = w.put(0)
    table_field = w.put(0)
    w.link(token_field, w.size())
    for token in tokens:
        w.put(token)
    w.link(register_field, w.size())
    first = 0
    for _, registers in constants:
        w.put(first | registers << 16)
        first += registers
    w.link(table_field, w.size())
    entries = w.size()
    for _ in constants:
        w.put(0)
    for i, (name, _) in enumerate(constants):
        w.link(entries + 4 * i, w.size())
        w.name(name)
    w.close(count)


def write_sampler_block(w, index):
    w.put(index)
    w.put(3)
    words = w.put(0)
    w.link(words, w.size())
    w.put(1 << SAMP_MAGFILTER | 1 << SAMP_MINFILTER)
    w.put(LINEAR)
    w.put(LINEAR)


def stage_words(stage):
    """The coordinate word and the material-word index of a stage."""
    if stage == '-':
        return 0, STAGE_NONE
    index = int(stage.rstrip('pb'))
    return (TEXGEN_4D if 'p' in stage else 0), index | (STAGE_BUMP if 'b' in stage else 0)


def write_pass(w, textures, blend, stages):
    # Render states by number, in the order of their bits.
    states = {RS_CULLMODE: CULL_NONE}
    if blend:
        states.update({RS_SRCBLEND: BLEND_ONE, RS_DESTBLEND: BLEND_INVSRCALPHA, RS_ALPHABLENDENABLE: 1})
    words = [stage_words(stage) for stage in stages]
    w.tag('PASS')
    count = w.put(0)
    w.put(2 + len(states))
    state_field = w.put(0)
    w.put(textures)
    sampler_field = w.put(0)
    w.put(1)  # the pixel shader, after the vertex shader
    w.put(0)
    w.put(len(words))
    gen_field = w.put(0)
    word_field = w.put(0)
    w.put(0)  # no lighting
    w.put(PASS_PERTURB if any(index != STAGE_NONE and index & STAGE_BUMP for _, index in words) else 0)
    w.link(state_field, w.size())
    w.put(sum(1 << state for state in states))
    w.put(0)
    for state in sorted(states):
        w.put(states[state])
    w.link(sampler_field, w.size())
    for i in range(textures):
        w.put(i)
    if words:
        w.link(gen_field, w.size())
        for gen, _ in words:
            w.put(gen)
        w.link(word_field, w.size())
        for _, index in words:
            w.put(index)
    w.close(count)


def blob_bytes(blob, constants, programs):
    w = Writer()
    w.tag('KMAT')
    w.put(4)
    w.tag('GRMT')
    w.put(24)
    textures, transforms = blob['textures'], blob['transforms']
    every = (1 << textures) - 1
    w.put(blob['sets'] | textures << 8 | transforms << 16 | blob['sort'] << 24)
    w.put(0)
    for usage in (0, 0, every, every):
        w.put(usage)

    w.tag('DX9S')
    chunk = w.put(0)
    start = w.size()
    w.put(textures)
    block_table = w.put(0)
    w.put(2)
    shader_table = w.put(0)
    w.put(1)
    technique_table = w.put(0)
    block_entries = w.size()
    w.link(block_table, block_entries)
    for _ in range(textures):
        w.put(0)
    shader_entries = w.size()
    w.link(shader_table, shader_entries)
    w.put(0)
    w.put(0)
    technique_entry = w.size()
    w.link(technique_table, technique_entry)
    w.put(0)
    for i in range(textures):
        w.link(block_entries + 4 * i, w.size())
        write_sampler_block(w, i)
    for i, program in enumerate((blob['vs'], blob['ps'])):
        w.link(shader_entries + 4 * i, w.size())
        tokens, own = programs[program]
        write_shader(w, tokens, [(name, 1) for name in own] or constants)
    w.link(technique_entry, w.size())
    w.tag('TECH')
    technique_count = w.put(0)
    name_field = w.put(0)
    w.put(0)
    w.put(1)
    pass_table = w.put(0)
    w.put(0x0101 | 0x0101 << 16)  # pixel and vertex shader 1.1
    w.link(name_field, w.size())
    w.name('high')
    w.link(pass_table, w.size())
    pass_entry = w.put(0)
    w.close(technique_count)
    w.link(pass_entry, w.size())
    write_pass(w, textures, blob['blend'], blob['stages'])
    w.set(chunk, w.size() - start)
    return bytes(w.out)


def parse(text, source_name):
    constants, blobs = [], []
    for number, raw in enumerate(text.splitlines(), 1):
        words = raw.split('#', 1)[0].split()
        if not words:
            continue
        fields = dict(word.split('=', 1) for word in words[1:] if '=' in word)
        if words[0] == 'constants':
            constants += [(name, int(count)) for name, count in fields.items()]
        elif words[0] == 'blob':
            if fields.get('blend', 'over') != 'over':
                sys.exit('%s:%d: blend=%s not understood' % (source_name, number, fields['blend']))
            blobs.append({'name': words[1], 'constants': list(constants), 'sort': int(fields.get('sort', 1)),
                          'sets': int(fields.get('sets', 1)),
                          'textures': int(fields['textures']), 'transforms': int(fields.get('transforms', 0)),
                          'vs': fields['vs'], 'ps': fields['ps'], 'blend': fields.get('blend') == 'over',
                          'stages': fields['stages'].split(',') if 'stages' in fields else []})
        else:
            sys.exit('%s:%d: %s not understood' % (source_name, number, words[0]))
    return constants, blobs


def main():
    source_name, program_name, output, prefix = sys.argv[1:5]
    constants, blobs = parse(open(source_name, encoding='utf-8').read(), source_name)
    assembled = dx9asm.assemble(open(program_name, encoding='utf-8').read(), program_name)
    programs = {program['name']: (program['tokens'], program['constants']) for program in assembled}
    lines = ['// Generated by engine/map/tools/mapkmatgen.py from %s: do not edit.'
             % source_name.split('/')[-1], '']
    for blob in blobs:
        for key in ('vs', 'ps'):
            if blob[key] not in programs:
                sys.exit('%s: blob %s names no program %s' % (source_name, blob['name'], blob[key]))
        data = blob_bytes(blob, blob['constants'], programs)
        lines.append('const uint8_t %s_KMAT_%s[%d] = {' % (prefix, blob['name'], len(data)))
        for at in range(0, len(data), 16):
            lines.append('    ' + ', '.join('0x%02x' % b for b in data[at:at + 16]) + ',')
        lines.append('};')
    open(output, 'w', encoding='utf-8').write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
