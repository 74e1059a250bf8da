// The pre-game scene: the set, its lights and music, its pages and the
// routing of their notifications to the game frame. The camera, the slots
// and the drawing live in uipregamecamera, uipregameslots and uipregamedraw.
//
// Pages: login (child 0), character select (child 1), the PvP or PvM choice
// (child 2, character select hidden behind it) and character creation
// (both hidden while the game frame shows the creation frame).

#include "client/ui/uipregame_local.h"
#include "client/chat/ctchat.h"
#include "client/download/download.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/account/actlogin.h"
#include "client/ui/char/uichselect.h"
#include "client/ui/game/charcreate/charcreate.h"
#include "client/ui/uigame.h"
#include "client/ui/uistatus.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/gr/gr.h"
#include "engine/model/model.h"
#include "engine/services/postproc/postproc.h"
#include "engine/sound/snd.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"

namespace {

UiPregameScene * s_scene;

constexpr uint32_t PREGAME_PAGE_STYLE      = 0x80;
constexpr uint32_t PREGAME_MOUSE_FLAGS     = FRAME_MOUSE_MIDDLE | FRAME_MOUSE_RIGHT | FRAME_MOUSE_WHEEL;
constexpr uint32_t PREGAME_STAND_KEY       = 36543;
constexpr uint32_t PREGAME_MUSIC           = 134812;
constexpr unsigned PREGAME_MUSIC_REQUEST   = 0x11;
constexpr unsigned PREGAME_MUSIC_PLAY      = 0x43;
constexpr uint32_t PREGAME_AMBIENCE        = 96693;
constexpr unsigned PREGAME_AMBIENCE_FLAGS  = 0x41;
constexpr unsigned PREGAME_SOUND_FADE_MS   = 500;
constexpr float    PREGAME_MUSIC_RETRY     = 1.0f;
constexpr uint32_t PREGAME_FOG             = 0xFF111523;
constexpr float    PREGAME_FOG_START       = 1190.0f;
constexpr float    PREGAME_FOG_END         = 13503.0f;
constexpr float    PREGAME_LOGIN_FADE      = 0.25f;
constexpr uint32_t PREGAME_KEY_FLAGS       = 4;
constexpr uint32_t PREGAME_KEYS[]          = { 28, 29, 30, 31 };
constexpr uint32_t PREGAME_MSG_UI_NOTIFY   = UI_MSG_UI_NOTIFY_171;
constexpr int      PREGAME_DOWNLOADS_LAYER = 1;

struct PregameSetModel {
    uint32_t fileId;
    unsigned flags;
};

const PregameSetModel PREGAME_SET[UI_PREGAME_SET_MODELS] = {
    { 301007, 0x22 }, { 301072, 0x22 }, { 300852, 0x22 }, { 300851, 0x22 }, { 229360, 0x22 },
    { 164377, 0x22 }, { 301069, 0xa2 }, { 301016, 0x22 }, { 301026, 0x22 },
};

struct PregameLight {
    uint8_t  colour[3];
    float    intensity;
    uint8_t  second[3];
    float    secondIntensity;
};

const PregameLight PREGAME_KEY_LIGHT  = { { 70, 73, 80 }, 0.8f, { 99, 77, 52 }, 0.35f };
const PregameLight PREGAME_CHAR_FILL  = { { 87, 146, 183 }, 0.5535540f, { 139, 85, 43 }, 0.5035040f };
const PregameLight PREGAME_CHAR_KEY   = { { 70, 73, 80 }, 0.6182184f, {}, 0 };
constexpr MathVec3 PREGAME_FILL_DIRECTION = { -0.2632630f, -0.8018020f, -0.1771770f };

HSound PregamePlaySound (uint32_t fileId, unsigned flags) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    return SndPlay(path, flags);
}

