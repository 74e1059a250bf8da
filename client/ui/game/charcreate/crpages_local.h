#pragma once
// What the creation pages of this folder share: their children, their
// instance classes, the card helpers and the small rules that their tests
// check on their own.

#include "client/ui/game/charcreate/crcontext.h"
#include "client/ui/game/charcreate/crpages.h"
#include "client/ui/game/charcreate/cradvert.h"
#include "client/ui/char/uichmodel.h"
#include "client/ui/controls/uictlinstance.h"
#include "base/rtl/array.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grmodel.h"

// Children of the pages.
enum : FrameChildCode {
    CR_PAGE_CHILD_CAROUSEL   = 0,
    CR_CHAPTER_CHILD_AD      = 1,  // the campaign advertisement
    CR_PROFESSION_CHILD_DESC = 1,
    CR_PROFESSION_CHILD_NAME = 2,
    CR_DOLL_CHILD_DOWNLOAD   = 0,
    CR_NAME_CHILD_CAPTION    = 0,
    CR_NAME_CHILD_CREATOR    = 1,
};

// Appearance pickers of the appearance page, by child code.
enum : FrameChildCode {
    CR_PICK_HAIR_STYLE = 0,
    CR_PICK_HAIR_COLOR = 1,
    CR_PICK_FACE       = 2,
    CR_PICK_SKIN_COLOR = 3,
    CR_PICKS           = 4,
};

enum : unsigned {
    CR_PICK_MSG_OPEN = FRAME_MSG_EX,  // value: nonzero opens, 0 closes
};

// What a picker shows.
struct CrPickState {
    uint32_t open;
    uint32_t count;     // choices of its property, at most CR_PICK_CELLS
    uint32_t selected;  // the selected choice
};
CrPickState CrPickGetState (FrameId picker);

// Body scale page children.
enum : FrameChildCode {
    CR_BODY_CHILD_LABEL  = 0,
    CR_BODY_CHILD_SLIDER = 1,
    CR_BODY_CHILD_MARKER = 2,
};

enum : unsigned {
    // From the slider's look: msg is its thumb model, whose handle the page takes.
    CR_BODY_MSG_MARKER_MODEL = FRAME_MSG_EX + 1,
};

constexpr unsigned CR_CHAPTERS        = 3;   // campaigns 1..3 offer characters
constexpr unsigned CR_SEXES           = 2;
constexpr unsigned CR_PICK_CELLS      = 16;
constexpr unsigned CR_PICK_COLUMNS    = 4;
constexpr uint32_t CR_SOUND_PICK      = 175330;
constexpr uint32_t CR_SOUND_SCALE     = 175332;

// Plays an archive sound file.
void CrPlaySound (uint32_t fileId);
// Destroys the child when there is one.
void CrDestroyChild (FrameId parent, FrameChildCode code);

// The campaign card to select: the last available one, 0 when none is.
unsigned CrChapterSelection (uint32_t mask);
bool     CrChapterAvailable (uint32_t mask, unsigned chapter);

// The carousel's positions for the profession cards of a chapter.
unsigned CrProfessionPositions (unsigned chapter);

// The picker's selection after an arrow key (CR_KEY_...) in a grid of four
// columns whose last row may be short; index < count.
enum : unsigned {
    CR_KEY_DOWN  = 28,
    CR_KEY_LEFT  = 29,
    CR_KEY_RIGHT = 30,
    CR_KEY_UP    = 31,
};
unsigned CrPickMove (unsigned index, unsigned count, unsigned key);
// The lower left corner of a cell in a picker of the given height.
MathVec2 CrPickCellPos (unsigned index, float height);
// The picker's measured height for count choices.
float    CrPickHeight (unsigned count);

// The four body scale bits of a packed appearance as -8..7.
int CrBodyScaleOf (uint32_t appearance);

// A card material from an archive texture: texture operation 0, layer flags
// 0x180; with dim set the texture is darkened first.
HGrMaterial CrCardMaterial (uint32_t fileId, uint32_t textureFlags, uint32_t materialFlags, bool dim);

class CrChapterPage : public UiCtlInstance {
public:
    ~CrChapterPage ();
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);
    void OnShow (void * msg) override;

    void Rebuild ();

    CharCreateContext * m_context = nullptr;
    HGrMaterial         m_cards[CR_CHAPTERS] = {};
};

class CrProfessionPage : public UiCtlInstance {
public:
    ~CrProfessionPage ();
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);
    void OnShow (void * msg) override;
    void OnResize (void * msg) override;
    void OnTextScale (void * msg) override;

    void Rebuild ();
    void UpdateTexts ();
    void ReleaseCards ();

    CharCreateContext *   m_context = nullptr;
    TArray<uint32_t>      m_professions{ 64 };
    TArray<HGrMaterial>   m_cards{ 16 };
};

class CrSexPage : public UiCtlInstance {
public:
    ~CrSexPage ();
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);
    void OnPreRender (void * msg) override;
    void OnShow (void * msg) override;

    void UpdateModels ();
    void Render (unsigned sex);

    CharCreateContext *  m_context = nullptr;
    HGrModel             m_placeholders[CR_SEXES] = {};
    HGrMaterial          m_placeholderMaterials[CR_SEXES] = {};
    UiCharDisplayModel * m_models[CR_SEXES] = {};
    TArray<HGrModel>     m_drawList{ 64 };
    bool                 m_targets = false;
};

// Render targets of the sex cards, shared by every sex page and made again
// after a device reset; exposed for the tests.
bool        CrSexTargetsCreate ();
void        CrSexTargetsRelease ();
HGrMaterial CrSexTargetMaterial (unsigned sex);
unsigned    CrSexTargetsResetCount ();
