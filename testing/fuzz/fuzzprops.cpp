// What the Props block's import calls of the props' runtime, which the props
// target leaves out: it bloats blocks and imports none, so reaching any of
// these is a finding.

#include "engine/map/props/prlocal.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void NotHere (const char what[]) {
    fprintf(stderr, "%s: no props are imported in this target\n", what);
    abort();
}

} // namespace

Props * PropsCreate (const MathRect &) {
    NotHere("PropsCreate");
}

void PropsDestroy (Props *) {
    NotHere("PropsDestroy");
}

IProps::Prop * PropAdd (Props *, unsigned, const uint8_t[], const wchar_t[]) {
    NotHere("PropAdd");
}
