// The creation doll: dresses the scene's creation model. It sends the
// scene the current appearance and, per equipment slot, the preview item
// the server put there, but only once the item's model files are in the
// archive; until then the slot stays empty and the download list shows it.

#include "client/ui/game/charcreate/crdoll_local.h"
#include "client/comm/commcli.h"
#include "client/item/itcli.h"
#include "client/ui/uigame.h"
#include "client/ui/uipregame.h"
#include "client/download/download.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "engine/gr/grtex.h"
#include "engine/model/model.h"
#include "client/present/cps.h"

namespace {

constexpr uint32_t CR_ITEM_COMPOSITE      = 0x4;
constexpr unsigned CR_DOLL_DOWNLOAD_FLAGS = 16;
constexpr unsigned CR_EQUIP_HEAD          = 4;

struct CrFileRecord {
    uint32_t fileId;
    bool     ready;
};

// A file is asked for once; once found in the archive it stays ready.
TArray<CrFileRecord> s_crDollFiles{ 32 };

bool CrDollFileReady (uint32_t fileId) {
    for (CrFileRecord & record : s_crDollFiles) {
        if (record.fileId != fileId)
            continue;
        record.ready = record.ready || ArchiveFileExists(nullptr, fileId, 0);
        return record.ready;
    }
    const bool ready = ArchiveFileExists(nullptr, fileId, 0);
    s_crDollFiles.Add({ fileId, ready });
    if (!ready)
        DownloadRequest(1, &fileId, CR_DOLL_DOWNLOAD_FLAGS);
    return ready;
}

bool CrDollPreparing () {
    uint32_t preparing = 0;
    FrameBroadcastMsg(UI_MSG_CHAR_CREATE_PREPARE, &preparing, nullptr);
    return preparing != 0;
}

class CrDoll : public UiCtlInstance {
public:
    ~CrDoll () { GrTextureSetModifyLimit(true); }

    void OnCreate (void * msg) override {
        m_context = *(CharCreateContext **) msg;
        UI_ASSERT_NAMED(m_context, "msg.createParam");
        GrTextureSetModifyLimit(false);
        FrameCreate(m_frameId, 0, CR_DOLL_CHILD_DOWNLOAD, CrDownloadProc, nullptr, L"Download");
        for (unsigned id : { UI_MSG_CHAR_CREATE_APPEARANCE, UI_MSG_CHAR_CREATE_SEX, UI_MSG_CHAR_CREATE_SLOT,
                             UI_MSG_CHAR_CREATE_OPTIONS, UI_MSG_CHAR_CREATE_STATE })
            FrameRegisterMsg(m_frameId, id);
        FrameRegisterMsg(m_frameId, FRAME_MSG_PRE_RENDER);
        SendAppearance();
        m_showHead = m_context->TestOption(CHAR_CREATE_OPTION_SHOW_HEAD);
        RefreshAll();
        FrameSetForm(m_frameId, L"CharCreate-Doll");
    }

    FrameId Scene () const { return m_context->GetSceneFrame(); }
    FrameId Download () const { return FrameGetChild(m_frameId, CR_DOLL_CHILD_DOWNLOAD); }

    void SendAppearance () {
        FrameSendMsg(Scene(), UI_PREGAME_MSG_SET_APPEARANCE, FrameMsgFromValue(m_context->GetAppearance()), nullptr);
    }

    void SetEquip (unsigned equipSlot, unsigned itemId) {
        if (itemId) {
            m_waiting &= ~(1u << equipSlot);
            FrameSendMsg(Download(), CR_DOWNLOAD_MSG_REMOVE, FrameMsgFromValue(equipSlot), nullptr);
        }
        const unsigned state = m_context->GetState();
        if (state != CHAR_CREATE_STATE_BODY && equipSlot <= 1)
            itemId = 0;
        if (equipSlot == CR_EQUIP_HEAD &&
            (state != CHAR_CREATE_STATE_BODY || !m_context->TestOption(CHAR_CREATE_OPTION_SHOW_HEAD)))
            itemId = 0;
        if (itemId && !ItemCliValidate(itemId)) {
            LogPrintf(LOG_ERROR, "Invalid item id %u set on slot %u", itemId, equipSlot);
            itemId = 0;
        }
        UiPregameItem item = { itemId, equipSlot };
        FrameSendMsg(Scene(), UI_PREGAME_MSG_SET_ITEM, &item, nullptr);
    }

    // Nothing before the creation map has given the character its inventory.
    unsigned EquippedItem (unsigned equipSlot) const {
        if (!ItemCliHasOwnInventory())
            return 0;
        unsigned visibility = 0;
        return ItemCliInventoryGetEquipped(ItemCliGetOwnInventoryId(), equipSlot, &visibility);
    }

