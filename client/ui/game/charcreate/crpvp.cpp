// The PvP or PvM choice before character creation: a carousel of the two
// kinds of character. A kind the account may not make is dimmed and cannot
// be chosen; hovering it explains why.

#include "client/ui/game/charcreate/charcreate.h"
#include "client/ui/game/charcreate/crlocal.h"

#include "base/rtl/handle.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uicardselect.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"
#include "engine/gr/grtex.h"
#include "engine/text/text.h"

namespace {

enum : FrameChildCode {
    CRPVP_CHILD_TITLE        = 1,
    CRPVP_CHILD_CAROUSEL     = 2,
    CRPVP_CHILD_BACK         = 3,
    CRPVP_CHILD_NEXT         = 4,
    CRPVP_CHILD_PVM_RESTRICT = 5,
    CRPVP_CHILD_PVP_RESTRICT = 6,
};

constexpr unsigned CRPVP_CARDS          = 2;
constexpr uint32_t CRPVP_TEX_FLAGS      = 64;
constexpr uint32_t CRPVP_MATERIAL_FLAGS = 0x100;
constexpr float    CRPVP_FADE_SECONDS   = 0.25f;
constexpr uint32_t CRPVP_FADE_FLAGS     = 4;
constexpr int      CRPVP_CAROUSEL_TEXT_STYLE = 9;

struct CrPvpCard {
    uint32_t        artId;
    unsigned        titleTextId;
    FrameChildCode  restrictChild;
    const wchar_t * restrictName;
    unsigned        restrictTextId;
};

const CrPvpCard s_crPvpCards[CRPVP_CARDS] = {
    { 164471, 380, CRPVP_CHILD_PVM_RESTRICT, L"TxtPvmRestrict", 384 },
    { 164473, 382, CRPVP_CHILD_PVP_RESTRICT, L"TxtPvpRestrict", 85988 },
};

bool CrPvpAvailable (unsigned card) {
    return (card == 0 ? MissionCliGetChapterMask() : MissionCliGetChapterMaskAlt()) != 0;
}

class CCrPvpChoice : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        CreateButton(CRPVP_CHILD_BACK, 0x22000, L"Back", 27);
        CreateButton(CRPVP_CHILD_NEXT, 0x24000, L"Next", 28);
        const FrameId title = FrameCreate(m_frameId, 0x24000, CRPVP_CHILD_TITLE, UiCtlTitleTextProc,
                                          (void *) TextEncode(379), L"Title");
        FrameSetLayer(title, 1);
        const UiCardSelectParams params = { 0.6f, 0.6f, -0.2f, 0, 1.0f, 4 };
        const FrameId carousel = FrameCreate(m_frameId, 0x80, CRPVP_CHILD_CAROUSEL, UiCardSelectProc,
                                             (void *) &params, nullptr);
        FrameSetLayer(carousel, -1);
        FrameSetTextStyle(carousel, CRPVP_CAROUSEL_TEXT_STYLE);
        for (unsigned card = 0; card < CRPVP_CARDS; ++card)
            AddCard(carousel, card);
        const int32_t selection = CrPvpAvailable(0) ? 0 : CrPvpAvailable(1) ? 1 : -1;
        if (selection >= 0)
            FrameSendMsg(carousel, UI_CARD_SELECT_MSG_SET_SELECTION, FrameMsgFromValue((uintptr_t) selection), nullptr);
        FrameSetForm(m_frameId, L"CharCreate-PvpPvm");
    }

    void OnNcDraw (void * msg) override {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        UiArtDrawBanner(m_frameId, { paint.width, paint.height }, 0);
    }

    void OnShow (void * msg) override {
        if (FrameMsgValue(msg))
            FrameSendMsg(Child(CRPVP_CHILD_CAROUSEL), UI_CARD_SELECT_MSG_RESTART_FADE, nullptr, nullptr);
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        switch (note.childCode) {
            case CRPVP_CHILD_BACK:
                if (note.notifyId != FRAME_NOTIFY_EX)
                    return;
                CrPlayClick();
                FrameEnable(m_frameId, false);
                FrameNotify(m_frameId, UI_CHAR_PVP_CHOICE_NOTIFY_BACK, 0, nullptr);
                return;
            case CRPVP_CHILD_NEXT:
                if (note.notifyId != FRAME_NOTIFY_EX)
                    return;
                CrPlayClick();
                Choose();
                return;
            case CRPVP_CHILD_CAROUSEL: OnCarouselNotify(note); return;
            default: return;
        }
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    void CreateButton (FrameChildCode code, uint32_t styles, const wchar_t name[], unsigned textId) {
        CtlBtnSetText(FrameCreate(m_frameId, styles, code, UiCtlBtnProc, nullptr, name), TextEncode(textId));
    }

    void AddCard (FrameId carousel, unsigned card) {
        const bool available = CrPvpAvailable(card);
        HGrTexture texture   = GrTextureLoad(UiArtName(s_crPvpCards[card].artId), CRPVP_TEX_FLAGS);
        if (!available)
            GrTextureAdjustColor(texture, 0, 1, 0, 0.3f, 0.8f);
        unsigned    texOp      = 0;
        uint32_t    layerFlags = 0;
        HGrMaterial material   = GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr,
                                                  CRPVP_MATERIAL_FLAGS, 0);
        UiCardSelectAddCard add = { available ? 1u : 0u, material, { 0, 0, 1, 1 } };
        FrameSendMsg(carousel, UI_CARD_SELECT_MSG_ADD_CARD, &add, nullptr);
        UiCardSelectCardTitle title = { card, 0, 0, TextEncode(s_crPvpCards[card].titleTextId) };
        FrameSendMsg(carousel, UI_CARD_SELECT_MSG_SET_CARD_TITLE, &title, nullptr);
        HandleClose(material);
        HandleClose(texture);
    }

    void Choose () {
        int32_t selection = -1;
        FrameSendMsg(Child(CRPVP_CHILD_CAROUSEL), UI_CARD_SELECT_MSG_GET_SELECTION, nullptr, &selection);
        if (selection < 0 || selection >= (int32_t) CRPVP_CARDS || !CrPvpAvailable((unsigned) selection))
            return;
        FrameNotify(m_frameId, UI_CHAR_PVP_CHOICE_NOTIFY_CHOSEN, (uintptr_t) selection, nullptr);
    }

    void OnCarouselNotify (const FrameNotifyMsg & note) {
        if (note.notifyId == UI_CARD_SELECT_NOTIFY_SELECT && note.value) {
            const UiCardSelectSelect & select = *(const UiCardSelectSelect *) note.value;
            if (select.activate && select.index < CRPVP_CARDS && CrPvpAvailable(select.index))
                Choose();
            return;
        }
        if (note.notifyId != UI_CARD_SELECT_NOTIFY_HIGHLIGHT || !note.value)
            return;
        const UiCardSelectHighlight & highlight = *(const UiCardSelectHighlight *) note.value;
        for (unsigned card = 0; card < CRPVP_CARDS; ++card) {
            if (CrPvpAvailable(card))
                continue;
            if (highlight.byMouse && highlight.index == card)
                ShowRestriction(card);
            else
                HideRestriction(card);
        }
    }

    void ShowRestriction (unsigned card) {
        const CrPvpCard & info = s_crPvpCards[card];
        FrameId           text = Child(info.restrictChild);
        if (!text) {
            text = FrameCreate(m_frameId, 0x24000, info.restrictChild, CtlTextProc,
                               (void *) TextEncode(info.restrictTextId), info.restrictName);
            FrameSubclass(text, UiCtlTipProc, 0);
            FrameFadeOpacity(text, 0, 1, CRPVP_FADE_SECONDS, CRPVP_FADE_FLAGS);
            FrameSetForm(m_frameId, L"CharCreate-PvpPvm");
            return;
        }
        FrameFadeOpacity(text, FrameGetOpacity(text), 1, CRPVP_FADE_SECONDS, CRPVP_FADE_FLAGS);
    }

    void HideRestriction (unsigned card) {
        if (const FrameId text = Child(s_crPvpCards[card].restrictChild))
            FrameFadeOpacity(text, FrameGetOpacity(text), 0, CRPVP_FADE_SECONDS, CRPVP_FADE_FLAGS);
    }
};

} // namespace

int UiCharPvpChoiceProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CCrPvpChoice>(hdr, msg, reply);
}
