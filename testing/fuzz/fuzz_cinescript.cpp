// Cinematic scripts as the server sends them, then the character bindings
// that follow: the input's first byte counts the bindings (64 each), the
// rest is the script. Every scene lies within the statements, every string
// operand reads, and the texts and bindings stay within their bounds.

#include "client/cinematic/cicliscript.h"
#include "engine/map/map.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>

// No map is loaded: positions defined on the terrain stand at altitude 0.
float MapGetAltitude (const MapPoint &, float) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput      in(data, size);
    const unsigned bindings = in.U8() * 64;
    size_t         bytes    = 0;
    const uint8_t * rest    = in.Rest(&bytes);
    FuzzCopy       script(rest, bytes);

    CineScriptData decoded;
    CineScriptParse(&decoded, script.bytes, script.data);
    for (const CineScene & scene : decoded.scenes)
        FUZZ_CHECK(scene.first + scene.count <= decoded.statements.Count());
    for (const CineStatement & statement : decoded.statements) {
        FUZZ_CHECK(statement.scene < decoded.scenes.Count());
        for (uint32_t index : { statement.a.u, statement.b.u, statement.c.u, statement.d.u })
            (void) CineScriptGetString(decoded, index);
    }
    FUZZ_CHECK(decoded.strings.Count() <= CINE_SCRIPT_MAX_STRING_UNITS);

    // Tokens bound again and again, names growing with them.
    wchar_t name[40] = {};
    for (unsigned i = 0; i < bindings; ++i) {
        name[i % 39] = (wchar_t) (L'a' + i % 26);
        const uint32_t token = (i * 2654435761u) % (CINE_SCRIPT_MAX_CHARACTERS + 64);
        if (CineScriptAddCharacter(&decoded, token, i, name))
            FUZZ_CHECK(CineScriptFindAgent(decoded, token) == i);
    }
    FUZZ_CHECK(decoded.characters.size() <= CINE_SCRIPT_MAX_CHARACTERS);
    FUZZ_CHECK(decoded.boundTokens.Count() == decoded.characters.size());
    FUZZ_CHECK(decoded.strings.Count() <= CINE_SCRIPT_MAX_STRING_UNITS);
    return 0;
}
