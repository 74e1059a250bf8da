// The purchase offer banner. The offers are synthetic: each names the
// account conditions under which it is shown; the texts and pictures behind
// the ids are the content's.

#include "client/ui/char/uichpurchase_local.h"

#include "base/rtl/error.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

constexpr UiCharUnlockLimit UICHPUR_NO_LIMITS[]       = { { 0, 0 } };
constexpr UiCharUnlockLimit UICHPUR_SLOT_LIMITS[]     = { { 1, 4 }, { 0, 0 } };
constexpr UiCharUnlockLimit UICHPUR_STORAGE_LIMITS[]  = { { 12, 1 }, { 0, 0 } };

// An offer's texts and its picture when no offer word bit picks one.
struct UiCharPurchaseLook {
    uint32_t offerId;
    uint32_t titleTextId;
    uint32_t bodyTextId;
    uint32_t artId;
};

constexpr UiCharPurchaseLook UICHPUR_LOOKS[] = {
    { 101, 96101, 96151, 296101 }, { 102, 96102, 96152, 296102 }, { 103, 96103, 96153, 296103 },
    { 104, 96104, 96154, 296104 }, { 105, 96105, 96155, 296105 },
    { UI_CHAR_PURCHASE_OFFER_DEFAULT, 96100, 96150, 296100 },
};
// The offer whose title and body styles trade places.
constexpr uint32_t UICHPUR_SWAPPED_OFFER = 104;

// The offer word's bits in the order they are tried.
struct UiCharPurchaseWordLook {
    uint32_t bits;             // any of them
    uint64_t featuresMissing;  // and none of these features held
    uint32_t titleTextId;
    uint32_t bodyTextId;
    uint32_t artId;
};

constexpr UiCharPurchaseWordLook UICHPUR_WORD_LOOKS[] = {
    { 0x4, 0, 96201, 96251, 296201 },         { 0x20, 0, 96202, 96252, 296202 },
    { 0x8, 0, 96203, 96253, 296203 },         { 0x40, 0, 96204, 96254, 296204 },
    { 0x40000, 0, 96205, 96255, 296205 },     { 0x100, 0x20000, 96206, 96256, 296206 },
    { 0x80, 0, 96207, 96257, 296207 },        { 0x80000, 0, 96208, 96258, 296208 },
    { 0x100, 0, 96209, 96259, 296209 },       { 0x200, 0, 96210, 96260, 296210 },
    { 0x800, 0, 96211, 96261, 296211 },       { 0x1000, 0, 96212, 96262, 296212 },
    { 0x2000, 0, 96213, 96263, 296213 },      { 0x4000 | 0x8000 | 0x10000, 0, 96214, 96264, 296214 },
    { 0x20000, 0, 96215, 96265, 296215 },
};

constexpr uint32_t UICHPUR_TEXT_STYLES     = 0x4300;
constexpr uint32_t UICHPUR_BUTTON_STYLES   = 0x220100;
constexpr uint32_t UICHPUR_TEXT_BUTTON     = 60;
constexpr int      UICHPUR_STYLE_TITLE     = 9;
constexpr int      UICHPUR_STYLE_BODY      = 7;
constexpr Argb     UICHPUR_TEXT_COLOR      = 0xffffffff;
constexpr Coord2u  UICHPUR_ART_DIMS        = { 256, 128 };
constexpr unsigned UICHPUR_ART_LAYER       = 0;
constexpr uint32_t UICHPUR_PAINT_PICTURE   = 0x1;

const UiCharPurchaseLook & UiCharPurchaseLookOf (uint32_t offerId) {
    for (const UiCharPurchaseLook & look : UICHPUR_LOOKS)
        if (look.offerId == offerId)
            return look;
    return UICHPUR_LOOKS[sizeof(UICHPUR_LOOKS) / sizeof(UICHPUR_LOOKS[0]) - 1];
}