// A page counts while it exists and is not on its way out.
FrameId PregamePage (const UiPregameScene & scene, FrameChildCode code) {
    const FrameId page = FrameGetChild(scene.frameId, code);
    return page && !FrameIsDestroying(page) ? page : 0;
}

void PregameDestroyPage (UiPregameScene & scene, FrameChildCode code) {
    if (const FrameId page = PregamePage(scene, code))
        FrameDestroy(page);
}

void PregameRegisterKeys (const UiPregameScene & scene) {
    for (uint32_t key : PREGAME_KEYS)
        FrameRegisterKey(scene.frameId, key, PREGAME_KEY_FLAGS);
}

void PregameEnterCharSelect (UiPregameScene & scene) {
    FrameBroadcastMsg(UI_MSG_PREGAME_NOTIFY, nullptr, nullptr);
    PregameRegisterKeys(scene);
    FrameCreate(scene.frameId, PREGAME_PAGE_STYLE, UI_PREGAME_CHILD_CHAR_SELECT, UiCharSelectProc, nullptr, nullptr);
    UiPregameSetView(scene, PREGAME_VIEW_CHARACTER);
}

void PregameReturnToCharSelect (UiPregameScene & scene) {
    PregameDestroyPage(scene, UI_PREGAME_CHILD_PVP_CHOICE);
    PregameRegisterKeys(scene);
    const FrameId page = FrameGetChild(scene.frameId, UI_PREGAME_CHILD_CHAR_SELECT);
    uint32_t      slot = UI_PREGAME_NONE;
    FrameSendMsg(page, UI_CHAR_SELECT_MSG_GET_SLOT, nullptr, &slot);
    // The page's answer indexes our slots only when it is one of them.
    scene.selectedSlot = slot < scene.m_charSlots.Count() ? slot : UI_PREGAME_NONE;
    if (scene.selectedSlot != UI_PREGAME_NONE && scene.m_charSlots[slot].model)
        scene.m_charSlots[slot].model->MakeControlled();
    FrameShow(page, true);
    FrameEnable(page, true);
    UiPregameSetView(scene, PREGAME_VIEW_CHARACTER);
}

void PregameReturnToLogin (UiPregameScene & scene) {
    FrameKillTimer(scene.frameId, UI_PREGAME_TIMER_EQUIPMENT);
    FrameUnregisterAllKeys(scene.frameId);
    PregameDestroyPage(scene, UI_PREGAME_CHILD_CHAR_SELECT);
    scene.selectedSlot = UI_PREGAME_NONE;
    UiPregameComputeTargets(scene);
    scene.m_charCreation = UI_PREGAME_NONE;
    UiPregameClearSlots(scene);
    ChatReset();
    GcApiLogout();
    FrameCreate(scene.frameId, PREGAME_PAGE_STYLE, UI_PREGAME_CHILD_LOGIN, LoginFrameProc, nullptr, nullptr);
    UiPregameSetView(scene, PREGAME_VIEW_ORBIT);
    FrameBroadcastMsg(UI_MSG_PREGAME_MODELS_READY, nullptr, nullptr);
}

void PregameStartNewCharacter (UiPregameScene & scene, uint32_t slot) {
    const FrameId page = FrameGetChild(scene.frameId, UI_PREGAME_CHILD_CHAR_SELECT);
    FrameEnable(page, false);
    FrameShow(page, false);
    ASSERT(slot < scene.m_charSlots.Count());
    scene.m_createSlot = slot;
    FrameCreate(scene.frameId, PREGAME_PAGE_STYLE, UI_PREGAME_CHILD_PVP_CHOICE, UiCharPvpChoiceProc, nullptr, nullptr);
    UiPregameSetView(scene, PREGAME_VIEW_ORBIT);
    scene.selectedSlot = UI_PREGAME_NONE;
}

