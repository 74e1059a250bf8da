// The vote window. The stored reason comes from the account's saved
// preferences, so a value out of range is logged and shown as reason 2; a
// stored leech reason shows as reason 2 too while leeching may not be picked,
// and the preference keeps what the player chose.

#include "client/ui/game/gmvote.h"

#include "base/rtl/array.h"
#include "base/rtl/log.h"
#include "client/char/charquestui.h"
#include "client/char/chclireq.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr unsigned VOTE_REASON_LEECH    = 3;
constexpr unsigned VOTE_REASON_FALLBACK = 2;
constexpr unsigned VOTE_BUTTONS         = 6;
static_assert(VOTE_BUTTONS == CHAR_VOTES);

enum : FrameChildCode {
    VOTE_CHILD_CANCEL      = 6,
    VOTE_CHILD_START       = 7,
    VOTE_CHILD_IMAGE       = 8,
    VOTE_CHILD_DESCRIPTION = 9,
    VOTE_CHILD_TITLE       = 10,
};

constexpr uint32_t VOTE_TEXT_STYLES   = 0x300;
constexpr uint32_t VOTE_RADIO_STYLES  = 0x40300;
constexpr uint32_t VOTE_CANCEL_STYLES = 0x22300;
constexpr uint32_t VOTE_START_STYLES  = 0x20300;
constexpr unsigned VOTE_TEXT_TITLE    = 77607;
constexpr unsigned VOTE_TEXT_NO_LEECH = 77612;
constexpr unsigned VOTE_TEXT_CANCEL   = 24;
constexpr unsigned VOTE_TEXT_START    = 77606;
constexpr uint32_t VOTE_TIP_OWNER     = 10;
constexpr uint32_t VOTE_TIP_EDGE      = 5;

constexpr uint32_t VOTE_ART        = 144535;  // 256 x 64: three 64 x 64 images
constexpr unsigned VOTE_ART_IMAGE  = 1;
constexpr float    VOTE_ART_SIDE   = 64;
constexpr float    VOTE_MIN_WIDTH  = 450;
constexpr float    VOTE_IMAGE_GAP  = 56;
constexpr float    VOTE_MIN_DESCRIPTION_HEIGHT = 80;

// By button: the reason it picks, its text and the reason's description.
struct VoteReason {
    unsigned reason;
    unsigned text;
    unsigned description;
};
const VoteReason s_reasons[VOTE_BUTTONS] = {
    { 2, 77613, 77614 }, { 1, 77610, 77611 }, { 4, 77617, 77618 },
    { 0, 77608, 77609 }, { 5, 83740, 83741 }, { VOTE_REASON_LEECH, 77615, 77616 },
};

HFrameImageList s_imageList;

unsigned VoteButtonOfReason (unsigned reason) {
    for (unsigned button = 0; button < VOTE_BUTTONS; ++button) {
        if (s_reasons[button].reason == reason)
            return button;
    }
    return VOTE_BUTTONS;
}

class Vote final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    CreateButton (FrameChildCode code, uint32_t styles, unsigned text);
    void    ShowReason ();

    TArray<wchar_t> m_name{ 128 };
    unsigned        m_shown = VOTE_REASON_FALLBACK;  // the reason shown checked
};

void Vote::CreateButton (FrameChildCode code, uint32_t styles, unsigned text) {
    const FrameId button = FrameCreate(m_frameId, styles, code, UiCtlBtnProc, nullptr, nullptr);
    CtlBtnSetText(button, TextEncode(text));
    FrameSubclass(button, UiCtlBtnProc, UI_CTL_BTN_CLASS_WIDE);
}

