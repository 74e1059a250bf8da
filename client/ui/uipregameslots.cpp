// The scene's character slots, in the order of the character-select list.
// A slot shares its model with the selector's card. Equipment whose files
// are not in the archive yet never holds a character back: it stands in its
// starter items until a once-a-second look finds every file present.

#include "client/ui/uipregame_local.h"
#include "client/char/charcli.h"
#include "client/char/chardata.h"
#include "client/const/constchar.h"
#include "client/ui/char/uichselect.h"
#include "client/present/cps.h"
#include "client/download/download.h"
#include "engine/frame/frame.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"

namespace {

constexpr uint32_t PGSLOT_IDLE_SEQUENCE    = 0x8985FC38;
constexpr uint32_t PGSLOT_MARKER_KEY       = 39456;
constexpr unsigned PGSLOT_DOWNLOAD_FLAGS   = 0x10;
constexpr unsigned PGSLOT_RACES_ALLOWED    = 3;  // appearances of more races build the default body
constexpr unsigned PGSLOT_CLASS_COSTUME_A  = 17;
constexpr unsigned PGSLOT_CLASS_COSTUME_B  = 19;
constexpr unsigned PGSLOT_CLASS_LINKED     = 17;
constexpr uint32_t PGSLOT_RANDOM_COLOUR    = 0xffffffffu;
constexpr float    PGSLOT_RETRY_SECONDS    = 1.0f;
constexpr MathVec3 PGSLOT_MARKER_DEFAULT   = { 0, 0, -72.0f };
constexpr MathVec3 PGSLOT_MARKER_DIRECTION = { 0, 1, 0 };

// The archive files the summary's composite items need.
void PgSlotItemFiles (const UiCharSummary & summary, TArray<uint32_t> * files) {
    TArray<uint32_t> items{ 8 };
    for (const UiCharSummaryItem & item : summary.items)
        if (CpsIsItemComposite(item.id))
            items.Add(item.id);
    files->ShrinkCount(0);
    if (items.Count())
        CpsAddManifestFiles(items.Count(), items.Ptr(), files);
}

bool PgSlotFilesPresent (const TArray<uint32_t> & files) {
    for (uint32_t fileId : files)
        if (!ArchiveFileExists(nullptr, fileId, 0))
            return false;
    return true;
}

void PgSlotDress (UiCharDisplayModel & model, const UiCharSummary & summary) {
    const unsigned profession = summary.GetPrimaryProfession();
    for (const UiCharSummaryItem & item : summary.items) {
        const unsigned itemClass = CpsGetItemClass(item.id);
        if ((itemClass == PGSLOT_CLASS_COSTUME_A || itemClass == PGSLOT_CLASS_COSTUME_B) && !summary.showCostume)
            continue;
        if (CpsIsItemComposite(item.id))
            model.SetItemById(item.id, item.colour, item.flags);
        else if (CpsMatchesClass(item.id, profession, PGSLOT_CLASS_LINKED))
            model.LinkItemModel(item.id);
    }
}

void PgSlotLoadEquipment (UiPregameScene & scene, unsigned slot, const UiCharSummary & summary) {
    UiCharDisplayModel & model = *scene.m_charSlots[slot].model;
    TArray<uint32_t>     files{ 16 };
    PgSlotItemFiles(summary, &files);
    if (files.Count())
        DownloadRequest(files.Count(), files.Ptr(), PGSLOT_DOWNLOAD_FLAGS);
    if (PgSlotFilesPresent(files)) {
        PgSlotDress(model, summary);
        return;
    }
    if (!scene.m_listDeferred.Head())
        FrameSetTimer(scene.frameId, UI_PREGAME_TIMER_EQUIPMENT, PGSLOT_RETRY_SECONDS);
    DeferredItemLoad * entry = new DeferredItemLoad;
    entry->slot    = slot;
    entry->summary = summary;
    scene.m_listDeferred.LinkTail(entry);
    unsigned chapter = summary.chapter;
    if (!chapter)
        chapter = ConstCharGetProfessionChapter(summary.GetPrimaryProfession());
    model.DressStarter(chapter ? chapter : 1, PGSLOT_RANDOM_COLOUR);
}

void PgSlotDropDeferred (UiPregameScene & scene, unsigned slot) {
    for (DeferredItemLoad * entry = scene.m_listDeferred.Head(); entry;) {
        DeferredItemLoad * next = scene.m_listDeferred.Next(entry);
        if (entry->slot == slot) {
            scene.m_listDeferred.Unlink(entry);
            delete entry;
        }
        entry = next;
    }
    if (!scene.m_listDeferred.Head())
        FrameKillTimer(scene.frameId, UI_PREGAME_TIMER_EQUIPMENT);
}

void PgSlotStand (const UiPregameScene & scene, UiCharDisplayModel & model) {
    model.Place(scene.standPoint, scene.standDir);
    model.SetSequences(UI_CHAR_MODEL_SET_IDLE, 1, &PGSLOT_IDLE_SEQUENCE);
    model.MarkIdleStart();
}

} // namespace

