// A cinematic script's life as an object (sounds, spoken lines) and what its
// generic statements do when their time comes.

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "client/char/charquestui.h"
#include "client/char/chcliui.h"
#include "client/cinematic/ciclilocal.h"
#include "client/cinematic/cicliui.h"
#include "client/cinematic/cicommand.h"
#include "client/present/av.h"
#include "client/present/avchar.h"
#include "engine/frame/frame.h"
#include "engine/map/map.h"
#include "engine/services/postproc/postproc.h"
#include "engine/text/text.h"

#include <new>

namespace {

constexpr uint32_t CINE_SOUND_CALLBACK_KEY = 0x9F04894D;
constexpr uint32_t CINE_SOUND_VAR_PLAYING  = 0x302FD00D;
constexpr unsigned CINE_TEXT_SPOKEN_LINE   = 754;  // "name: line"
constexpr uint32_t CINE_LINE_MS            = 10000;
constexpr uint32_t CINE_SOUND_ON_CHARACTER = 0x10000;
constexpr uint32_t CINE_SOUND_SCRIPTED     = 0x2000;
constexpr uint32_t CINE_NO_TOKEN           = 0xFFFFFFFF;

// The sound types of the volume statement's categories.
constexpr unsigned CINE_CATEGORY_TYPES[CINE_SOUND_CATEGORIES] = { SND_TYPE_BACKGROUND, SND_TYPE_EFFECTS,
                                                                  SND_TYPE_MUSIC, SND_TYPE_DIALOG };

void CineSoundCallback (uint32_t, uint32_t) {
    if (CineCliScript * script = CineCliContextGet()->script)
        CineScriptShowPendingLine(script);
}

void CineShowLine (const wchar_t text[], uint32_t milliseconds) {
    UiMsgCinematicSubtitle msg = { text, milliseconds };
    FrameBroadcastMsg(UI_MSG_CINEMATIC_SUBTITLE, &msg, nullptr);
}

// The agent of a bound token when it has a view, else 0.
unsigned CineViewAgent (const CineCliScript & script, uint32_t token) {
    const uint32_t agent = CineScriptFindAgent(script.run.data, token);
    return agent && AvGetViewKind(agent) ? agent : 0;
}

// "name: line" as coded text into out; false when the server's texts are not
// coded texts (logged).
bool CineEncodeLine (const CineCliScript & script, uint32_t token, uint32_t lineIndex, TArray<wchar_t> * out) {
    const CineScriptData & data = script.run.data;
    const auto character = data.characters.find(token);
    if (character == data.characters.end())
        return false;
    const wchar_t * name = CineScriptGetString(data, character->second.nameIndex);
    const wchar_t * line = CineScriptGetString(data, lineIndex);
    if (!TextValidateCoded(name) || !TextValidateCoded(line)) {
        LogPrintf(LOG_ERROR, "Cinematic line of character token %u is not a coded text", token);
        return false;
    }
    TextEncodeParamsToBuffer(out, CINE_TEXT_SPOKEN_LINE, { { TEXT_PARAM_CODED_FIRST, name },
                                                           { TEXT_PARAM_CODED_FIRST + 1, line } });
    return true;
}

void CineSay (CineCliScript * script, uint32_t token, uint32_t lineIndex) {
    TArray<wchar_t> line;
    if (CineEncodeLine(*script, token, lineIndex, &line))
        CineShowLine(line.Ptr(), CINE_LINE_MS);
}

// Plays a file of the archive, at the character or the position when one is
// given; the script keeps the handle.
HSound CinePlaySound (CineCliScript * script, unsigned type, uint32_t fileId, uint32_t volume, uint32_t token,
                      uint32_t position) {
    if (!fileId)
        return nullptr;
    unsigned flags = type | CINE_SOUND_SCRIPTED;
    MathVec3 point;
    bool     positioned = false;
    if (token != CINE_NO_TOKEN) {
        if (!CineScriptFindAgent(script->run.data, token))
            return nullptr;
        if (!(type & 3))
            flags |= CINE_SOUND_ON_CHARACTER;
        if (const unsigned agent = CineViewAgent(*script, token)) {
            AvGetPosition(&point, agent);
            positioned = true;
        }
    } else if (position != CINE_NO_TOKEN) {
        const MathVec3 * at = CineScriptFindPosition(script->run.data, position);
        if (!at)
            return nullptr;
        point      = *at;
        positioned = true;
    }
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    HSound sound = positioned ? SndPlay3d(path, flags, point, 0) : SndPlay(path, flags);
    if (!sound)
        return nullptr;
    if (volume < 100)
        SndSetVolume(sound, volume * 0.01f);
    script->sounds.Add(sound);
    return sound;
}

void CineFade (uint32_t milliseconds, const CinePaletteEntry & color) {
    UiMsgCinematicFade msg = { milliseconds * 0.001f, color.argb, color.mode };
    FrameBroadcastMsg(UI_MSG_CINEMATIC_FADE, &msg, nullptr);
}

// Post-processing has no fade level or combine of its own: a screen fade
// raises the effects' master weight over its time, a held fade lowers it, the
// blur is the bloom target and the combine the motion trail.
void CineScreenTint (float amount, uint32_t paletteIndex, float saturation) {
    const uint32_t argb     = CineGetPaletteEntry(paletteIndex).argb;
    const uint8_t  color[3] = { (uint8_t) argb, (uint8_t) (argb >> 8), (uint8_t) (argb >> 16) };
    PostProcSetTint(amount, color, saturation);
}

// Offset 0 leaves the member to chance, which a script rarely means: logged,
// and played all the same.
void CineAnimateOffset (const CineScriptData & data, const CineGenericEvent & event) {
    const bool hold = event.statement == CINE_STMT_CHARACTER_ANIMATE_LOOP_BEGIN_OFFSET;
    if (!event.c)
        LogPrintf(LOG_ERROR, hold ? "CharacterAnimateLoopBeginOffset will choose a random animation if offset is 0!"
                                    : "CharacterAnimateOffset will choose a random animation if offset is 0!");
    AvCharPlayAnim(CineScriptFindAgent(data, event.a), event.b, hold, event.c);
}

} // namespace