void PregameLeaveCreation (UiPregameScene & scene) {
    if (const FrameId choice = PregamePage(scene, UI_PREGAME_CHILD_PVP_CHOICE)) {
        FrameShow(choice, true);
        FrameEnable(choice, true);
        if (scene.m_charCreation != UI_PREGAME_NONE)
            UiPregameEmptySlot(scene, scene.m_charCreation);
        scene.m_charCreation = UI_PREGAME_NONE;
    }
    else
        PregameReturnToCharSelect(scene);
    scene.selectedSlot = UI_PREGAME_NONE;
}

void PregameLoginCompleted (UiPregameScene & scene) {
    PregameDestroyPage(scene, UI_PREGAME_CHILD_CHAR_SELECT);
    if (const FrameId login = FrameGetChild(scene.frameId, UI_PREGAME_CHILD_LOGIN)) {
        FrameEnable(login, false);
        FrameFadeOpacity(login, 1, 0, PREGAME_LOGIN_FADE, FRAME_FADE_DESTROY);
    }
    PregameEnterCharSelect(scene);
}

void PregameShowPage (UiPregameScene & scene, bool show) {
    FrameId page = PregamePage(scene, UI_PREGAME_CHILD_PVP_CHOICE);
    if (!page && (page = PregamePage(scene, UI_PREGAME_CHILD_CHAR_SELECT))) {
        if (!show) {
            scene.savedSelectedSlot = scene.selectedSlot;
            scene.selectedSlot      = UI_PREGAME_NONE;
        }
        else
            scene.selectedSlot = scene.savedSelectedSlot;
    }
    if (!page)
        page = FrameGetChild(scene.frameId, UI_PREGAME_CHILD_LOGIN);
    FrameShow(page, show);
}

UiState PregameState (const UiPregameScene & scene) {
    if (PregamePage(scene, UI_PREGAME_CHILD_PVP_CHOICE))
        return UI_STATE_PREGAME_CHAR_CREATE_PREPARE;
    if (PregamePage(scene, UI_PREGAME_CHILD_CHAR_SELECT))
        return UI_STATE_PREGAME_CHAR_SELECT;
    if (PregamePage(scene, UI_PREGAME_CHILD_LOGIN))
        return UI_STATE_PREGAME_LOGIN;
    return UI_STATE_PREGAME;
}

void PregameOnLoginPage (UiPregameScene & scene, const FrameNotifyMsg & note) {
    switch (note.notifyId) {
        case LOGIN_FRAME_NOTIFY_DONE:
            // The login frame hands a slot holding the pointer to its stored result.
            FrameNotify(scene.frameId, UI_PREGAME_NOTIFY_LOGIN_COMPLETED, note.value,
                        (void *) *(const GcLoginResult * const *) note.param);
            break;
        case LOGIN_FRAME_NOTIFY_CREATE:
            FrameNotify(scene.frameId, UI_PREGAME_NOTIFY_CREATE_ACCOUNT, note.value, note.param);
            break;
        case LOGIN_FRAME_NOTIFY_PASSED:
            FrameNotify(scene.frameId, UI_PREGAME_NOTIFY_EDIT_ACCOUNT_EX, 0, nullptr);
            break;
    }
}