// The first word look whose bits are set, or null.
const UiCharPurchaseWordLook * UiCharPurchaseWordLookOf (uint32_t word) {
    if (word == UI_CHAR_PURCHASE_WORD_NONE)
        return nullptr;
    const uint64_t features = GcApiGetAccountFeatures(false);
    for (const UiCharPurchaseWordLook & look : UICHPUR_WORD_LOOKS)
        if ((word & look.bits) && !(features & look.featuresMissing))
            return &look;
    return nullptr;
}

class UiCharPurchase : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        m_offerId = UiCharPurchaseChooseOffer();
        const UiCharPurchaseLook & look = UiCharPurchaseLookOf(m_offerId);
        const bool swapped = m_offerId == UICHPUR_SWAPPED_OFFER;
        CreateText(UI_CHAR_PURCHASE_CHILD_TITLE, swapped ? UICHPUR_STYLE_BODY : UICHPUR_STYLE_TITLE,
                   look.titleTextId);
        CreateText(UI_CHAR_PURCHASE_CHILD_BODY, swapped ? UICHPUR_STYLE_TITLE : UICHPUR_STYLE_BODY,
                   look.bodyTextId);
        const FrameId button = FrameCreate(m_frameId, UICHPUR_BUTTON_STYLES, UI_CHAR_PURCHASE_CHILD_BUTTON,
                                           UiCtlBtnProc, nullptr, nullptr);
        FrameSubclass(button, UiCtlBtnProc, UI_CTL_BTN_CLASS_WIDE);
        CtlBtnSetText(button, TextEncode(UICHPUR_TEXT_BUTTON));
        m_titleTextId = look.titleTextId;
        m_bodyTextId  = look.bodyTextId;
    }

    void OnNcDraw (void * msg) override {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        if (!(paint.layerMask & UICHPUR_PAINT_PICTURE) || m_offerWord == UI_CHAR_PURCHASE_WORD_NONE)
            return;
        UiArtDrawImage(m_frameId, paint.frameRect, ArtId(), UICHPUR_ART_DIMS, UICHPUR_ART_LAYER);
    }

    void OnMouseDown (void * msg) override {
        if (((const FrameMouseMsg *) msg)->button == 0)
            FrameNotify(m_frameId, UI_CHAR_PURCHASE_NOTIFY_OPEN, 0, nullptr);
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.childCode == UI_CHAR_PURCHASE_CHILD_BUTTON && note.notifyId == FRAME_NOTIFY_EX)
            FrameNotify(m_frameId, UI_CHAR_PURCHASE_NOTIFY_OPEN, 0, nullptr);
    }

    void OnResize (void * msg) override {
        const MathVec2 size   = ((const FrameMsgRectChanged *) msg)->clientSize;
        const float    third  = size.y / 3;
        const FrameId  button = FrameGetChild(m_frameId, UI_CHAR_PURCHASE_CHILD_BUTTON);
        const MathVec2 wanted = FrameMeasure(button, { size.x, third });
        FrameSetRect(FrameGetChild(m_frameId, UI_CHAR_PURCHASE_CHILD_TITLE), { 0, 2 * third }, { size.x, third });
        FrameSetRect(FrameGetChild(m_frameId, UI_CHAR_PURCHASE_CHILD_BODY), { 0, wanted.y },
                     { size.x, 2 * third - wanted.y });
        FrameSetRect(button, { (size.x - wanted.x) / 2, 0 }, wanted);
    }

    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        switch (hdr.msgId) {
            case UI_CHAR_PURCHASE_MSG_SET_WORD: SetWord((uint32_t) FrameMsgValue(msg)); break;
            case UI_CHAR_PURCHASE_MSG_GET:
                *(UiCharPurchaseState *) reply = { m_offerId, m_offerWord, m_titleTextId, m_bodyTextId,
                                                   m_offerWord == UI_CHAR_PURCHASE_WORD_NONE ? 0 : ArtId() };
                break;
            default: return false;
        }
        *result = 1;
        return true;
    }

    uint32_t ArtId () const {
        if (const UiCharPurchaseWordLook * look = UiCharPurchaseWordLookOf(m_offerWord))
            return look->artId;
        return UiCharPurchaseLookOf(m_offerId).artId;
    }

    void SetWord (uint32_t word) {
        m_offerWord = word;
        const UiCharPurchaseWordLook * look = UiCharPurchaseWordLookOf(word);
        const UiCharPurchaseLook &     base = UiCharPurchaseLookOf(m_offerId);
        m_titleTextId = look ? look->titleTextId : base.titleTextId;
        m_bodyTextId  = look ? look->bodyTextId : base.bodyTextId;
        CtlTextSetCodedText(FrameGetChild(m_frameId, UI_CHAR_PURCHASE_CHILD_TITLE), TextEncode(m_titleTextId));
        CtlTextSetCodedText(FrameGetChild(m_frameId, UI_CHAR_PURCHASE_CHILD_BODY), TextEncode(m_bodyTextId));
        FrameInvalidate(m_frameId);
        FrameInvalidateLayout(m_frameId);
    }

    uint32_t m_offerId     = UI_CHAR_PURCHASE_OFFER_DEFAULT;
    uint32_t m_offerWord   = UI_CHAR_PURCHASE_WORD_NONE;
    uint32_t m_titleTextId = 0;
    uint32_t m_bodyTextId  = 0;

