#!/usr/bin/env python3
"""Signs a file for the program's signature check: appends an RSA signature
(PKCS #1 v1.5 over SHA-256) of the whole file, its length and "QSIG".

usage: sign.py KEYFILE INPUT OUTPUT
"""
import hashlib
import sys

DIGEST_INFO = bytes.fromhex("3031300d060960864801650304020105000420")
MAGIC = b"QSIG"


def read_key(path):
    key = {}
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                name, value = line.split("=", 1)
                key[name] = int(value, 16)
    return key["n"], key["d"]


def main():
    keyfile, source, target = sys.argv[1:4]
    n, d = read_key(keyfile)
    size = (n.bit_length() + 7) // 8
    with open(source, "rb") as f:
        content = f.read()
    digest = DIGEST_INFO + hashlib.sha256(content).digest()
    block = b"\x00\x01" + b"\xff" * (size - 3 - len(digest)) + b"\x00" + digest
    signature = pow(int.from_bytes(block, "big"), d, n).to_bytes(size, "big")
    with open(target, "wb") as f:
        f.write(content + signature + size.to_bytes(4, "little") + MAGIC)


if __name__ == "__main__":
    main()
