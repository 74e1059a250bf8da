// The program's entry, called once every static initialiser has run.

#include "client/main/main.h"
#include "engine/gr/dx9/dx9probe.h"

int main (int, char **) {
    // Runs beside the start-up; the first adapter list waits for it.
    Dx9ProbeStart();
    return MainRun();
}