void PregameOnCharSelect (UiPregameScene & scene, const FrameNotifyMsg & note) {
    switch (note.notifyId) {
        case UI_CHAR_SELECT_NOTIFY_EDIT_ACCOUNT:
            FrameNotify(scene.frameId, UI_PREGAME_NOTIFY_EDIT_ACCOUNT, 0, nullptr);
            break;
        case UI_CHAR_SELECT_NOTIFY_ADD_SLOT: {
            const UiCharSelectSlot * slot = (const UiCharSelectSlot *) note.param;
            UiPregameAddSlot(scene, slot ? slot->record : nullptr, slot ? slot->model : nullptr);
            break;
        }
        case UI_CHAR_SELECT_NOTIFY_CREATE: PregameStartNewCharacter(scene, (uint32_t) note.value); break;
        case UI_CHAR_SELECT_NOTIFY_CLEAR_SLOTS: UiPregameClearSlots(scene); break;
        case UI_CHAR_SELECT_NOTIFY_DELETED: {
            const uint32_t slot = UiPregameFindSlot(scene, (const wchar_t *) note.param);
            if (slot == scene.selectedSlot)
                UiPregameSelect(scene, UI_PREGAME_NONE);
            UiPregameEmptySlot(scene, slot);
            break;
        }
        case UI_CHAR_SELECT_NOTIFY_LOGOUT: PregameReturnToLogin(scene); break;
        case UI_CHAR_SELECT_NOTIFY_STORE:
            FrameNotify(scene.frameId, UI_PREGAME_NOTIFY_OPEN_STORE, note.value, note.param);
            break;
        case UI_CHAR_SELECT_NOTIFY_RENAMED: {
            const UiCharSelectRename & rename = *(const UiCharSelectRename *) note.param;
            const uint32_t             slot   = UiPregameFindSlot(scene, rename.oldName);
            if (slot != UI_PREGAME_NONE)
                StrCopy(scene.m_charSlots[slot].name, rename.newName, UI_PREGAME_NAME_CHARS);
            break;
        }
        case UI_CHAR_SELECT_NOTIFY_PLAY:
            FrameNotify(scene.frameId, UI_PREGAME_NOTIFY_PLAY, note.value, note.param);
            break;
        case UI_CHAR_SELECT_NOTIFY_SELECT:
            UiPregameSelect(scene, UiPregameFindSlot(scene, (const wchar_t *) note.param));
            break;
        case UI_CHAR_SELECT_NOTIFY_ACCOUNT_NAME:
            FrameNotify(scene.frameId, UI_PREGAME_NOTIFY_ACCOUNT_NAME, note.value, note.param);
            break;
    }
}

void PregameOnChildNotify (UiPregameScene & scene, const FrameNotifyMsg & note) {
    switch (note.childCode) {
        case UI_PREGAME_CHILD_LOGIN: PregameOnLoginPage(scene, note); break;
        case UI_PREGAME_CHILD_CHAR_SELECT: PregameOnCharSelect(scene, note); break;
        case UI_PREGAME_CHILD_PVP_CHOICE:
            if (note.notifyId == UI_CHAR_PVP_CHOICE_NOTIFY_BACK)
                PregameReturnToCharSelect(scene);
            else if (note.notifyId == UI_CHAR_PVP_CHOICE_NOTIFY_CHOSEN)
                FrameNotify(scene.frameId, UI_PREGAME_NOTIFY_CREATE_CHARACTER, note.value, note.param);
            break;
    }
}

void PregameCreateLights (UiPregameScene & scene) {
    const MathVec3 keyDirection = UiPregameKeyLightDirection();
    scene.light = GrLightCreate(GR_LIGHT_DIRECTIONAL, PREGAME_KEY_LIGHT.colour, PREGAME_KEY_LIGHT.intensity);
    GrLightSetDirection(scene.light, keyDirection, false);
    GrLightSetSecondColor(scene.light, PREGAME_KEY_LIGHT.second, PREGAME_KEY_LIGHT.secondIntensity);
    scene.zone     = GrLightZoneCreate(GR_LIGHT_ZONE_EXCLUSIVE);
    scene.charFill = GrLightCreateInZone(scene.zone, GR_LIGHT_DIRECTIONAL, PREGAME_CHAR_FILL.colour,
                                         PREGAME_CHAR_FILL.intensity);
    GrLightSetSecondColor(scene.charFill, PREGAME_CHAR_FILL.second, PREGAME_CHAR_FILL.secondIntensity);
    GrLightSetDirection(scene.charFill, PREGAME_FILL_DIRECTION, false);
    scene.charKey = GrLightCreateInZone(scene.zone, GR_LIGHT_DIRECTIONAL, PREGAME_CHAR_KEY.colour,
                                        PREGAME_CHAR_KEY.intensity);
    GrLightSetDirection(scene.charKey, keyDirection, false);
}

