// Decoding of cinematic scripts into statements, scenes and position tokens.

#include "client/cinematic/cicliscript.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "client/cinematic/ciclicamera.h"
#include "client/cinematic/cicommand.h"
#include "engine/map/map.h"

#include <cstring>

namespace {

float CineBitsToFloat (uint32_t value) {
    CineOperand operand;
    operand.u = value;
    return operand.f;
}

bool CineReadValue (unsigned bytes, const uint8_t ** cursor, const uint8_t * end, uint32_t * value) {
    if ((size_t)(end - *cursor) < bytes)
        return false;
    *value = 0;
    for (unsigned i = 0; i < bytes; ++i)
        *value |= (uint32_t) (*cursor)[i] << (8 * i);
    *cursor += bytes;
    return true;
}

// Appends the zero-terminated UTF-16 text to the pool; value = its index.
bool CineReadString (CineScriptData * script, const uint8_t ** cursor, const uint8_t * end, uint32_t * value) {
    const unsigned start = script->strings.Count();
    uint32_t unit;
    do {
        if (script->strings.Count() >= CINE_SCRIPT_MAX_STRING_UNITS || !CineReadValue(2, cursor, end, &unit))
            return false;
        script->strings.Add((wchar_t) unit);
    } while (unit);
    *value = start;
    return true;
}

bool CineReadOperand (CineScriptData * script, uint32_t kind, const uint8_t ** cursor, const uint8_t * end,
                      uint32_t * value) {
    switch (kind) {
        case CINE_KIND_BYTE: return CineReadValue(1, cursor, end, value);
        case CINE_KIND_WORD: return CineReadValue(2, cursor, end, value);
        case CINE_KIND_DWORD:
        case CINE_KIND_FILE: return CineReadValue(4, cursor, end, value);
        case CINE_KIND_STRING: return CineReadString(script, cursor, end, value);
        default: ASSERT_SWITCH(value); return false;
    }
}

void CineSetField (CineStatement * statement, uint32_t targetField, uint32_t v) {
    switch (targetField) {
        case CINE_FIELD_TYPE: statement->type = v; break;
        case CINE_FIELD_SCENE: statement->scene = v; break;
        case CINE_FIELD_TIME: statement->time = (float) v / 1000; break;
        case 7: statement->a.f = (float) v; break;
        case 8: statement->b.f = CineDegreesToAngle((int16_t) v); break;
        case 9: statement->c.f = CineDegreesToAngle((int8_t) v); break;
        case 10: statement->d.u = v; break;
        case 11: statement->a.f = CineDegreesToAngle((int8_t) v); break;
        case 12:
        case 13:
        case 17: statement->b.u = v; break;
        case 14:
        case 16:
        case 19: statement->a.u = v; break;
        case 15:
        case 18: statement->c.u = v; break;
        case 20: statement->b.f = CineBitsToFloat(v); break;
        case 21: statement->c.f = CineBitsToFloat(v); break;
        case 22: statement->d.f = CineBitsToFloat(v); break;
        case CINE_FIELD_TAG: statement->tag = v; break;
        default: ASSERT_SWITCH(def->targetField);
    }
}

void CineDefinePosition (CineScriptData * script, uint32_t token, const MathVec3 & point) {
    for (CinePosition & entry : script->positions) {
        if (entry.token == token) {
            entry.point = point;
            return;
        }
    }
    script->positions.Add({ token, point });
}

void CineFillScenes (CineScriptData * script) {
    const unsigned count = script->statements.Count();
    for (unsigned first = 0, next; first < count; first = next) {
        const uint32_t scene = script->statements[first].scene;
        for (next = first + 1; next < count && script->statements[next].scene == scene; ++next) {}
        // A later run of the same scene replaces an earlier one.
        script->scenes[scene] = { first, next - first };
    }
}

// Operands the statements would otherwise have to refuse when they run.
bool CineIsPlayable (const CineStatement & statement) {
    if (statement.type == CINE_STMT_SOUND_CATEGORY_VOLUME)
        return statement.a.u < CINE_SOUND_CATEGORIES && statement.b.u <= 100;
    return true;
}

} // namespace

