// What the cube maps call of the graphics core's textures, which are not in
// this build: a cube texture is a counted handle of its own type that frees
// the decoded faces it was given. The image front's JPEG writer is Windows
// code: it writes nothing here.

#include "testing/fuzz/fuzzgrcube.h"

#include "base/rtl/handle.h"
#include "base/rtl/mem.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grtex.h"
#include "engine/gr/img/imgfile.h"

namespace {

constexpr uint32_t FUZZ_CUBE_KEY = HandleKey("cube");

unsigned s_cubes;

struct FuzzCube : RefObject {
    ~FuzzCube () override { --s_cubes; }
};

HGrTexture NewCube () {
    ++s_cubes;
    return (HGrTexture) HandleCreate(new FuzzCube, "HGrTextureCube", FUZZ_CUBE_KEY, nullptr, nullptr);
}

} // namespace

unsigned FuzzGrCubeCount () {
    return s_cubes;
}

HGrTexture GrTextureCubeCreate (ImgLevelChain bits, int, Coord2u, unsigned, uint32_t flags) {
    if (flags & GR_TEXTURE_TRANSFER_OWNERSHIP)
        MemFree(bits);
    return NewCube();
}

HGrTexture GrTextureCubeCreateSolid (uint32_t, uint32_t) {
    return NewCube();
}

bool JpegSave (ImgLevelChain, const uint32_t *, int, Coord2u, unsigned, ImgFileData *) {
    return false;
}
