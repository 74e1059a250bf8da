// The impact sound classes of the damage types.

#include "client/present/avsound.h"

unsigned AvSoundImpactClass (unsigned damageType) {
    switch (damageType) {
        case 3: return 9;
        case 4: return 12;
        case 5: return 13;
        case 6: return 8;
        case 7: case 13: return 10;
        case 8: return 14;
        case 11: return 11;
        default: return 3;
    }
}