private:
    void CreateText (FrameChildCode code, int textStyle, uint32_t textId) {
        const FrameId text = FrameCreate(m_frameId, UICHPUR_TEXT_STYLES, code, UiCtlTextProc, nullptr, nullptr);
        CtlTextSetCodedText(text, TextEncode(textId));
        FrameSetTextStyle(text, textStyle);
        CtlTextSetColor(text, UICHPUR_TEXT_COLOR);
    }
};

} // namespace

const UiCharPurchaseOffer s_uiCharPurchaseOffers[] = {
    // Extra character slots, while the account holds fewer than four.
    { 101, 0, 0, 0, 0, 0, UICHPUR_SLOT_LIMITS },
    // The second campaign for an account with the first and without it.
    { 102, 0x1, 0, 0x2, 0, 0, UICHPUR_NO_LIMITS },
    // Storage for an account that may trade and has none.
    { 103, 0, 0x10, 0, 0, 0, UICHPUR_STORAGE_LIMITS },
    // The expansion for an account with a paid rename on record.
    { 104, 0, 0, 0, 0x20000, 89, UICHPUR_NO_LIMITS },
    // The collector's pack for an account without any of its three parts.
    { 105, 0, 0, 0x1c, 0, 0, UICHPUR_NO_LIMITS },
};
const unsigned s_uiCharPurchaseOfferCount = sizeof(s_uiCharPurchaseOffers) / sizeof(s_uiCharPurchaseOffers[0]);

bool UiCharPurchaseOfferMatches (const UiCharPurchaseOffer & offer, uint64_t access, uint64_t features) {
    if (offer.accessAny && !(access & offer.accessAny))
        return false;
    if (offer.featuresAny && !(features & offer.featuresAny))
        return false;
    if (offer.accessMissing && (access & offer.accessMissing) == offer.accessMissing)
        return false;
    if (offer.featuresMissing && (features & offer.featuresMissing) == offer.featuresMissing)
        return false;
    if (offer.unlockKind && !GcApiGetUnlockCount(offer.unlockKind))
        return false;
    for (const UiCharUnlockLimit * limit = offer.limits; limit && limit->kind; ++limit) {
        ASSERT(limit->kind <= UI_CHAR_PURCHASE_UNLOCK_KINDS);
        if (GcApiGetUnlockCount(limit->kind) >= limit->count)
            return false;
    }
    return true;
}

uint32_t UiCharPurchaseChooseOffer () {
    const uint64_t access   = GcApiGetAccountAccess(false);
    const uint64_t features = GcApiGetAccountFeatures(false);
    for (unsigned i = 0; i < s_uiCharPurchaseOfferCount; ++i)
        if (UiCharPurchaseOfferMatches(s_uiCharPurchaseOffers[i], access, features))
            return s_uiCharPurchaseOffers[i].offerId;
    return UI_CHAR_PURCHASE_OFFER_DEFAULT;
}

int UiCharPurchaseProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<UiCharPurchase>(hdr, msg, reply);
}
