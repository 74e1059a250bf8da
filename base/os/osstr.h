#pragma once
// Conversion between UTF-16 and the system code page.

// Both return the characters written without the terminator. A result that
// does not fit is cut and terminated at destChars - 1; destChars 0 writes
// nothing and returns 0.
unsigned StrWideToAnsi (char dest[], const wchar_t source[], unsigned destChars);
unsigned StrAnsiToWide (wchar_t dest[], const char source[], unsigned destChars);