CineCliScript * CineScriptCreate (unsigned bytes, const void * data) {
    CineCliScript * script = new (MEM_ALLOC(sizeof(CineCliScript))) CineCliScript;
    script->run.game.fov = CINE_FOV_DEFAULT;
    if (data)
        CineScriptParse(&script->run.data, bytes, data);
    SndRegisterCallback(CineSoundCallback, CINE_SOUND_CALLBACK_KEY, 0);
    SndSetVar(CINE_SOUND_VAR_PLAYING, 1);
    return script;
}

void CineScriptDestroy (CineCliScript * script) {
    ASSERT(script);
    for (unsigned agent : script->lipSyncAgents)
        AvCharStopLipSync(agent);
    for (HSound sound : script->sounds) {
        SndStop(sound, 500);
        HandleClose(sound);
    }
    SndSetVar(CINE_SOUND_VAR_PLAYING, 0);
    SndUnregisterCallback(CINE_SOUND_CALLBACK_KEY);
    // Every bound character, whatever its token's number, is seen whole again.
    const CineScriptData & data = script->run.data;
    for (uint32_t token : data.boundTokens) {
        if (const uint32_t agent = CineScriptFindAgent(data, token))
            AvCharSetFade(agent, 1, 0);
    }
    PostProcFadeOut(0);
    for (unsigned type = 0; type < SND_TYPES; ++type)
        SndSetTypeScale(type, 1, 250);
    script->~CineCliScript();
    MemFree(script);
}

void CineScriptShowPendingLine (CineCliScript * script) {
    if (script->pendingLine.Count() && script->pendingLine[0])
        CineShowLine(script->pendingLine.Ptr(), CINE_LINE_MS);
}

