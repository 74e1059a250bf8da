// The program's entry, called once every static initialiser has run.

#include "client/main/main.h"

int main (int, char **) {
    return MainRun();
}
