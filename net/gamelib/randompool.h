#pragma once
// The process-wide random byte pool: key-exchange seeds, nonces and padding.
// Any thread.

// Mixes data into the pool, then XORs fresh random bytes into data. The
// caller's previous contents take part; a caller that wants plain random
// bytes passes any buffer. bytes must not be 0.
void RandomPoolFill (unsigned bytes, void * data);
// The same for exactly 4 bytes.
void RandomPoolFill4 (void * data);
