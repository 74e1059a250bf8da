#pragma once
// The cinematic client's state, shared by its message handlers, its update
// and the statements' effects.

#include "base/rtl/array.h"
#include "client/cinematic/ciclirun.h"
#include "engine/sound/snd.h"

#include <cstdint>

// Script bytes collected from messages 259 before a zero-length chunk: past
// this the bytes are dropped with a log line and the script is refused.
constexpr unsigned CINE_SCRIPT_BYTE_LIMIT = 1u << 20;

struct CineCliScript {
    CineRun          run;
    bool             begun         = false;
    bool             volumeChanged = false;  // a statement scaled a sound type
    float            savedVolumes[SND_TYPES] = {};
    TArray<HSound>   sounds;
    TArray<unsigned> lipSyncAgents;  // agents whose mouths a script sound moves
    TArray<wchar_t>  pendingLine;  // coded text shown when the sound script calls back
    // The camera last handed out, kept while a key has distance 0.
    MathVec3         eye    = {};
    MathVec3         target = {};
    float            fov    = {};
};

struct CineCliContext {
    unsigned        agent = 0;  // the latest cinematic agent (definition 5)
    CineCliScript * script = nullptr;
    TArray<uint8_t> buffer{ 256 };
    bool            bufferOverflow = false;
};

CineCliContext * CineCliContextGet ();

// A new script from bytes (none: an empty script); registers its sound
// callback.
CineCliScript * CineScriptCreate (unsigned bytes, const void * data);
// Stops its sounds, lip sync and fades; frees it.
void CineScriptDestroy (CineCliScript * script);
// Performs a due generic statement.
void CineScriptExecute (CineCliScript * script, const CineGenericEvent & event);
// Shows the pending spoken line (the script's sound callback).
void CineScriptShowPendingLine (CineCliScript * script);

// The message handlers (ciclimsg.cpp reads the records).
void CineCliStopScene ();
void CineCliPostFlag (uint32_t a, uint32_t b);
void CineCliStartScene (uint32_t scene);
void CineCliStart (uint32_t skippable);
void CineCliAddCharacter (uint32_t token, uint32_t agentId, const wchar_t name[]);
void CineCliBegin ();
void CineCliReceiveScript (unsigned bytes, const uint8_t data[]);
void CineCliEnd ();
