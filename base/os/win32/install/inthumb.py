#!/usr/bin/env python3
"""Writes inthumb.cpp: the Media Center thumbnail, a plain dark 64 x 64
greyscale baseline JPEG coded by hand (every block holds only its DC term)."""
import struct, sys

SIDE, GREY = 64, 0x20

def segment(marker, body):
    return struct.pack('>BBH', 0xFF, marker, len(body) + 2) + body

def scan():
    # DC table: symbol 0 is "0", symbol 10 is "10"; AC table: end of block is "0".
    dc = (GREY - 128) * 8                     # the DC term of a flat block, quantiser 1
    magnitude = dc + (1 << 10) - 1 if dc < 0 else dc
    bits = '10' + format(magnitude, '010b') + '0'
    bits += '00' * ((SIDE // 8) ** 2 - 1)     # the other blocks differ by 0
    bits += '1' * (-len(bits) % 8)
    data = bytearray()
    for i in range(0, len(bits), 8):
        byte = int(bits[i:i + 8], 2)
        data += bytes([byte, 0]) if byte == 0xFF else bytes([byte])
    return bytes(data)

jpeg = b'\xFF\xD8'
jpeg += segment(0xE0, b'JFIF\0\x01\x01\0\0\x01\0\x01\0\0')
jpeg += segment(0xDB, b'\0' + b'\x01' * 64)
jpeg += segment(0xC0, struct.pack('>BHHB', 8, SIDE, SIDE, 1) + b'\x01\x11\x00')
jpeg += segment(0xC4, b'\x00' + bytes([1, 1] + [0] * 14) + bytes([0, 10]))
jpeg += segment(0xC4, b'\x10' + bytes([1] + [0] * 15) + bytes([0]))
jpeg += segment(0xDA, b'\x01\x01\x00\x00\x3F\x00')
jpeg += scan() + b'\xFF\xD9'

lines = ['    ' + ' '.join('0x%02X,' % b for b in jpeg[i:i + 16]) for i in range(0, len(jpeg), 16)]
sys.stdout.write('''// The Media Center thumbnail. Written by inthumb.py; do not edit.

#include "base/os/win32/install/inlocal.h"

namespace {

const uint8_t THUMBNAIL[] = {
%s
};

} // namespace

const uint8_t * InstallGetThumbnail (unsigned * bytes) {
    *bytes = sizeof(THUMBNAIL);
    return THUMBNAIL;
}
''' % '\n'.join(lines))
