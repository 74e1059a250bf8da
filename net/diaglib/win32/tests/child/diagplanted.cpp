// Planted beside the tests under a system command's name: if it ever runs,
// it leaves the file that QV_DIAG_PLANTED_MARKER names.
#include <cstdio>
#include <cstdlib>

int main () {
    if (const char * marker = getenv("QV_DIAG_PLANTED_MARKER")) {
        if (FILE * file = fopen(marker, "w"))
            fclose(file);
    }
    return 0;
}
