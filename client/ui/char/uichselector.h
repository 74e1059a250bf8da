#pragma once
// The character selector of the character-select page: a card carousel with
// one card per character slot. A character's card shows a live portrait of
// its display model in front of the art of the region where it last was,
// rendered each frame into a small pool of render targets for the cards on
// screen; without render-target support every card keeps the default
// picture. An empty slot is a card without a character.

#include "client/net/cli/gcaccount.h"
#include "client/ui/char/uichmodel.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/gr/grmodel.h"

// The page's child code of the selector.
constexpr FrameChildCode UI_CHAR_CHILD_SELECTOR = 21;

enum : unsigned {
    UI_CHAR_SELECTOR_MSG_ADD        = FRAME_MSG_EX,      // UiCharSelectorAdd
    UI_CHAR_SELECTOR_MSG_CLEAR      = FRAME_MSG_EX + 1,
    UI_CHAR_SELECTOR_MSG_SELECT     = FRAME_MSG_EX + 2,  // msg: the name, or null for none
    UI_CHAR_SELECTOR_MSG_SELECTION  = FRAME_MSG_EX + 3,  // reply: int32_t card index, -1 for none
    UI_CHAR_SELECTOR_MSG_REMOVE     = FRAME_MSG_EX + 4,  // msg: the name
    UI_CHAR_SELECTOR_MSG_RENAME     = FRAME_MSG_EX + 5,  // UiCharSelectorRename
};

// To the page, value: UiCharSelectorSelect *.
constexpr unsigned UI_CHAR_SELECTOR_NOTIFY_SELECT = 7;

// Both null for an empty slot; the selector copies the record and takes a
// model reference.
struct UiCharSelectorAdd {
    const GcCharacterEntry * record;
    UiCharDisplayModel *     model;
};

struct UiCharSelectorRename {
    const wchar_t * oldName;
    const wchar_t * newName;
};

struct UiCharSelectorSelect {
    const wchar_t * name;  // null for an empty slot
    uint32_t        activate;
    uint32_t        index;
};

constexpr unsigned UI_CHAR_SELECTOR_TARGETS = 8;

// A character's card; null in m_cards for an empty slot.
struct CharCard {
    HGrModel             background = nullptr;
    UiCharDisplayModel * model      = nullptr;
    GcCharacterEntry     record     = {};
    TArray<HGrModel>     drawList{ 64 };
    TArray<MathVec3>     markerPoints{ 21 };
    TArray<MathVec3>     markerDirections{ 21 };
};

// The region art behind a character's portrait (archive file id).
uint32_t UiCharSelectorRegionArt (const GcCharacterEntry & record);
// That art on a quad bound to its own -1..1 orthographic view.
HGrModel UiCharSelectorBackgroundCreate (const GcCharacterEntry & record);

class UiCharSelector : public UiCtlInstance {
public:
    ~UiCharSelector ();
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

    void OnNcDraw (void * msg) override;
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnPreRender (void * msg) override;
    void OnShow (void * msg) override;

    FrameId            frameId = 0;
    TArray<CharCard *> m_cards{ 64 };
    HGrMaterial        defaultMaterial = nullptr;
    uint32_t           nextTarget      = 0;
    HGrMaterial        targetMaterials[UI_CHAR_SELECTOR_TARGETS] = {};
    HGrTexture         targetTextures[UI_CHAR_SELECTOR_TARGETS]  = {};
    uint32_t           targetsOk = 0;

private:
    FrameId Carousel () const;
    int     Find (const wchar_t name[]) const;
    void    Add (const UiCharSelectorAdd & add);
    void    Clear ();
    void    Remove (const wchar_t name[]);
    void    CreateTargets ();
    void    ReleaseTargets ();
    void    RenderPortrait (CharCard * card, unsigned target);
};

inline int UiCharSelectorProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<UiCharSelector>(hdr, msg, reply);
}
