// Item views: items lying on the ground with their marker, landed with an
// effect when their dropper lets them go, named for the player they are
// reserved for, and picked up at the picker's animation event.

#include "client/present/avgadget.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "client/const/constcolor.h"
#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/present/av.h"
#include "client/present/avaction.h"
#include "client/present/avcharhost.h"
#include "client/present/avselect.h"
#include "client/present/avseq.h"
#include "client/present/avsound.h"
#include "client/present/cps.h"
#include "engine/agent/agdef.h"
#include "engine/frame/frame.h"
#include "engine/gr/grtex.h"

namespace {

constexpr uint32_t ITEM_SEQ_GROUND      = 809390854;
constexpr unsigned ITEM_SEQ_FLAGS       = 3;
constexpr uint32_t ITEM_MARKER_MODEL    = 23098;
constexpr uint32_t ITEM_LANDING_MODEL   = 84584;
constexpr uint32_t ITEM_KEY_LANDING     = 36543;
constexpr unsigned ITEM_BLIT_DYE        = 1;
constexpr uint32_t ITEM_FLAG_NO_NAME    = 0x8;
constexpr unsigned ITEM_NAME_OWN        = 255;
constexpr unsigned ITEM_NAME_OTHER      = 254;
constexpr uint32_t ITEM_COLOR_RESERVED  = 0xFF808080;
constexpr unsigned ITEM_TEXT_RESERVED   = 2502;
constexpr float    ITEM_HIT_RADIUS      = 1.5f;
constexpr float    ITEM_HIT_HEIGHT_MIN  = 25;
// Item types a scripted scene still shows.
constexpr uint8_t  ITEM_TYPES_CINEMATIC[] = { 6, 21 };

struct ItemSounds {
    uint8_t  types[4];
    unsigned count;
    uint32_t drop, pickup;
};
constexpr ItemSounds ITEM_SOUNDS[] = {
    { { 0, 19 }, 2, 91602, 91603 },        { { 2, 15, 16, 24 }, 4, 91612, 91613 },
    { { 4, 13, 27, 32 }, 4, 91617, 91618 }, { { 5, 26 }, 2, 91626, 91627 },
    { { 7 }, 1, 91604, 91605 },            { { 10 }, 1, 91619, 91620 },
    { { 20 }, 1, 91606, 91611 },
};
constexpr ItemSounds ITEM_SOUNDS_OTHER = { {}, 0, 91607, 91614 };

const ItemSounds & SoundsOf (unsigned itemId) {
    const ItemData * data = ItemCliFindData(itemId);
    if (!data)
        return ITEM_SOUNDS_OTHER;
    for (const ItemSounds & row : ITEM_SOUNDS) {
        if (std::find(row.types, row.types + row.count, data->type) != row.types + row.count)
            return row;
    }
    return ITEM_SOUNDS_OTHER;
}

HModel CreateArchiveModel (uint32_t fileId, const MathVec3 & position) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    return ModelCreate(path, position, 0, nullptr);
}

// Items that wait for their dropper, and the droppers' pairs.
std::vector<unsigned>                      s_pendingDrops;
std::vector<std::pair<unsigned, unsigned>> s_drops;     // {item, dropper}
std::vector<std::pair<unsigned, unsigned>> s_pickups;   // {item, character}

bool TakePending (unsigned item) {
    const auto found = std::find(s_pendingDrops.begin(), s_pendingDrops.end(), item);
    if (found == s_pendingDrops.end())
        return false;
    s_pendingDrops.erase(found);
    return true;
}

class CItemView : public CAgentView {
public:
    void RefreshNameRule () {
        const ItemData * data = ItemCliFindData(m_itemId);
        SetFlag(AV_FLAG_NO_NAME, (data && (data->flags & ITEM_FLAG_NO_NAME)) || !IsFreeOrMine());
    }

    CItemView (unsigned agent, unsigned itemId) : CAgentView(agent, AV_KIND_ITEM), m_itemId(itemId) {
        BuildModel();
        if (TakePending(agent))
            return;
        m_flags |= AV_FLAG_ITEM_VISIBLE;
        Land();
    }

    ~CItemView () override {
        if (m_flags & AV_FLAG_ITEM_PICKUP)
            std::erase_if(s_pickups, [&](const auto & pair) { return pair.first == m_agentId; });
        HandleCloseSafe(m_dropEffect);
        HandleCloseSafe(m_marker);
    }

    unsigned GetSelectArt (bool selected, AvSelectArt * out) override {
        return AvGadgetSelectArt(selected, out);
    }

