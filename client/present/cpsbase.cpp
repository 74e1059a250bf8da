// The composite base: handles, the list of all composites and the dirty
// list, the items of the equip slots with their costume overrides, and the
// item models hung on the body's links.

#include "client/present/cpsbase.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "client/const/constcolor.h"
#include "client/const/constcostume.h"
#include "client/present/cps.h"
#include "client/present/cpslocal.h"
#include "engine/gr/grtex.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Attach-point keys of links 0 to 3.
constexpr uint32_t s_actionPoint[CPS_LINKS] = { 0x0932B878, 0x5F19EA9B, 0x00009A20, 0x002AE38F };

constexpr unsigned CPS_SLOT_HEAD = 4;
// The body pieces a costume body replaces, in the order they are re-applied,
// and the costume table's piece for each slot.
constexpr unsigned s_costumeBodySlots[] = { 5, 3, 6, 2 };
constexpr unsigned s_costumePiece[CPS_EQUIP_SLOTS] = { 0, 0, 3, 1, 0, 0, 2, 0, 0 };

// Linked models keep their own size on bodies between these heights.
constexpr float CPS_LINK_SIZE_MIN   = 48;
constexpr float CPS_LINK_SIZE_MAX   = 96;
constexpr float CPS_LINK_SIZE_UNIT  = 72;
constexpr float CPS_LINK_SCALE_MIN  = 0.8f;
constexpr float CPS_LINK_SCALE_MAX  = 1.2f;
constexpr unsigned CPS_BLT_LINK_MASK = 4;

std::vector<CIComposite *> s_composites;
std::vector<CIComposite *> s_dirty;
CIComposite *              s_controlledPlayer;  // a held reference

void CpsUnlink (std::vector<CIComposite *> & list, CIComposite * composite) {
    auto found = std::find(list.begin(), list.end(), composite);
    if (found != list.end())
        list.erase(found);
}

HModel CpsCreateLinkModel (uint32_t fileId) {
    const CpsFilePath file(fileId);
    if (!ArchiveFileExistsPath(nullptr, file.path))
        return nullptr;
    HModel model = ModelCreate(file.path, { 0, 0, 0 }, 2, nullptr);
    if (!model)
        ErrorAssert("*modelPtr", __FILE__, __LINE__);
    return model;
}

} // namespace

unsigned CpsLinkOfType (unsigned itemType) {
    switch (itemType) {
        case 5: case 12: case 15: case 35:
            return 0;
        case 1: case 2: case 6: case 22: case 26: case 27: case 28: case 36: case 42:
            return 1;
        case 16:
            return 2;
        case 24:
            return 3;
        case 32:
            return CPS_LINK_BOTH;
        default:
            return CPS_LINK_NONE;
    }
}

CIComposite::CIComposite () {
    s_composites.push_back(this);
}

CIComposite::~CIComposite () {
    HandleCloseSafe(m_model);
    for (HModel model : m_linkModels)
        HandleCloseSafe(model);
    CpsUnlink(s_composites, this);
    CpsUnlink(s_dirty, this);
    if (s_composites.empty())
        CpsCacheClear();
}

uint32_t CIComposite::GetItemClassFlags (unsigned slot) {
    if (!m_slotItemId[slot])
        return 0;
    unsigned link = CpsLinkOfType(m_slotItemData[slot].type);
    if (link == CPS_LINK_NONE)
        return 0;
    if (link == CPS_LINK_BOTH)
        link = 0;
    return m_linkModels[link] ? ModelGetFlags(m_linkModels[link]) : 0;
}

void CIComposite::AddItem (unsigned slot) {
    const unsigned link = CpsLinkOfType(m_slotItemData[slot].type);
    if (link != CPS_LINK_NONE)
        SetLinkSlot(link, slot);
}

void CIComposite::RefreshItem (unsigned slot) {
    for (unsigned link = 0; link < CPS_LINKS; ++link) {
        if (m_linkSlot[link] == slot)
            m_linkInvalid |= 1u << link;
    }
    QueueUpdate();
}

