// The messages of the character client's sub-modules that are not built yet:
// each is read and dropped until its sub-module lands. The rows whose glue
// reshapes its fields log what they were given.

#include "client/char/chclirecv.h"

#include "engine/standin/standin.h"

int CharCliRecv62 (unsigned, unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv63 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv64 (unsigned, unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv65 (unsigned, unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv66 (unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv67 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv97 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv98 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv101 (unsigned, const MapPoint &) {
    return 1;
}

int CharCliRecv113 (unsigned, unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv115 (unsigned hero, unsigned level, unsigned primary, unsigned secondary, uint32_t value1,
                    uint32_t state, unsigned value2, unsigned disabled, const uint32_t look[11], const wchar_t name[]) {
    uint32_t lookSum = 0;
    for (unsigned i = 0; i < 11; ++i)
        lookSum |= look[i];
    StandInLog("CharCliRecv115(%u, %u, %u, %u, %u, %u, %u, %u, look %s, %ls)", hero, level, primary, secondary, value1,
               state, value2, disabled, lookSum ? "set" : "zero", name ? name : L"<null>");
    return 1;
}

int CharCliRecv116 (unsigned) {
    return 1;
}

int CharCliRecv117 (unsigned) {
    return 1;
}

int CharCliRecv118 (unsigned) {
    return 1;
}

int CharCliRecv120 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv155 (unsigned, unsigned) {
    return 1;
}

int CharCliRecv177 (unsigned, unsigned, const wchar_t [], unsigned, unsigned, unsigned) {
    return 1;
}

int CharCliRecv178 (unsigned) {
    return 1;
}

int CharCliRecv179 (unsigned, const wchar_t []) {
    return 1;
}