void CineScriptExecute (CineCliScript * script, const CineGenericEvent & event) {
    CineRun &              run  = script->run;
    const CineScriptData & data = run.data;
    const uint32_t         a = event.a, b = event.b, c = event.c;
    switch (event.statement) {
        case CINE_STMT_CINEMATIC_TIME: {
            UiMsgCinematicTime msg = { a / 1000.0f };
            FrameBroadcastMsg(UI_MSG_CINEMATIC_TIME, &msg, nullptr);
            break;
        }
        case CINE_STMT_FADE: CineFade(a, CineGetPaletteEntry(CINE_PALETTE_COLORS)); break;
        case CINE_STMT_FADE_COLOR: CineFade(a, CineGetPaletteEntry(b)); break;
        case CINE_STMT_SOUND_CATEGORY_VOLUME:
            if (a < CINE_SOUND_CATEGORIES) {  // checked when parsed
                SndSetTypeScale(CINE_CATEGORY_TYPES[a], b * 0.01f, c);
                script->volumeChanged = true;
            }
            break;
        case CINE_STMT_SOUND_PLAY: CinePlaySound(script, SND_TYPE_EFFECTS, a, b, CINE_NO_TOKEN, CINE_NO_TOKEN); break;
        case CINE_STMT_MUSIC_PLAY: CinePlaySound(script, SND_TYPE_MUSIC, a, b, CINE_NO_TOKEN, CINE_NO_TOKEN); break;
        case CINE_STMT_DIALOG_PLAY: CinePlaySound(script, SND_TYPE_DIALOG, a, b, CINE_NO_TOKEN, CINE_NO_TOKEN); break;
        case CINE_STMT_SOUND_PLAY_ON_CHARACTER: CinePlaySound(script, SND_TYPE_EFFECTS, b, c, a, CINE_NO_TOKEN); break;
        case CINE_STMT_SOUND_PLAY_AT_POSITION: CinePlaySound(script, SND_TYPE_EFFECTS, b, c, CINE_NO_TOKEN, a); break;
        case CINE_STMT_DIALOG_PLAY_ON_CHARACTER:
            if (HSound sound = CinePlaySound(script, SND_TYPE_DIALOG, b, c, a, CINE_NO_TOKEN)) {
                const unsigned agent = CineScriptFindAgent(data, a);
                AvCharStartLipSync(agent, sound);
                script->lipSyncAgents.Add(agent);
            }
            break;
        case CINE_STMT_ENVIRONMENT_FADE: MapEnvFade(a, b, c / 1000.0f); break;
        case CINE_STMT_CAMERA_EFFECT: {
            UiMsgCameraEffect msg = { a * 0.01f * 32, b / 1000.0f };
            FrameBroadcastMsg(UI_MSG_CAMERA_EFFECT, &msg, nullptr);
            break;
        }
        case CINE_STMT_CINEMATIC_VALUE: {
            UiMsgCinematicValue msg = { a, b * 0.01f, c / 1000.0f };
            FrameBroadcastMsg(UI_MSG_CINEMATIC_VALUE, &msg, nullptr);
            break;
        }
        case CINE_STMT_CAMERA_HEIGHT_FROM_CHARACTER:
            if (const unsigned agent = CineViewAgent(*script, a))
                run.heightOffset = AvGetHeight(agent) - 80;
            else
                LogPrintf(LOG_ERROR, "Character token %d invalid agent", a);
            break;
        case CINE_STMT_CAMERA_HEIGHT_RESET: run.heightOffset = 0; break;
        case CINE_STMT_SUBTITLE: CineShowLine(CineScriptGetString(data, a), b * 1000); break;
        case CINE_STMT_CHARACTER_SAY: CineSay(script, a, b); break;
        case CINE_STMT_CHARACTER_SAY_QUEUED:
            CineSay(script, a, b);
            script->pendingLine.SetCount(0);
            CineEncodeLine(*script, a, c, &script->pendingLine);
            break;
        case CINE_STMT_TEXT_PANEL: {
            UiMsgCinematicText msg = { CineScriptGetString(data, a), CineScriptGetString(data, b), c };
            FrameBroadcastMsg(UI_MSG_CINEMATIC_TEXT, &msg, nullptr);
            break;
        }
        case CINE_STMT_SCREEN_FADE: PostProcFadeIn(a / 1000.0f); break;
        case CINE_STMT_SCREEN_BLUR: PostProcSetBloomTarget(a / 100.0f); break;
        case CINE_STMT_SCREEN_COMBINE: PostProcSetMotionTrail(a / 100.0f, b / 100.0f); break;
        case CINE_STMT_SCREEN_FADE_HOLD: PostProcFadeOut(a / 1000.0f); break;
        case CINE_STMT_SCREEN_TINT: CineScreenTint(a / 100.0f, c, b / 100.0f); break;
        case CINE_STMT_TERRAIN_ACTIVE: MapSetTerrainActive(a); break;
        case CINE_STMT_REPEAT: CineRunRepeat(&run, event); break;
        case CINE_STMT_CHARACTER_ANIMATE: AvCharPlayAnim(CineScriptFindAgent(data, a), b, 0, 0); break;
        case CINE_STMT_CHARACTER_ANIMATE_LOOP_BEGIN: AvCharPlayAnim(CineScriptFindAgent(data, a), b, 1, 0); break;
        case CINE_STMT_CHARACTER_ANIMATE_OFFSET:
        case CINE_STMT_CHARACTER_ANIMATE_LOOP_BEGIN_OFFSET: CineAnimateOffset(data, event); break;
        case CINE_STMT_CHARACTER_ANIMATE_END: AvCharEndAnim(CineScriptFindAgent(data, a)); break;
        case CINE_STMT_CHARACTER_SEQUENCE: AvCharPlaySequence(CineScriptFindAgent(data, a), b, 0); break;
        case CINE_STMT_CHARACTER_SEQUENCE_LOOP: AvCharPlaySequence(CineScriptFindAgent(data, a), b, 1); break;
        case CINE_STMT_CHARACTER_SEQUENCE_STOP: AvCharStopSequence(CineScriptFindAgent(data, a), b); break;
        case CINE_STMT_CHARACTER_SEQUENCE_PHASE:
            AvCharSetSequencePhase(CineScriptFindAgent(data, a), b, c / 100.0f);
            break;
        case CINE_STMT_CHARACTER_FADE: AvCharSetFade(CineScriptFindAgent(data, a), b / 100.0f, c); break;
        case CINE_STMT_CHARACTER_REFRESH_ITEMS: AvCharRefreshHeldItems(CineScriptFindAgent(data, a), b); break;
        default: break;  // Mark
    }
}
