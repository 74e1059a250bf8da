// Stand-in of the outside path kit's wrapper: it never has a mesh.

#include "engine/path/path.h"

#include "base/rtl/error.h"

// Never holds a mesh.
struct PeWrapper {};

PeWrapper * PeCreate () {
    return new PeWrapper{};
}

PeWrapper * PeCreateWithMesh (unsigned, const void *) {
    return nullptr;
}

void PeDestroy (PeWrapper * wrapper) {
    delete wrapper;
}

int PeHasMesh (const PeWrapper * wrapper) {
    ASSERT(wrapper);
    return 0;
}
