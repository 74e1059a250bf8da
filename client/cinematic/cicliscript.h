#pragma once
// A cinematic script as the server sends it, decoded: the statements in
// script order, where each scene's statements lie, the string pool and the
// position tokens. Scripts are server data: bad bytes end the decoding with
// a log line, never an assertion.
//
// Bytes: one tag-flag byte, then statements, each its 8-bit number followed
// by the operands of its definition (cicommand.h), little-endian.

#include "base/rtl/array.h"
#include "base/rtl/math.h"

#include <cstdint>
#include <unordered_map>

// An operand slot: what the target field put there decides how it is read.
union CineOperand {
    uint32_t u;
    float    f;
};

struct CineStatement {
    uint32_t    type;
    uint32_t    tag;
    uint32_t    scene;
    float       time;  // seconds from the start of its scene
    CineOperand a;
    CineOperand b;
    CineOperand c;
    CineOperand d;
};

// Bounds of one script, against a server that binds without end: a script
// past them is refused.
constexpr unsigned CINE_SCRIPT_MAX_CHARACTERS   = 256;       // distinct character tokens bound
constexpr unsigned CINE_SCRIPT_MAX_STRING_UNITS = 1u << 20;  // units of the string pool

struct CineScene {
    unsigned first;
    unsigned count;
};

struct CinePosition {
    uint32_t token;
    MathVec3 point;
};

struct CineCharacter {
    uint32_t agentId;
    uint32_t nameIndex;  // in the string pool
    uint32_t nameRoom;   // units of its place there, which later names of the token reuse
};

struct CineScriptData {
    TArray<CineStatement> statements;
    TArray<CineScene>     scenes;
    TArray<wchar_t>       strings;    // zero-terminated texts one after the other
    TArray<CinePosition>  positions;  // at most 256: the token is a byte
    std::unordered_map<uint32_t, CineCharacter> characters;
    TArray<uint32_t>      boundTokens;  // in binding order
};

// Decodes bytes into an empty script. Bad data (a statement cut short or
// without a definition, a sound category past 3, a volume above 100) logs
// "Invalid cinematic script received" and keeps what was decoded before it.
void CineScriptParse (CineScriptData * script, unsigned bytes, const void * data);
// Decodes the statement at *cursor into *statement and moves the cursor past
// it: 1 when it was decoded; 0 when the bytes ran out first or the number has
// no definition. Strings go to the script's pool.
int  CineScriptReadStatement (CineScriptData * script, bool tagFlag, const uint8_t ** cursor, const uint8_t * end,
                              CineStatement * statement);
// The point of a position token, null when the script defines none.
const MathVec3 * CineScriptFindPosition (const CineScriptData & script, uint32_t token);
// Binds a character token to an agent, replacing an earlier binding of the
// token. False, logged, when the binding would take the script past its
// bounds: the script is to be refused.
bool CineScriptAddCharacter (CineScriptData * script, uint32_t token, uint32_t agentId, const wchar_t name[]);
// The agent bound to a token, 0 when none.
uint32_t CineScriptFindAgent (const CineScriptData & script, uint32_t token);
// The text at an index of the string pool; an index outside it gives "".
const wchar_t * CineScriptGetString (const CineScriptData & script, uint32_t index);