// Draws the ground set once so its stand point can be read.
void PregameFindStandPoint (UiPregameScene & scene) {
    ModelDraw(scene.models[0], 0, &scene.drawList, 0);
    scene.drawList.ShrinkCount(0);
    TArray<MathVec3> positions{ 4 };
    TArray<MathVec3> directions{ 4 };
    ModelGetAttachPoints(scene.models[0], PREGAME_STAND_KEY, &positions, &directions);
    scene.standPoint = positions.Count() ? positions[0] : MathVec3{};
    scene.standDir   = {};
    if (directions.Count() && (directions[0].x || directions[0].y))
        MathVec3Normalize(&scene.standDir, { directions[0].x, directions[0].y, 0 });
    ModelSetPositionDir(scene.models[5], scene.standPoint, scene.standDir);
}

void PregameCreate (FrameId frameId, void * createParam) {
    ASSERT(!s_scene);
    UiPregameScene & scene = *(s_scene = new UiPregameScene);
    scene.frameId = frameId;
    UiPregameInitCamera(scene);
    ModelSetShaderQuality(1);
    UiPregameComputeTargets(scene);

    SndStopAll(PREGAME_SOUND_FADE_MS);
    FrameSetInterfaceHideable(frameId, nullptr);
    FrameRegisterMsg(frameId, FRAME_MSG_PRE_RENDER);
    FrameSetMouseFlags(frameId, PREGAME_MOUSE_FLAGS, ~PREGAME_MOUSE_FLAGS);
    ModelViewSet({ 0, 0, 0 }, { 0, 1, 0 });

    for (unsigned i = 0; i < UI_PREGAME_SET_MODELS; ++i) {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, PREGAME_SET[i].fileId);
        scene.models[i] = ModelCreate(path, { 0, 0, 0 }, PREGAME_SET[i].flags, nullptr);
    }
    PregameCreateLights(scene);
    PostProcClearEffects();
    PostProcSetBlurLevel(UI_PREGAME_BLUR_LEVEL, UI_PREGAME_BLUR_MODE);
    PregameFindStandPoint(scene);

    if (createParam)
        FrameCreate(frameId, PREGAME_PAGE_STYLE, UI_PREGAME_CHILD_LOGIN, LoginFrameProc, createParam, nullptr);
    else
        PregameEnterCharSelect(scene);
    FrameSetLayer(FrameCreate(frameId, 0, UI_PREGAME_CHILD_DOWNLOADS, UiStatusProc, nullptr, L"DnStat"),
                  PREGAME_DOWNLOADS_LAYER);
    FrameSetForm(frameId, L"UiPregame");

    DownloadRequest(1, &PREGAME_MUSIC, PREGAME_MUSIC_REQUEST);
    PregamePlaySound(PREGAME_AMBIENCE, PREGAME_AMBIENCE_FLAGS);
    FrameSetTimer(frameId, UI_PREGAME_TIMER_MUSIC, 0);
    const uint32_t fog = PREGAME_FOG;
    GrDeviceSetFog(nullptr, &fog, PREGAME_FOG_START, PREGAME_FOG_END);
    FrameRegisterMsg(frameId, PREGAME_MSG_UI_NOTIFY);
    FrameRegisterMsg(frameId, UI_MSG_LEAVE_GAME);
}

void PregameDestroy () {
    UiPregameScene * scene = s_scene;
    ModelSetShaderQuality(0);
    for (DeferredItemLoad * entry; (entry = scene->m_listDeferred.Head()) != nullptr;) {
        scene->m_listDeferred.Unlink(entry);
        delete entry;
    }
    for (HModel & model : scene->models)
        if (model)
            HandleClose(model);
    for (HGrLight light : { scene->charKey, scene->charFill })
        HandleClose(light);
    HandleClose(scene->zone);
    for (CharSlot & slot : scene->m_charSlots)
        if (slot.model)
            slot.model->Release();
    HandleClose(scene->light);
    delete scene;
    s_scene = nullptr;
}