    void GetNameInfo (AvNameInfo * record, AvNameInfo * extra) override {
        if (record)
            *record = {};
        if (extra)
            *extra = {};
        if (!ItemCliFindData(m_itemId))
            return;
        if (m_reservedFor && !AgentIsValid(m_reservedFor))
            m_reservedFor = 0;
        const bool     mine  = IsFreeOrMine();
        const uint32_t color = mine ? 0 : ITEM_COLOR_RESERVED;
        if (record)
            *record = { ItemCliGetName(m_itemId, mine ? ITEM_NAME_OWN : ITEM_NAME_OTHER, 0), 1, color, color, 0 };
        if (!extra)
            return;
        CodedText full = ItemCliGetName(m_itemId, ITEM_NAME_OWN, 0);
        if (m_reservedFor && AvGetViewKind(m_reservedFor) == AV_KIND_CHAR) {
            const CodedText owner = AvCharGetHost().getName(m_reservedFor);
            full = TextAppendParams(full, ITEM_TEXT_RESERVED, { { TEXT_PARAM_CODED_FIRST, owner } });
        }
        extra->text = full;
    }

    void Update (float seconds) override {
        if (!(m_flags & AV_FLAG_ITEM_PICKUP))
            CAgentView::Update(seconds);
    }

    bool HitTestRay (const MathVec3 & origin, const MathVec3 & direction, float * distance) override {
        if (!m_alpha)
            return false;
        return AvRayCylinder({ m_position.x, m_position.y, Radius() * ITEM_HIT_RADIUS }, m_position.z,
                             std::max(Height(), ITEM_HIT_HEIGHT_MIN), origin, direction, distance);
    }

    bool CollectModels (bool culled, float seconds, TArray<HGrModel> * models) override {
        if (culled || !ShownInScene())
            return false;
        UpdateFade();
        if (!(m_flags & AV_FLAG_ITEM_VISIBLE) || !m_alpha)
            return false;
        if (m_dropEffect)
            ModelDraw(m_dropEffect, seconds, models, 0);
        else if (m_model)
            ModelDraw(m_model, seconds, models, 0);
        if (m_marker)
            ModelDraw(m_marker, seconds, models, 0);
        SetFlag(AV_FLAG_DRAWN, true);
        return true;
    }

    bool MatchFilter (uint32_t filter, float * bias) override {
        *bias = 0;
        if (!(filter & m_kind) || (m_flags & AV_FLAG_ITEM_PICKUP))
            return false;
        return !(filter & AV_FILTER_ITEM_FREE) || IsFreeOrMine();
    }

    void OnTrigger (void * record) override {
        if (((CTrigger *) record)->type != IAgentView::TRIGGER_TYPE_LANDING_END || !m_dropEffect)
            return;
        ModelUnlink(m_dropEffect, ITEM_KEY_LANDING, m_model);
        HandleClose(m_dropEffect);
        m_dropEffect = nullptr;
        Land();
    }

    void LandWithEffect () {
        m_flags |= AV_FLAG_ITEM_VISIBLE;
        HandleCloseSafe(m_dropEffect);
        m_dropEffect    = CreateArchiveModel(ITEM_LANDING_MODEL, m_position);
        const int index = SeqChooseIndex(m_dropEffect, 0, 0);
        if (index < 0 || !m_model) {
            HandleClose(m_dropEffect);
            m_dropEffect = nullptr;
            Land();
            return;
        }
        // The effect carries the item while it plays and is drawn in its place.
        ModelLink(m_dropEffect, ITEM_KEY_LANDING, m_model, 0);
        AvTriggerAddView(IAgentView::TRIGGER_TYPE_LANDING_END, SeqLength(m_dropEffect, index), 0, 0, m_agentId);
    }

    void SetReserved (unsigned agent) {
        if (agent == m_reservedFor)
            return;
        m_reservedFor = agent;
        AvSelectRefreshAgent(m_agentId);
        if (m_flags & AV_FLAG_ITEM_VISIBLE)
            RefreshNameRule();
    }

    void BuildModel () {
        // The server's data may name no model file: the item shows none.
        const ItemData * data = ItemCliFindData(m_itemId);
        if (!data || (!(data->flags & ITEM_FLAG_COMPOSITE) && !data->fileId))
            return;
        HModel model = nullptr;
        if (data->flags & ITEM_FLAG_COMPOSITE) {
            model = CpsCreateItemModel(m_itemId, m_position);
        } else {
            model = CreateArchiveModel(data->fileId, m_position);
            if (!ConstItemColorIsIdentity(data->dye, data->flags))
                Dye(model, *data);
        }
        SetModel(model);
        HandleClose(model);
        ModelPlaySequence(m_model, ITEM_SEQ_GROUND, ITEM_SEQ_FLAGS);
        ModelSetPositionDir(m_model, m_position, m_forward);
    }

    uint32_t m_reservedFor = 0;
    unsigned m_itemId;
    HModel   m_dropEffect = nullptr;
    HModel   m_marker     = nullptr;

private:
    bool IsFreeOrMine () const {
        return !m_reservedFor || m_reservedFor == AvGetControlledAgent();
    }

    bool ShownInScene () const {
        if (!(AvManagerGet().flags & AV_MANAGER_FLAG_CINEMATIC))
            return true;
        const ItemData * data = ItemCliFindData(m_itemId);
        return data && std::find(std::begin(ITEM_TYPES_CINEMATIC), std::end(ITEM_TYPES_CINEMATIC), data->type) !=
                           std::end(ITEM_TYPES_CINEMATIC);
    }