void CIComposite::RemoveItem (unsigned slot) {
    const unsigned link = CpsLinkOfType(m_slotItemData[slot].type);
    if (link != CPS_LINK_NONE)
        SetLinkSlot(link, CPS_SLOT_NONE);
}

bool CIComposite::Update () {
    return RebuildLinks();
}

bool CIComposite::IsLinkModelReady (HModel) {
    return true;
}

unsigned CIComposite::GetProfession () {
    return CPS_PROFESSION_NONE;
}

void CIComposite::QueueUpdate () {
    CpsUnlink(s_dirty, this);
    s_dirty.push_back(this);
}

void CIComposite::SetLinkSlot (unsigned link, unsigned slot) {
    if (link == CPS_LINK_BOTH) {
        SetLinkSlot(0, slot);
        SetLinkSlot(1, slot);
        return;
    }
    if (link >= CPS_LINKS)
        ErrorAssert("link < (sizeof(s_actionPoint) / sizeof((s_actionPoint)[0]))", __FILE__, __LINE__);
    m_linkSlot[link] = (uint8_t) slot;
    m_linkInvalid |= 1u << link;
    QueueUpdate();
}

void CIComposite::DyeLinkedModel (HModel model, const CpsItemData & data) {
    HGrTexture blit = nullptr, file = nullptr;
    ModelGetTexture(model, CPS_BLIT_SECOND, &blit, &file);
    if (!blit) {
        HandleCloseSafe(file);
        LogPrintf(LOG_ERROR,
                  "Linked item specifies a custom color but uses a model file %xthat does not define an armor texture.",
                  data.fileId);
        return;
    }
    ColorTint tint;
    ConstItemColorGetTint(data.dye, data.flags, data.dyeByte, &tint);
    if (!file) {
        CpsApplyTint(blit, tint);
    }
    else {
        HGrTexture clone = GrTextureClone(blit);
        CpsApplyTint(clone, tint);
        GrTextureBltAll(clone, { 0, 0 }, file, CPS_BLT_LINK_MASK);
        GrTextureBltAll(blit, { 0, 0 }, clone, CPS_BLT_BLEND_RGB);
        HandleClose(clone);
        HandleClose(file);
    }
    HandleClose(blit);
}

bool CIComposite::RebuildLinks () {
    for (unsigned link = 0; link < CPS_LINKS && m_linkInvalid; ++link) {
        if (!(m_linkInvalid & (1u << link)))
            continue;
        if (HModel old = m_linkModels[link]) {
            ModelUnlink(m_model, s_actionPoint[link], old);
            HandleClose(old);
            m_linkModels[link] = nullptr;
        }
        m_linkInvalid &= ~(1u << link);
        const unsigned slot = m_linkSlot[link];
        if (slot == CPS_SLOT_NONE || !m_slotItemData[slot].fileId)
            continue;
        const CpsItemData & data  = m_slotItemData[slot];
        HModel              model = CpsCreateLinkModel(data.fileId);
        if (!model)
            continue;
        if (!IsLinkModelReady(model)) {
            HandleClose(model);
            continue;
        }
        float scale = ModelGetBaseScale(m_model);
        if (scale == 1.0f) {
            float radius = 0, top = 0, bottom = 0;
            ModelGetAxisExtent(m_model, 0, &radius, &top, &bottom);
            const float size = (top - bottom) * ModelGetScale(m_model);
            if (size < CPS_LINK_SIZE_MIN || size > CPS_LINK_SIZE_MAX)
                scale = std::clamp(size / CPS_LINK_SIZE_UNIT, CPS_LINK_SCALE_MIN, CPS_LINK_SCALE_MAX);
        }
        ModelSetScale(model, scale);
        ModelLink(m_model, s_actionPoint[link], model, 0);
        if (!ConstItemColorIsIdentity(data.dye, data.flags))
            DyeLinkedModel(model, data);
        m_linkModels[link] = model;
    }
    ASSERT(!m_linkInvalid);
    return true;
}

void CIComposite::CopyDye (unsigned from, unsigned to) {
    m_slotItemData[to].dye     = m_slotItemData[from].dye;
    m_slotItemData[to].dyeByte = m_slotItemData[from].dyeByte;
}

