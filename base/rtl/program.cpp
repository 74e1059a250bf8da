#include "base/rtl/program.h"

const wchar_t * ProgramGetName () {
    return L"Quenmark";
}

const wchar_t * ProgramGetCode () {
    return L"Qv";
}

const wchar_t * ProgramGetTag () {
    return L"qv1";
}

unsigned ProgramGetId () {
    return 1;
}

unsigned ProgramGetBuild () {
    return 37276;
}
