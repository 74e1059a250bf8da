// Material constants named for single rows of the matrices a draw already
// has: "grWorldViewProjT0" to T3, "grWorldViewT0" to T2, "grWorldT0" to T2
// and "grTexTrans<k>T<r>" (row r of the model's texture transform k). Precompiled
// programs name them to read one transposed row each.

#include "engine/gr/dx9/dx9draw.h"

#include <cstring>

using IDx9::DxContext;
using IDx9::DxNamedRow;

namespace {

// The digit after prefix, when the name is the prefix and one digit; rest
// receives what follows the digit.
bool Dx9namedDigit (const char name[], const char prefix[], unsigned * digit, const char ** rest) {
    const size_t length = strlen(prefix);
    if (strncmp(name, prefix, length) || name[length] < '0' || name[length] > '9')
        return false;
    *digit = (unsigned) (name[length] - '0');
    *rest  = name + length + 1;
    return true;
}

// Column r of the matrix: row r of its transpose, as the programs read it.
void Dx9namedRow (const float m[16], unsigned row, float out[4]) {
    for (unsigned i = 0; i < 4; ++i)
        out[i] = m[4 * i + row];
}

} // namespace

bool Dx9NamedRowParse (const char name[], DxNamedRow * row) {
    if (!name)
        return false;
    static const struct {
        const char * prefix;
        uint8_t      source;
        unsigned     rows;
    } s_dx9namedSources[] = {
        { "grWorldViewProjT", DX9_ROW_WORLD_VIEW_PROJ, 4 },
        { "grWorldViewT", DX9_ROW_WORLD_VIEW, 3 },
        { "grWorldT", DX9_ROW_WORLD, 3 },
    };
    unsigned     digit = 0;
    const char * rest  = nullptr;
    for (const auto & source : s_dx9namedSources) {
        if (Dx9namedDigit(name, source.prefix, &digit, &rest) && !*rest && digit < source.rows) {
            *row = { source.source, 0, (uint8_t) digit, 0 };
            return true;
        }
    }
    unsigned r = 0;
    if (Dx9namedDigit(name, "grTexTrans", &digit, &rest) && Dx9namedDigit(rest, "T", &r, &rest) && !*rest && r < 4) {
        *row = { DX9_ROW_TEXTURE, (uint8_t) digit, (uint8_t) r, 0 };
        return true;
    }
    return false;
}

void Dx9DrawSetNamedRows (DxContext * context, const DdiCmdBatchDraw * item, const float world[16],
                          const float worldView[16], const float worldViewProj[16]) {
    const IDx9::DxSelected & selected = context->selected;
    for (unsigned i = 0; i < selected.namedRowCount; ++i) {
        const DxNamedRow & named = selected.namedRows[i];
        const float *      m     = named.source == DX9_ROW_WORLD_VIEW_PROJ ? worldViewProj
                                 : named.source == DX9_ROW_WORLD_VIEW     ? worldView
                                                                          : world;
        if (named.source == DX9_ROW_TEXTURE) {
            const int      index     = named.transform;
            const unsigned projected = 1;
            Dx9Callbacks().DdiModelGetTextureTransforms(item->modelId, 1, &index, &projected, &m);
        }
        float value[4];
        Dx9namedRow(m, named.row, value);
        Dx9SetVsConst(context, named.registerWord, value);
    }
}
