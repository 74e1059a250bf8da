#pragma once
// The character-select page's instance, split by concern: creation, buttons,
// clicks and results (uichselect.cpp); the list, its order, sorting and
// refresh (uichselectlist.cpp).

#include "client/ui/char/uichselect.h"
#include "client/ui/controls/uictlinstance.h"
#include "base/rtl/array.h"

constexpr unsigned UI_CHAR_SELECT_NAME_CHARS = 64;

// A card of the list; an empty name is an empty slot.
struct UiCharSelectEntry {
    int32_t          slot;  // -1 until placed
    GcCharacterEntry record;
};

// restrictFlags bits.
enum : uint32_t {
    UI_CHAR_RESTRICT_ACCOUNT = 0x1,  // Play and Create stay off
    UI_CHAR_RESTRICT_CHAPTER = 0x2,  // the selection's chapter is not the account's
};

class CUiCharSelect final : public UiCtlInstance {
public:
    ~CUiCharSelect () = default;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

    void OnNcDraw (void * msg) override;
    void OnCreate (void * msg) override;
    void OnEnable (void * msg) override;
    void OnPostedEvent (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnShow (void * msg) override;

    uint32_t m_charCount    = 0;
    uint32_t restrictFlags  = 0;
    uint32_t offerValue     = 0;
    uint32_t offerShown     = 0;
    wchar_t  m_selectedChar[UI_CHAR_SELECT_NAME_CHARS] = {};
    uint32_t selectedSlot   = 0;
    uint32_t slotCount      = 0;
    uint32_t sortMode       = UI_CHAR_SORT_STORED;

private:
    // uichselect.cpp
    void    CreateButtons ();
    void    CreateSort ();
    void    CreateAccountRestriction ();
    void    UpdateButtons ();
    void    Select (const wchar_t name[], bool tellScene);
    void    UpdateRestriction ();
    void    ShowRestriction (FrameChildCode code, const wchar_t coded[]);
    void    FadeOut (FrameChildCode code);
    void    PressPlay ();
    void    PressCreate ();
    void    PlayNow (const GcCharacterEntry & record);
    void    OpenDialog (FrameChildCode code, FrameProc proc);
    void    OpenWait (FrameChildCode code);
    void    OnClick (const FrameNotifyMsg & note);
    void    OnDialogNotify (const FrameNotifyMsg & note);
    void    OnRenamed (const wchar_t oldName[], const wchar_t newName[]);
    void    OnDeleteResult (const void * data, unsigned bytes);
    void    OnSelectResult (const void * data, unsigned bytes);
    void    OnOfferResult (const void * data, unsigned bytes);
    FrameId Selector () const;
    void    DestroyChild (FrameChildCode code);

    // uichselectlist.cpp
    void    BuildList ();
    void    ApplyStoredOrder ();
    void    SortBy (uint32_t mode);
    void    Rebuild ();
    void    RemoveDeleted (const wchar_t name[]);
    void    Refresh ();
    void    UpdateSlotCount ();
    void    UpdateRenameButton ();

    TArray<UiCharSelectEntry> m_entries{ 16 };
};