    static void Dye (HModel model, const ItemData & data) {
        HGrTexture texture = nullptr;
        ModelGetTexture(model, ITEM_BLIT_DYE, &texture, nullptr);
        if (!texture)
            return;
        ColorTint tint;
        ConstItemColorGetTint(data.dye, data.flags, data.dyeTint, &tint);
        GrTextureAdjustColor(texture, tint.offset, tint.scale, tint.hue, tint.saturation, tint.lightness);
        HandleClose(texture);
    }

    void Land () {
        const ItemData * data = ItemCliFindData(m_itemId);
        if (!m_marker && !(data && (data->flags & ITEM_FLAG_GROUND_OWNED)))
            m_marker = CreateArchiveModel(ITEM_MARKER_MODEL, m_position);
        AvSoundPlayFile(SoundsOf(m_itemId).drop, m_position, false);
        RefreshNameRule();
    }

};

CItemView * FindItem (unsigned agent) {
    return static_cast<CItemView *>(ManagerFindItem(agent));
}

} // namespace

CAgentView * AvItemViewNew (unsigned agent, unsigned itemId) {
    return new CItemView(agent, itemId);
}

void AvItemAddDrop (unsigned item, unsigned dropper) {
    s_pendingDrops.push_back(item);
    s_drops.emplace_back(item, dropper);
}

void AvItemLandDrops (unsigned dropper) {
    std::vector<unsigned> landed;
    std::erase_if(s_drops, [&](const auto & pair) {
        if (pair.second == dropper)
            landed.push_back(pair.first);
        return pair.second == dropper;
    });
    for (unsigned item : landed) {
        TakePending(item);
        if (CItemView * view = FindItem(item))
            view->LandWithEffect();
    }
}

void AvItemPickupComplete (unsigned character) {
    std::vector<unsigned> taken;
    std::erase_if(s_pickups, [&](const auto & pair) {
        if (pair.second == character)
            taken.push_back(pair.first);
        return pair.second == character;
    });
    for (unsigned item : taken) {
        CItemView * view = FindItem(item);
        if (!view)
            continue;
        if (character == AvGetControlledAgent()) {
            AvSoundPlayFile(SoundsOf(view->m_itemId).pickup, view->m_position, true);
            uint32_t itemId = view->m_itemId;
            FrameBroadcastMsg(UI_MSG_AGENT_ITEM_EVENT, &itemId, nullptr);
        }
        view->m_flags &= ~AV_FLAG_ITEM_PICKUP;
        ManagerRemoveView(view);
    }
}

void AvItemRefreshNames () {
    for (CAgentView * view : AvManagerGet().table) {
        if (view && view->m_kind == AV_KIND_ITEM && (view->m_flags & AV_FLAG_ITEM_VISIBLE))
            static_cast<CItemView *>(view)->RefreshNameRule();
    }
}

void AvItemDestroyAll () {
    s_pendingDrops.clear();
    s_pendingDrops.shrink_to_fit();
    s_drops.clear();
    s_drops.shrink_to_fit();
    s_pickups.clear();
    s_pickups.shrink_to_fit();
}

void AvCreateItemView (unsigned agent, unsigned itemId) {
    if (CAgentView * old = ManagerFindAgent(agent)) {
        LogPrintf(LOG_ERROR, "Agentview type %d replaced by item", (int) old->m_kind);
        ManagerRemoveView(old);
    }
    ManagerAddView(AvItemViewNew(agent, itemId));
}

void AvItemViewSetState (unsigned agent, unsigned reservedFor) {
    if (CItemView * view = FindItem(agent))
        view->SetReserved(reservedFor);
}

unsigned AvGetItemViewItemId (unsigned agent) {
    const CItemView * view = FindItem(agent);
    return view ? view->m_itemId : 0;
}

void AvItemViewRelease (unsigned agent) {
    CItemView * view = FindItem(agent);
    if (!view)
        return;
    view->ReleaseModel();
    view->BuildModel();
}

void AvItemViewDestroy (unsigned agent) {
    CItemView * view = FindItem(agent);
    if (view && !(view->m_flags & AV_FLAG_ITEM_PICKUP))
        ManagerRemoveView(view);
}

void AvItemViewSetOwner (unsigned agent, unsigned character) {
    CItemView * view = FindItem(agent);
    if (!view)
        return;
    if (!ManagerFindChar(character)) {
        ManagerRemoveView(view);
        return;
    }
    s_pickups.emplace_back(agent, character);
    view->m_flags |= AV_FLAG_ITEM_PICKUP;
}

// The dropper lets the item go with its animation: a character as it goes,
// a gadget at its activation.
void AvViewApplyList (unsigned agent, unsigned dropper) {
    if (ManagerFindAgent(dropper))
        AvItemAddDrop(agent, dropper);
}