void Vote::OnCreate (void * msg) {
    const auto * open = *(const UiMsgOpenVote * const *) msg;
    UI_ASSERT_NAMED(open && open->text, "create.name");
    const unsigned chars = (unsigned) wcslen(open->text) + 1;
    m_name.SetCount(chars);
    wmemcpy(m_name.Ptr(), open->text, chars);

    const FrameId image = FrameCreate(m_frameId, 0, VOTE_CHILD_IMAGE, CtlImgProc, nullptr, nullptr);
    MathVec2      texSize = {}, texPos = {};
    const HGrMaterial material = FrameImageListGetImage(s_imageList, VOTE_ART_IMAGE, &texSize, &texPos);
    CtlImgSetImage(image, material, { VOTE_ART_SIDE, VOTE_ART_SIDE }, texSize, texPos);
    HandleCloseSafe(material);

    TArray<wchar_t> literal;
    const FrameId   title = FrameCreate(m_frameId, VOTE_TEXT_STYLES, VOTE_CHILD_TITLE, CtlTextMlProc, nullptr, nullptr);
    CtlTextMlSetCodedText(title, TextEncodeParams(VOTE_TEXT_TITLE,
                                                  { { TEXT_PARAM_LITERAL_FIRST, GmTextPlayerLiteral(&literal, m_name.Ptr()) } }));
    for (unsigned button = 0; button < VOTE_BUTTONS; ++button) {
        const FrameId radio = FrameCreate(m_frameId, VOTE_RADIO_STYLES, button, UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(radio, TextEncode(s_reasons[button].text));
    }
    if (!open->value) {
        const FrameId leech = Child(VoteButtonOfReason(VOTE_REASON_LEECH));
        FrameEnable(leech, false);
        const CodedText tip = TextEncode(VOTE_TEXT_NO_LEECH);
        FrameSetTooltip(leech, 0, UiTipTextProc, tip, (unsigned) ((wcslen(tip) + 1) * sizeof(wchar_t)));
        FrameSetTooltipPlacement(leech, VOTE_TIP_OWNER, VOTE_TIP_EDGE, { 0, 0 });
    }
    FrameCreate(m_frameId, VOTE_TEXT_STYLES, VOTE_CHILD_DESCRIPTION, CtlTextMlProc, nullptr, nullptr);
    ShowReason();
    CreateButton(VOTE_CHILD_CANCEL, VOTE_CANCEL_STYLES, VOTE_TEXT_CANCEL);
    CreateButton(VOTE_CHILD_START, VOTE_START_STYLES, VOTE_TEXT_START);
}

void Vote::ShowReason () {
    unsigned reason = PrefGetValue(PREF_VALUE_VOTE);
    if (reason >= CHAR_VOTES) {
        LogPrintf(LOG_ERROR, "Vote: stored reason %u out of range, showing %u\n", reason, VOTE_REASON_FALLBACK);
        reason = VOTE_REASON_FALLBACK;
    }
    if (!FrameIsEnabled(Child(VoteButtonOfReason(reason)))) {
        UI_ASSERT_NAMED(reason == VOTE_REASON_LEECH, "reason == CHAR_VOTE_LEECH");
        reason = VOTE_REASON_FALLBACK;
    }
    m_shown = reason;
    const unsigned shown = VoteButtonOfReason(reason);
    for (unsigned button = 0; button < VOTE_BUTTONS; ++button)
        CtlBtnSetChecked(Child(button), button == shown);
    CtlTextMlSetCodedText(Child(VOTE_CHILD_DESCRIPTION), TextEncode(s_reasons[shown].description));
}

void Vote::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.notifyId != CTL_NOTIFY_CLICKED)
        return;
    if ((unsigned) note.childCode < VOTE_BUTTONS) {
        PrefSetValue(PREF_VALUE_VOTE, s_reasons[note.childCode].reason);
        ShowReason();
    } else if (note.childCode == VOTE_CHILD_START) {
        CharCliVote(m_name.Ptr(), m_shown);
        FrameDestroy(m_frameId);
    } else if (note.childCode == VOTE_CHILD_CANCEL) {
        FrameDestroy(m_frameId);
    }
}

void Vote::OnResize (void * msg) {
    const FrameMsgRectChanged & changed = *(const FrameMsgRectChanged *) msg;
    const float h       = FrameGetTextHeight(m_frameId) / 2;
    MathRect    margins = { 0, 0, changed.clientSize.x, changed.clientSize.y };
    FramePlaceInMargins(Child(VOTE_CHILD_IMAGE), FRAME_PLACE_CONSUME_W | FRAME_PLACE_TOP | FRAME_PLACE_LEFT, &margins,
                        nullptr);
    FrameMarginsShrink(2 * h, FRAME_EDGE_LEFT, &margins);
    const uint32_t row = FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H | FRAME_PLACE_TOP;
    FramePlaceInMargins(Child(VOTE_CHILD_TITLE), row, &margins, nullptr);
    FrameMarginsShrink(h, FRAME_EDGE_TOP, &margins);
    for (unsigned button = 0; button < VOTE_BUTTONS; ++button) {
        FrameMarginsShrink(h, FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(Child(button), row, &margins, nullptr);
    }
    FrameMarginsShrink(h, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(Child(VOTE_CHILD_DESCRIPTION), row, &margins, nullptr);
    FrameMarginsShrink(h, FRAME_EDGE_TOP, &margins);
    const uint32_t corner = FRAME_PLACE_CONSUME_W | FRAME_PLACE_RIGHT | FRAME_PLACE_BOTTOM;
    FramePlaceInMargins(Child(VOTE_CHILD_CANCEL), corner, &margins, nullptr);
    FrameMarginsShrink(h, FRAME_EDGE_RIGHT, &margins);
    FramePlaceInMargins(Child(VOTE_CHILD_START), corner, &margins, nullptr);
}

void Vote::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    const MathVec2          space   = { measure.availableWidth, measure.availableHeight };
    const float             h       = FrameGetTextHeight(m_frameId) / 2;
    const MathVec2          cancel  = FrameMeasure(Child(VOTE_CHILD_CANCEL), space);
    const MathVec2          start   = FrameMeasure(Child(VOTE_CHILD_START), space);
    float width  = std::max(VOTE_MIN_WIDTH, cancel.x + start.x + h);
    float height = FrameMeasure(Child(VOTE_CHILD_TITLE), space).y + h;
    for (unsigned button = 0; button < VOTE_BUTTONS; ++button) {
        const MathVec2 size = FrameMeasure(Child(button), space);
        width = std::max(width, size.x + 4 * h);
        height += size.y + h;
    }
    height += std::max(FrameMeasure(Child(VOTE_CHILD_DESCRIPTION), space).y, VOTE_MIN_DESCRIPTION_HEIGHT) + h;
    height += std::max(cancel.y, start.y) + 2 * h;
    *measure.answer = { width + h + VOTE_IMAGE_GAP, height };
}

} // namespace

int VoteProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_INIT) {
        s_imageList = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, { 64, 64 }, { 256, 64 },
                                                  UiArtName(VOTE_ART), 3);
    } else if (hdr.msgId == FRAME_MSG_CLASS_SHUTDOWN) {
        HandleCloseSafe(s_imageList);
        s_imageList = nullptr;
    }
    return UiCtlInstanceProc<Vote>(hdr, msg, reply);
}