int CineScriptReadStatement (CineScriptData * script, bool tagFlag, const uint8_t ** cursor, const uint8_t * end,
                             CineStatement * statement) {
    ASSERT(script && cursor && statement);
    if (*cursor >= end || **cursor >= CINE_STATEMENTS)
        return 0;
    const CineOperandDef * def = CineGetStatementDef(**cursor);
    if (!def)
        return 0;
    *statement = {};
    const uint8_t * at        = *cursor;
    const unsigned  poolCount = script->strings.Count();
    for (; def->targetField != CINE_FIELD_END; ++def) {
        if (def->targetField == CINE_FIELD_TAG && !tagFlag)
            continue;
        uint32_t value;
        if (!CineReadOperand(script, def->kind, &at, end, &value)) {
            script->strings.SetCount(poolCount);
            return 0;
        }
        CineSetField(statement, def->targetField, value);
    }
    *cursor = at;
    return 1;
}

void CineScriptParse (CineScriptData * script, unsigned bytes, const void * data) {
    ASSERT(script && !script->statements.Count());
    if (!bytes) {
        LogPrintf(LOG_ERROR, "Invalid cinematic script received");
        return;
    }
    const uint8_t * cursor  = (const uint8_t *) data;
    const uint8_t * end     = cursor + bytes;
    const bool      tagFlag = *cursor++ != 0;
    while (cursor < end) {
        CineStatement statement;
        if (!CineScriptReadStatement(script, tagFlag, &cursor, end, &statement) || !CineIsPlayable(statement)) {
            LogPrintf(LOG_ERROR, "Invalid cinematic script received");
            break;
        }
        if (statement.type == CINE_STMT_POSITION_DEFINE) {
            CineDefinePosition(script, statement.a.u, { statement.b.f, statement.c.f, statement.d.f });
        } else if (statement.type == CINE_STMT_POSITION_DEFINE_ON_TERRAIN) {
            const MapPoint point = { statement.b.f, statement.c.f, 0, nullptr };
            CineDefinePosition(script, statement.a.u, { point.x, point.y, MapGetAltitude(point) });
        } else {
            if (script->scenes.Count() <= statement.scene) {
                const unsigned old = script->scenes.Count();
                script->scenes.SetCount(statement.scene + 1);
                script->scenes.ZeroRange(old, statement.scene + 1 - old);
            }
            script->statements.Add(statement);
        }
    }
    CineFillScenes(script);
}

const MathVec3 * CineScriptFindPosition (const CineScriptData & script, uint32_t token) {
    for (const CinePosition & entry : script.positions)
        if (entry.token == token)
            return &entry.point;
    return nullptr;
}

const wchar_t * CineScriptGetString (const CineScriptData & script, uint32_t index) {
    return index < script.strings.Count() ? script.strings.Ptr() + index : L"";
}

bool CineScriptAddCharacter (CineScriptData * script, uint32_t token, uint32_t agentId, const wchar_t name[]) {
    ASSERT(script && name);
    const auto     bound = script->characters.find(token);
    const bool     rebinding = bound != script->characters.end();
    const unsigned units     = StrLen(name) + 1;
    if (!rebinding && script->characters.size() >= CINE_SCRIPT_MAX_CHARACTERS) {
        LogPrintf(LOG_ERROR, "Cinematic script refused: more than %u characters bound", CINE_SCRIPT_MAX_CHARACTERS);
        return false;
    }
    // A new name takes the place of the one it replaces when it fits there.
    unsigned nameIndex, nameRoom = units;
    if (rebinding && bound->second.nameRoom >= units) {
        nameIndex = bound->second.nameIndex;
        nameRoom  = bound->second.nameRoom;
        memcpy(script->strings.Ptr() + nameIndex, name, units * sizeof(wchar_t));
    } else {
        if (script->strings.Count() + units > CINE_SCRIPT_MAX_STRING_UNITS) {
            LogPrintf(LOG_ERROR, "Cinematic script refused: its texts pass %u units", CINE_SCRIPT_MAX_STRING_UNITS);
            return false;
        }
        nameIndex = script->strings.Count();
        script->strings.SetCount(nameIndex + units);
        memcpy(script->strings.Ptr() + nameIndex, name, units * sizeof(wchar_t));
    }
    if (!rebinding)
        script->boundTokens.Add(token);
    script->characters[token] = { agentId, nameIndex, nameRoom };
    return true;
}

uint32_t CineScriptFindAgent (const CineScriptData & script, uint32_t token) {
    auto entry = script.characters.find(token);
    return entry == script.characters.end() ? 0 : entry->second.agentId;
}
