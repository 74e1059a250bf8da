// The concise skill text offer: one skill's description in both forms and
// a button under each. Either choice stores the form and clears the offer's
// preference, so the offer is made once.

#include "client/ui/account/actdlgconciseskilltextoffer.h"
#include "client/const/constskill.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/gmsk.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <algorithm>

namespace {

constexpr uint32_t ACTOFFER_CLASS_STYLES  = FRAME_STYLE_MODAL | FRAME_STYLE_POPUP;
constexpr uint32_t ACTOFFER_BUTTON_STYLES = 0x20300;
constexpr uint32_t ACTOFFER_TEXT_STYLES   = 0x300;
constexpr unsigned ACTOFFER_TEXT_CONCISE  = 81865;
constexpr unsigned ACTOFFER_TEXT_LONG     = 81866;
constexpr unsigned ACTOFFER_TEXT_INTRO    = 81867;
constexpr unsigned ACTOFFER_TEXT_SAMPLE_CONCISE = 81868;
constexpr unsigned ACTOFFER_TEXT_SAMPLE_LONG    = 81869;
constexpr unsigned ACTOFFER_SKILL         = 345;
constexpr unsigned ACTOFFER_PREF_OFFER    = 37;
constexpr float    ACTOFFER_MIN_WIDTH     = 400;
constexpr uint32_t ACTOFFER_PLACE_TEXT    = FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H;
constexpr uint32_t ACTOFFER_PLACE_BUTTON  = FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_H;

class CActConciseOffer final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { *query->styles |= ACTOFFER_CLASS_STYLES; }

    void OnCreate (void *) override {
        CreateButton(ACT_OFFER_CHILD_CONCISE, ACTOFFER_TEXT_CONCISE);
        CreateButton(ACT_OFFER_CHILD_LONG, ACTOFFER_TEXT_LONG);
        CreateText(ACT_OFFER_CHILD_INTRO, TextEncode(ACTOFFER_TEXT_INTRO));
        CreateText(ACT_OFFER_CHILD_SAMPLE_CONCISE, Sample(ACTOFFER_TEXT_SAMPLE_CONCISE, 1));
        CreateText(ACT_OFFER_CHILD_SAMPLE_LONG, Sample(ACTOFFER_TEXT_SAMPLE_LONG, 0));
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId != CTL_NOTIFY_CLICKED)
            return;
        if (note.childCode == ACT_OFFER_CHILD_CONCISE)
            Choose(true);
        else if (note.childCode == ACT_OFFER_CHILD_LONG)
            Choose(false);
    }

    void OnResize (void * msg) override { Layout(((const FrameMsgRectChanged *) msg)->clientSize); }

    void OnMeasure (void * msg) override {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        float width = ACTOFFER_MIN_WIDTH;
        for (FrameChildCode code : { ACT_OFFER_CHILD_CONCISE, ACT_OFFER_CHILD_LONG })
            width = std::max(width, FrameMeasure(Child(code), { 0, 0 }).x);
        for (FrameChildCode code : { ACT_OFFER_CHILD_INTRO, ACT_OFFER_CHILD_SAMPLE_CONCISE, ACT_OFFER_CHILD_SAMPLE_LONG })
            width = std::max(width, FrameMeasure(Child(code), { width, 0 }).x);
        float height = 7 * FrameGetTextHeight(m_frameId);
        for (FrameChildCode code : { ACT_OFFER_CHILD_CONCISE, ACT_OFFER_CHILD_LONG, ACT_OFFER_CHILD_INTRO,
                                     ACT_OFFER_CHILD_SAMPLE_CONCISE, ACT_OFFER_CHILD_SAMPLE_LONG })
            height += FrameMeasure(Child(code), { width, 0 }).y;
        *measure.answer = { width, height };
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    void CreateButton (FrameChildCode code, unsigned textId) {
        CtlBtnSetText(FrameCreate(m_frameId, ACTOFFER_BUTTON_STYLES, code, UiCtlBtnProc, nullptr, nullptr),
                      TextEncode(textId));
    }

    void CreateText (FrameChildCode code, CodedText text) {
        FrameCreate(m_frameId, ACTOFFER_TEXT_STYLES, code, CtlTextMlProc, (void *) text, nullptr);
    }

    // The sample skill's name and its description in one form.
    static CodedText Sample (unsigned textId, unsigned concise) {
        const ConstSkillData * skill = ConstSkillGetData(ACTOFFER_SKILL);
        return TextEncodeParams(textId, { { TEXT_PARAM_CODED_FIRST, TextEncode(skill->nameTextId) },
                                          { TEXT_PARAM_CODED_FIRST + 1,
                                            GmApiSkillDescription(ACTOFFER_SKILL, concise) } });
    }

    void Choose (bool concise) {
        PrefSetFlag(GM_SK_PREF_FLAG_CONCISE, concise ? 1 : 0);
        PrefSetFlag(ACTOFFER_PREF_OFFER, 0);
        // The parent may destroy the dialog while it hears the choice.
        const FrameId self = m_frameId;
        FrameNotify(self, concise ? ACT_OFFER_NOTIFY_CONCISE : ACT_OFFER_NOTIFY_LONG, 0, nullptr);
        if (FrameIsValid(self) && !FrameIsDestroying(self))
            FrameDestroy(self);
    }

    // Top down: the introduction, then each sample above its button.
    void Layout (const MathVec2 & size) const {
        const float h       = FrameGetTextHeight(m_frameId);
        MathRect    margins = { 0, 0, size.x, size.y };
        FramePlaceInMargins(Child(ACT_OFFER_CHILD_INTRO), ACTOFFER_PLACE_TEXT, &margins, nullptr);
        FrameMarginsShrink(2 * h, FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(Child(ACT_OFFER_CHILD_SAMPLE_LONG), ACTOFFER_PLACE_TEXT, &margins, nullptr);
        FrameMarginsShrink(h, FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(Child(ACT_OFFER_CHILD_LONG), ACTOFFER_PLACE_BUTTON, &margins, nullptr);
        FrameMarginsShrink(2 * h, FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(Child(ACT_OFFER_CHILD_SAMPLE_CONCISE), ACTOFFER_PLACE_TEXT, &margins, nullptr);
        FrameMarginsShrink(h, FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(Child(ACT_OFFER_CHILD_CONCISE), ACTOFFER_PLACE_BUTTON, &margins, nullptr);
    }
};

} // namespace

int ActDlgConciseSkillTextOfferProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATED) {
        const int result = UiCtlInstanceProc<CActConciseOffer>(hdr, msg, reply);
        FrameSubclass(hdr.frameId, UiCtlDlgProc, 0);
        return result;
    }
    return UiCtlInstanceProc<CActConciseOffer>(hdr, msg, reply);
}
