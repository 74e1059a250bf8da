#pragma once
// The operating system's cryptographic random generator.

// Fills data with bytes unpredictable bytes; false (data unspecified) when
// the generator is not available. Any thread.
bool OsRandomGet (unsigned bytes, void * data);
