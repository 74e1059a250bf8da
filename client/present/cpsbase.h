#pragma once
// The base of every composite: a body model, the item models hung on its
// four links and the items of its nine equip slots. Player composites build
// on it; monsters are the base itself.

#include "base/rtl/handle.h"
#include "client/present/cps.h"
#include "client/present/cpshost.h"
#include "engine/model/modelinst.h"

#include <cstdint>

constexpr uint32_t CPS_HANDLE_KEY    = HandleKey("comp");
constexpr unsigned CPS_LINKS         = 4;
constexpr unsigned CPS_LINK_BOTH     = 4;  // links 0 and 1
constexpr unsigned CPS_LINK_NONE     = 5;
constexpr unsigned CPS_EQUIP_SLOTS   = CPS_SLOTS;
constexpr uint8_t  CPS_SLOT_NONE     = 9;
constexpr unsigned CPS_PROFESSION_NONE = 11;
// The costume slots: a costume body and a costume head piece.
constexpr unsigned CPS_SLOT_COSTUME_BODY = 7;
constexpr unsigned CPS_SLOT_COSTUME_HEAD = 8;

// Item flags the composites read and write.
constexpr uint32_t CPS_ITEM_FLAG_COMPOSITE = 0x4;
constexpr uint32_t CPS_ITEM_FLAG_MIX_DYE   = 0x20000000;
constexpr uint32_t CPS_ITEM_FLAG_COSTUME   = 0x20000006;

// The link an item type hangs on: 0-3, CPS_LINK_BOTH or CPS_LINK_NONE.
unsigned CpsLinkOfType (unsigned itemType);

class CICompositePlayer;

class CIComposite : public RefObject {
public:
    CIComposite ();
    ~CIComposite () override;

    virtual uint32_t GetItemClassFlags (unsigned slot);
    virtual void     AddItem (unsigned slot);
    virtual void     RefreshItem (unsigned slot);
    virtual void     RemoveItem (unsigned slot);
    // True when the composite has no work left.
    virtual bool     Update ();
    virtual bool     IsLinkModelReady (HModel model);
    virtual unsigned GetProfession ();
    virtual CICompositePlayer * AsPlayer () { return nullptr; }

    void QueueUpdate ();
    void SetSlotItem (unsigned slot, unsigned itemId, unsigned dye);
    // Re-reads the item's data into every slot that holds it.
    void RefreshItemId (unsigned itemId);
    bool RebuildLinks ();
    void SetLinkSlot (unsigned link, unsigned slot);

    HModel      m_model                          = nullptr;
    uint32_t    m_linkInvalid                    = 0;
    HModel      m_linkModels[CPS_LINKS]          = {};
    uint8_t     m_linkSlot[CPS_LINKS]            = { CPS_SLOT_NONE, CPS_SLOT_NONE, CPS_SLOT_NONE, CPS_SLOT_NONE };
    CpsItemData m_slotItemData[CPS_EQUIP_SLOTS]  = {};
    uint32_t    m_slotItemId[CPS_EQUIP_SLOTS]    = {};
    uint32_t    m_slotCostumeId[CPS_EQUIP_SLOTS] = {};

private:
    void RefreshCostumeSlots (unsigned slot);
    void DyeLinkedModel (HModel model, const CpsItemData & data);
    void CopyDye (unsigned from, unsigned to);
};

// The composite of a handle of either kind; asserts "composite" for null.
CIComposite * CpsGet (const void * composite);
// A new handle for a new composite.
void *        CpsCreateHandle (CIComposite * composite, const char typeName[]);
CIComposite * CpsGetControlled ();
// Holds a reference to the composite (or none) and drops the old one's.
void          CpsSetControlled (CIComposite * composite);