    void Refresh (unsigned slot) {
        const unsigned equipSlot = CharCreateSlotEquipSlot(slot);
        if (m_context->IsSlotBusy(slot) || equipSlot == CHAR_CREATE_NO_EQUIP_SLOT)
            return;
        const unsigned itemId = EquippedItem(equipSlot);
        if (itemId && !CrDollItemReady(itemId)) {
            UiPregameItem empty = { 0, equipSlot };
            FrameSendMsg(Scene(), UI_PREGAME_MSG_SET_ITEM, &empty, nullptr);
            m_waiting |= 1u << equipSlot;
            FrameSendMsg(Download(), CR_DOWNLOAD_MSG_ADD, FrameMsgFromValue(equipSlot), nullptr);
            return;
        }
        SetEquip(equipSlot, itemId);
    }

    void RefreshAll () {
        for (unsigned slot = 0; slot < EQUIPMENT_SLOTS; ++slot)
            Refresh(slot);
    }

    void OnAppearance () {
        const unsigned sex = m_context->GetSex(), race = m_context->GetRace();
        const unsigned profession = m_context->GetProfession();
        if (sex == m_sex && race == m_race && profession == m_profession) {
            SendAppearance();
            return;
        }
        m_sex        = sex;
        m_race       = race;
        m_profession = profession;
        for (unsigned equipSlot = 0; equipSlot < CR_DOLL_EQUIP_SLOTS; ++equipSlot) {
            UiPregameItem empty = { 0, equipSlot };
            FrameSendMsg(Scene(), UI_PREGAME_MSG_SET_ITEM, &empty, nullptr);
        }
        SendAppearance();
        RefreshAll();
    }

    void OnPreRender (void * msg) override {
        if (CrDollPreparing())
            return;
        for (unsigned slot = 0; slot < EQUIPMENT_SLOTS; ++slot) {
            const unsigned equipSlot = CharCreateSlotEquipSlot(slot);
            if (equipSlot == CHAR_CREATE_NO_EQUIP_SLOT || !(m_waiting & (1u << equipSlot)))
                continue;
            const unsigned itemId = EquippedItem(equipSlot);
            if (!itemId)
                SetEquip(equipSlot, 0);
            else if (CrDollItemReady(itemId))
                SetEquip(equipSlot, itemId);
        }
        CommCliProcessPending();
        CpsUpdate();
        ModelAdvanceTime(((const FrameMsgPreRender *) msg)->elapsed);
    }

    void OnShow (void * msg) override {
        FrameSendMsg(Scene(), UI_PREGAME_MSG_SHOW_CREATION, FrameMsgFromValue(FrameMsgValue(msg) != 0), nullptr);
    }

    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        *result = 0;
        switch (hdr.msgId) {
            case UI_MSG_CHAR_CREATE_APPEARANCE:
            case UI_MSG_CHAR_CREATE_SEX:
                OnAppearance();
                return true;
            case UI_MSG_CHAR_CREATE_SLOT: {
                const unsigned slot = (unsigned) FrameMsgValue(msg);
                if (slot < EQUIPMENT_SLOTS)
                    Refresh(slot);
                return true;
            }
            case UI_MSG_CHAR_CREATE_OPTIONS: {
                const bool showHead = m_context->TestOption(CHAR_CREATE_OPTION_SHOW_HEAD);
                if (showHead != m_showHead) {
                    m_showHead = showHead;
                    Refresh(0);
                }
                return true;
            }
            case UI_MSG_CHAR_CREATE_STATE:
                RefreshAll();
                return true;
            case CR_DOLL_MSG_GET_WAITING:
                *(uint32_t *) reply = m_waiting;
                return true;
        }
        return false;
    }

    CharCreateContext * m_context    = nullptr;
    unsigned            m_profession = 0;
    unsigned            m_race       = CR_CHAPTERS;  // none yet: the first change sends everything
    unsigned            m_sex        = CR_SEXES;
    uint32_t            m_waiting    = 0;
    bool                m_showHead   = false;
};

} // namespace

bool CrDollItemReady (unsigned itemId) {
    if (CrDollPreparing())
        return false;
    TArray<uint32_t> files{ 8 };
    if (ItemCliGetData(itemId).flags & CR_ITEM_COMPOSITE)
        CpsAddManifestFiles(1, &itemId, &files);
    else
        files.Add(ItemCliGetData(itemId).fileId);
    bool ready = true;
    for (uint32_t fileId : files)
        ready = CrDollFileReady(fileId) && ready;
    return ready;
}

void CrDollFileCacheClear () {
    s_crDollFiles.ShrinkCount(0);
}

int CrDollProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_SHUTDOWN) {
        CrDollFileCacheClear();
        return 0;
    }
    return UiCtlInstanceProc<CrDoll>(hdr, msg, reply);
}