void CIComposite::SetSlotItem (unsigned slot, unsigned itemId, unsigned dye) {
    if (slot >= CPS_EQUIP_SLOTS) {
        ErrorAssert("slot < arrsize(m_slotItemId)", __FILE__, __LINE__);
        return;
    }
    CpsItemData data = {};
    if (itemId)
        CpsGetHost().getItemData(itemId, &data);

    uint32_t       costume    = 0;
    const unsigned profession = GetProfession();
    if (profession >= 1 && profession <= 10) {
        const unsigned column = profession - 1;
        switch (slot) {
            case 2: case 3: case 5: case 6:
                if (m_slotItemId[CPS_SLOT_COSTUME_BODY]) {
                    if (unsigned set = ConstCostumeFindBody(m_slotItemData[CPS_SLOT_COSTUME_BODY].fileId, 0))
                        costume = ConstCostumeGetBody(set, s_costumePiece[slot], column);
                }
                break;
            case CPS_SLOT_HEAD:
                if (m_slotItemId[CPS_SLOT_COSTUME_HEAD]) {
                    if (unsigned set = ConstCostumeFindHat(m_slotItemData[CPS_SLOT_COSTUME_HEAD].fileId, 0))
                        costume = ConstCostumeGetHat(set, column);
                }
                break;
            case CPS_SLOT_COSTUME_BODY: case CPS_SLOT_COSTUME_HEAD:
                costume = data.fileId;
                break;
            default:
                break;
        }
    }
    const bool costumeEffect = costume || costume != m_slotCostumeId[slot];
    m_slotCostumeId[slot]    = costume;

    if (itemId || costume) {
        if (costume) {
            data.fileId = costume;
            data.flags |= CPS_ITEM_FLAG_COSTUME;
            if (slot == CPS_SLOT_HEAD || slot < CPS_SLOT_COSTUME_BODY) {
                const CpsItemData & from = m_slotItemData[slot == CPS_SLOT_HEAD ? CPS_SLOT_COSTUME_HEAD : CPS_SLOT_COSTUME_BODY];
                data.dye                 = from.dye;
                data.dyeByte             = from.dyeByte;
            }
            else if (dye) {
                data.dye = (uint16_t) dye;
            }
        }
        else if (dye) {
            data.dye = (uint16_t) dye;
            data.flags |= CPS_ITEM_FLAG_MIX_DYE;
        }
        const CpsItemData & old        = m_slotItemData[slot];
        const bool          dyeChanged = ((data.flags ^ old.flags) & CPS_ITEM_FLAG_MIX_DYE) || data.dye != old.dye;
        if (itemId == m_slotItemId[slot]) {
            if (!dyeChanged && !costumeEffect)
                return;
            m_slotItemData[slot] = data;
            RefreshItem(slot);
        }
        else {
            if (m_slotItemId[slot])
                RemoveItem(slot);
            m_slotItemId[slot]   = itemId;
            m_slotItemData[slot] = data;
            AddItem(slot);
        }
    }
    else if (m_slotItemId[slot] || costumeEffect) {
        RemoveItem(slot);
        m_slotItemData[slot] = {};
        m_slotItemId[slot]   = 0;
    }
    if (costumeEffect)
        RefreshCostumeSlots(slot);
}

void CIComposite::RefreshCostumeSlots (unsigned slot) {
    if (slot == CPS_SLOT_COSTUME_BODY) {
        for (unsigned body : s_costumeBodySlots)
            SetSlotItem(body, m_slotItemId[body], 0);
        if (CpsGetHost().getConfigValue("CostumeRefreshFix", 1))
            SetSlotItem(CPS_SLOT_HEAD, m_slotItemId[CPS_SLOT_HEAD], 0);
    }
    else if (slot == CPS_SLOT_COSTUME_HEAD) {
        SetSlotItem(CPS_SLOT_HEAD, m_slotItemId[CPS_SLOT_HEAD], 0);
    }
}