void PregameOnTimer (UiPregameScene & scene, const FrameMsgTimer & timer) {
    if (timer.code == UI_PREGAME_TIMER_EQUIPMENT)
        UiPregameRetryDeferred(scene);
    else if (timer.code == UI_PREGAME_TIMER_MUSIC) {
        if (ArchiveFileExists(nullptr, PREGAME_MUSIC, 0))
            PregamePlaySound(PREGAME_MUSIC, PREGAME_MUSIC_PLAY);
        else
            FrameSetTimer(scene.frameId, UI_PREGAME_TIMER_MUSIC, PREGAME_MUSIC_RETRY);
    }
}

void PregameOnLeaveGame (UiPregameScene & scene, const UiMsgLeaveGame & leave) {
    if (!leave.leaving)
        return;
    if (PregamePage(scene, UI_PREGAME_CHILD_PVP_CHOICE)) {
        PregameDestroyPage(scene, UI_PREGAME_CHILD_CHAR_SELECT);
        PregameDestroyPage(scene, UI_PREGAME_CHILD_PVP_CHOICE);
    }
    PregameReturnToLogin(scene);
}

void PregameAutoLogin (UiPregameScene & scene, const UiPregameAutoLogin & login) {
    ASSERT(!FrameGetChild(scene.frameId, UI_PREGAME_CHILD_CHAR_SELECT));
    const FrameId page   = FrameGetChild(scene.frameId, UI_PREGAME_CHILD_LOGIN);
    const FrameId dialog = FrameGetChild(page, LoginDialogChild(DLG_LOGIN));
    const LoginAutoStart start = { login.accountName, login.password, login.characterName };
    FrameSendMsg(dialog, LOGIN_DLG_MSG_AUTO_LOGIN, (void *) &start, nullptr);
}

// The scene's own messages and the UI broadcasts it registered for.
int PregameOnControlMsg (UiPregameScene & scene, unsigned msgId, void * msg, void * reply) {
    switch (msgId) {
        case UI_PREGAME_MSG_LEAVE_CHAR_CREATE: PregameLeaveCreation(scene); return 1;
        case UI_PREGAME_MSG_START_CHAR_CREATE:
            if (scene.m_createSlot == UI_PREGAME_NONE)
                return 1;
            for (FrameChildCode code : { UI_PREGAME_CHILD_PVP_CHOICE, UI_PREGAME_CHILD_CHAR_SELECT }) {
                FrameEnable(FrameGetChild(scene.frameId, code), false);
                FrameShow(FrameGetChild(scene.frameId, code), false);
            }
            UiPregameStartCreation(scene);
            return 1;
        case UI_PREGAME_MSG_CREATION_HEIGHT: {
            float height = 0;
            if (scene.m_charCreation < scene.m_charSlots.Count() && scene.m_charSlots[scene.m_charCreation].model) {
                float range[2];
                scene.m_charSlots[scene.m_charCreation].model->Measure(range, &height);
                if (!range[0] && !range[1])
                    height = 0;
            }
            *(float *) reply = height;
            return 1;
        }
        case UI_PREGAME_MSG_SCREEN_HEIGHTS: UiPregameScreenHeights(scene, (float *) reply); return 1;
        case UI_PREGAME_MSG_SET_APPEARANCE: UiPregameSetCreationAppearance(scene, (uint32_t) FrameMsgValue(msg)); return 1;
        case UI_PREGAME_MSG_SET_ITEM: {
            const UiPregameItem & item = *(const UiPregameItem *) msg;
            if (scene.m_charCreation < scene.m_charSlots.Count() && item.equipSlot < UI_CHAR_MODEL_EQUIP_SLOTS)
                scene.m_charSlots[scene.m_charCreation].model->SetEquipSlot(item.itemId, item.equipSlot);
            return 1;
        }
        case UI_PREGAME_MSG_SHOW_CREATION:
            UiPregameSelect(scene, FrameMsgValue(msg) ? scene.m_charCreation : UI_PREGAME_NONE);
            return 1;
        case UI_PREGAME_MSG_CREATION_SLOT: *(uint32_t *) reply = scene.m_charCreation; return 1;
        case UI_PREGAME_MSG_QUERY_STATE: *(uint32_t *) msg = PregameState(scene); return 1;
        case UI_PREGAME_MSG_AUTO_LOGIN: PregameAutoLogin(scene, *(const UiPregameAutoLogin *) msg); return 1;
        case UI_PREGAME_MSG_LOGIN_COMPLETED: PregameLoginCompleted(scene); return 1;
        case UI_PREGAME_MSG_SET_VIEW: UiPregameSetView(scene, (unsigned) FrameMsgValue(msg)); return 1;
        case UI_PREGAME_MSG_STORE_CLOSED: return 1;
        case UI_PREGAME_MSG_SHOW_PAGE: PregameShowPage(scene, FrameMsgValue(msg) != 0); return 1;
        case PREGAME_MSG_UI_NOTIFY: {
            UiMsgLeaveGame leave = { 0, 0 };
            FrameBroadcastMsg(UI_MSG_LEAVE_GAME, &leave, nullptr);
            return 1;
        }
        case UI_MSG_LEAVE_GAME: PregameOnLeaveGame(scene, *(const UiMsgLeaveGame *) msg); return 1;
    }
    return 0;
}

} // namespace

