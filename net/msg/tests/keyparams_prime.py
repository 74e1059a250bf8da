#!/usr/bin/env python3
"""Makes the default key-exchange block of net/msg: a 512-bit safe prime
p = 2q + 1 with p = 7 (mod 8), so that 2 is a square mod p and generates the
subgroup of prime order q, and a server public value 2^y mod p for a random
secret y that is discarded. The search starts from a fixed point, so the
prime is the same on every run; the public value is not."""

import hashlib
import secrets

BITS = 512
SMALL_PRIMES = [n for n in range(3, 20000) if all(n % d for d in range(2, int(n ** 0.5) + 1))]
BASES = SMALL_PRIMES[:32]


def probably_prime(n):
    if n < 2:
        return False
    for p in SMALL_PRIMES:
        if n % p == 0:
            return n == p
    d, s = n - 1, 0
    while d % 2 == 0:
        d, s = d // 2, s + 1
    for a in BASES:
        x = pow(a, d, n)
        if x in (1, n - 1):
            continue
        for _ in range(s - 1):
            x = x * x % n
            if x == n - 1:
                break
        else:
            return False
    return True


def safe_prime():
    seed = int.from_bytes(hashlib.sha512(b"default key-exchange block").digest(), "big")
    q = (seed >> 1) | (1 << (BITS - 2))
    q -= q % 4
    q += 3  # q = 3 (mod 4) makes p = 2q + 1 = 7 (mod 8)
    while True:
        p = 2 * q + 1
        if all(q % s and p % s for s in SMALL_PRIMES) and probably_prime(q) and probably_prime(p):
            return p
        q += 4


def main():
    p = safe_prime()
    q = (p - 1) // 2
    assert p.bit_length() == BITS and p % 8 == 7 and pow(2, q, p) == 1
    pub = pow(2, secrets.randbelow(q - 2) + 2, p)
    block = (1).to_bytes(4, "little") + (2).to_bytes(4, "little") + p.to_bytes(64, "little") + pub.to_bytes(64, "little")
    for i in range(0, len(block), 16):
        print("    " + " ".join("0x%02X," % b for b in block[i:i + 16]))


if __name__ == "__main__":
    main()
