// Stand-in for the texture manager until textures arrive: no texture has a
// surface yet, so render-target textures and copies into them are refused.

#include "engine/gr/dx9/dx9local.h"

unsigned Dx9TexGetSurface (IDx9::DxContext *, unsigned, bool, IDirect3DSurface9 ** surface, D3DFORMAT * format,
                           Coord2u * size) {
    *surface = nullptr;
    *format  = D3DFMT_UNKNOWN;
    *size    = {};
    return DDI_ERR_NULL_INTERFACE;
}