void CIComposite::RefreshItemId (unsigned itemId) {
    for (unsigned slot = 0; slot < CPS_EQUIP_SLOTS; ++slot) {
        if (m_slotItemId[slot] != itemId)
            continue;
        CpsGetHost().getItemData(itemId, &m_slotItemData[slot]);
        if (const uint32_t costume = m_slotCostumeId[slot]) {
            m_slotItemData[slot].fileId = costume;
            m_slotItemData[slot].flags |= CPS_ITEM_FLAG_COSTUME;
            if (slot == CPS_SLOT_COSTUME_HEAD) {
                CopyDye(slot, CPS_SLOT_HEAD);
                RefreshItem(CPS_SLOT_HEAD);
            }
            else if (slot == CPS_SLOT_COSTUME_BODY) {
                for (unsigned body : s_costumeBodySlots) {
                    CopyDye(slot, body);
                    RefreshItem(body);
                }
            }
            else {
                CopyDye(slot == CPS_SLOT_HEAD ? CPS_SLOT_COSTUME_HEAD : CPS_SLOT_COSTUME_BODY, slot);
            }
        }
        RefreshItem(slot);
    }
}

// ---------------------------------------------------------------------------
// Handles and the module's lists
// ---------------------------------------------------------------------------

CIComposite * CpsGet (const void * composite) {
    ASSERT(composite);
    return static_cast<CIComposite *>(HandleGet(composite, CPS_HANDLE_KEY));
}

void * CpsCreateHandle (CIComposite * composite, const char typeName[]) {
    return HandleCreate(composite, typeName, CPS_HANDLE_KEY, nullptr, nullptr);
}

CIComposite * CpsGetControlled () {
    return s_controlledPlayer;
}

void CpsSetControlled (CIComposite * composite) {
    if (composite)
        composite->AddRef();
    if (CIComposite * old = std::exchange(s_controlledPlayer, composite))
        old->Release();
}

void CpsUpdate () {
    // Those queued while the walk runs wait for the next frame.
    const std::vector<CIComposite *> queued = s_dirty;
    for (CIComposite * composite : queued) {
        if (composite->Update())
            CpsUnlink(s_dirty, composite);
    }
}

void CpsDestroy () {
    CpsCacheClear();
    CpsSetControlled(nullptr);
}

void CpsRefreshItem (unsigned itemId) {
    ASSERT(itemId);
    for (CIComposite * composite : s_composites)
        composite->RefreshItemId(itemId);
}

HModel CpsGetModel (HComposite composite) {
    CIComposite * object = CpsGet(composite);
    return object && object->m_model ? (HModel) HandleDuplicate(object->m_model) : nullptr;
}

void CpsSetSlotItem (HComposite composite, unsigned slot, unsigned itemId, unsigned dye) {
    if (CIComposite * object = CpsGet(composite))
        object->SetSlotItem(slot, itemId, dye);
}

unsigned CpsGetSlotItem (HComposite composite, unsigned slot) {
    CIComposite * object = CpsGet(composite);
    if (slot >= CPS_EQUIP_SLOTS)
        ErrorAssert("equipSlot < ITEM_EQUIP_SLOTS", __FILE__, __LINE__);
    return object && slot < CPS_EQUIP_SLOTS ? object->m_slotItemId[slot] : 0;
}

HModel CpsGetEquipModel (HComposite composite, unsigned slot) {
    CIComposite * object = CpsGet(composite);
    if (slot >= CPS_EQUIP_SLOTS)
        ErrorAssert("equipSlot < ITEM_EQUIP_SLOTS", __FILE__, __LINE__);
    if (!object || slot >= CPS_EQUIP_SLOTS)
        return nullptr;
    for (unsigned link = 0; link < CPS_LINKS; ++link) {
        if (object->m_linkSlot[link] == slot && object->m_linkModels[link])
            return (HModel) HandleDuplicate(object->m_linkModels[link]);
    }
    return nullptr;
}

uint32_t CpsGetEquipFlags (HComposite composite, unsigned slot) {
    CIComposite * object = CpsGet(composite);
    if (slot >= CPS_EQUIP_SLOTS)
        ErrorAssert("equipSlot < ITEM_EQUIP_SLOTS", __FILE__, __LINE__);
    return object && slot < CPS_EQUIP_SLOTS ? object->GetItemClassFlags(slot) : 0;
}