void UiPregameAddSlot (UiPregameScene & scene, const GcCharacterEntry * record, UiCharDisplayModel * model) {
    const unsigned slot = scene.m_charSlots.Add({ nullptr, {} });
    if (!record || !model)
        return;
    CharSlot & entry = scene.m_charSlots[slot];
    model->AddRef();
    entry.model = model;
    StrCopy(entry.name, record->name, UI_PREGAME_NAME_CHARS);
    PgSlotStand(scene, *model);
    UiCharSummary summary;
    // The byte count comes from the server.
    const unsigned bytes = record->summaryBytes <= sizeof(record->summary) ? record->summaryBytes : 0;
    if (!summary.Parse(bytes, record->summary, nullptr))
        LogPrintfW(LOG_ERROR,
                   L"Character summary invalid for '%s'.  Please log in with this character to correct the problem.",
                   entry.name);
    const bool known = CharCliAppearanceSlotUnpack(CHAR_APPEARANCE_RACE, summary.appearance) < PGSLOT_RACES_ALLOWED;
    model->SetAppearance(known ? summary.appearance : 0);
    PgSlotLoadEquipment(scene, slot, summary);
}

void UiPregameEmptySlot (UiPregameScene & scene, unsigned slot) {
    if (slot >= scene.m_charSlots.Count())
        return;
    PgSlotDropDeferred(scene, slot);
    CharSlot & entry = scene.m_charSlots[slot];
    if (entry.model)
        entry.model->Release();
    entry = { nullptr, {} };
}

void UiPregameClearSlots (UiPregameScene & scene) {
    for (unsigned slot = 0; slot < scene.m_charSlots.Count(); ++slot)
        UiPregameEmptySlot(scene, slot);
    scene.m_charSlots.Destroy();
    scene.selectedSlot = UI_PREGAME_NONE;
}

uint32_t UiPregameFindSlot (const UiPregameScene & scene, const wchar_t name[]) {
    if (!name)
        return UI_PREGAME_NONE;
    for (unsigned slot = 0; slot < scene.m_charSlots.Count(); ++slot)
        if (!StrCmp(scene.m_charSlots[slot].name, name))
            return slot;
    return UI_PREGAME_NONE;
}

void UiPregamePlaceMarker (UiPregameScene & scene, const UiCharDisplayModel & model) {
    TArray<MathVec3> positions{ 4 };
    TArray<MathVec3> directions{ 4 };
    model.GetAttachPoints(PGSLOT_MARKER_KEY, &positions, &directions);
    ModelSetPositionDir(scene.models[1], positions.Count() ? positions[0] : PGSLOT_MARKER_DEFAULT,
                        directions.Count() ? directions[0] : PGSLOT_MARKER_DIRECTION);
}

void UiPregameSelect (UiPregameScene & scene, uint32_t slot) {
    if (slot == scene.selectedSlot)
        return;
    scene.selectedSlot = slot;
    const bool shown = slot < scene.m_charSlots.Count() && scene.m_charSlots[slot].model;
    if (shown)
        UiPregamePlaceMarker(scene, *scene.m_charSlots[slot].model);
    UiPregameComputeTargets(scene);
    const FrameId page = FrameGetChild(scene.frameId, UI_PREGAME_CHILD_CHAR_SELECT);
    FrameSendMsg(page, UI_CHAR_SELECT_MSG_SHOWN, shown ? (void *) scene.m_charSlots[slot].name : nullptr, nullptr);
}

void UiPregameRetryDeferred (UiPregameScene & scene) {
    TArray<uint32_t> files{ 16 };
    for (DeferredItemLoad * entry = scene.m_listDeferred.Head(); entry;) {
        DeferredItemLoad * next = scene.m_listDeferred.Next(entry);
        PgSlotItemFiles(entry->summary, &files);
        if (PgSlotFilesPresent(files)) {
            UiCharDisplayModel & model = *scene.m_charSlots[entry->slot].model;
            model.ResetTextures();
            for (const UiCharSummaryItem & item : entry->summary.items)
                if (CpsIsItemComposite(item.id))
                    model.SetItemById(item.id, item.colour, item.flags);
            scene.m_listDeferred.Unlink(entry);
            delete entry;
        }
        entry = next;
    }
    if (scene.m_listDeferred.Head())
        FrameSetTimer(scene.frameId, UI_PREGAME_TIMER_EQUIPMENT, PGSLOT_RETRY_SECONDS);
}

void UiPregameStartCreation (UiPregameScene & scene) {
    if (scene.m_charCreation != UI_PREGAME_NONE)
        return;
    uint32_t slot = scene.m_createSlot;
    if (scene.m_charSlots[slot].model) {
        slot = UI_PREGAME_NONE;
        for (unsigned i = 0; i < scene.m_charSlots.Count() && slot == UI_PREGAME_NONE; ++i)
            if (!scene.m_charSlots[i].model)
                slot = i;
        ASSERT(slot != UI_PREGAME_NONE);
    }
    UiCharDisplayModel * model = new UiCharDisplayModel;
    model->MakeControlled();
    PgSlotStand(scene, *model);
    scene.m_charSlots[slot] = { model, {} };
    scene.m_charCreation    = slot;
    scene.selectedSlot      = UI_PREGAME_NONE;
}

void UiPregameSetCreationAppearance (UiPregameScene & scene, uint32_t appearance) {
    if (scene.m_charCreation >= scene.m_charSlots.Count())
        return;
    UiCharDisplayModel & model = *scene.m_charSlots[scene.m_charCreation].model;
    model.SetAppearance(appearance);
    model.Update(0, &scene.drawList);
    scene.drawList.ShrinkCount(0);
    if (scene.viewMode != PREGAME_VIEW_FULL_BODY && scene.viewMode != PREGAME_VIEW_CLOSE_UP)
        UiPregameComputeTargets(scene);
    ModelSetScale(scene.models[5], model.GetScale());
}