const UiPregameScene * UiPregameGetScene () {
    return s_scene;
}

int UiPregameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    // The scene is a 3D view: the frame cache asks it to draw.
    if (hdr.msgId == FRAME_MSG_CLASS_BASE)
        *((FrameClassBaseQuery *) msg)->styles |= FRAME_STYLE_UNIT_POINTS;
    if (hdr.msgId == FRAME_MSG_CREATE) {
        PregameCreate(hdr.frameId, *(void **) msg);
        return FrameDefProc(hdr, msg, reply);
    }
    if (!s_scene || s_scene->frameId != hdr.frameId)
        return FrameDefProc(hdr, msg, reply);
    UiPregameScene & scene = *s_scene;
    switch (hdr.msgId) {
        case FRAME_MSG_DESTROY: PregameDestroy(); break;
        case FRAME_MSG_ENABLE:
            for (FrameChildCode code = 0; code <= UI_PREGAME_CHILD_DOWNLOADS; ++code)
                if (const FrameId child = FrameGetChild(hdr.frameId, code))
                    FrameEnable(child, FrameMsgValue(msg) != 0);
            break;
        case FRAME_MSG_MOUSE_DOWN: UiPregameMouseDown(scene, msg); return 1;
        case FRAME_MSG_MOUSE_DELTA: UiPregameMouseDelta(scene, msg); return 1;
        case FRAME_MSG_MOUSE_WHEEL: UiPregameMouseWheel(scene, msg); return 1;
        case FRAME_MSG_CHILD_NOTIFY: PregameOnChildNotify(scene, *(const FrameNotifyMsg *) msg); return 1;
        case FRAME_MSG_RENDER: UiPregameRender(scene, ((const FrameMsgRender *) msg)->elapsed); return 1;
        case FRAME_MSG_RECT_CHANGED: UiPregameComputeTargets(scene); break;
        case FRAME_MSG_TIMER: PregameOnTimer(scene, *(const FrameMsgTimer *) msg); return 1;
        case FRAME_MSG_PRE_RENDER: UiPregameUpdate(scene, ((const FrameMsgPreRender *) msg)->elapsed); return 1;
        default:
            if (hdr.msgId >= FRAME_MSG_EX && PregameOnControlMsg(scene, hdr.msgId, msg, reply))
                return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
