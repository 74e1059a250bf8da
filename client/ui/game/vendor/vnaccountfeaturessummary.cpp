// The summary of the free account unlocks still available.

#include "client/ui/game/vendor/vnunlock.h"
#include "client/ui/game/vendor/vnlocal.h"

#include "client/account/acctcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctltextml.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t VN_SUMMARY_TEXT_STYLES = 0x300;
constexpr unsigned VN_TEXT_PIECE          = 1065;
constexpr unsigned VN_TEXT_SUMMARY        = 1066;
constexpr unsigned VN_TEXT_JOIN_TWO       = 1067;
constexpr unsigned VN_TEXT_JOIN_FRONT     = 1068;
constexpr unsigned VN_TEXT_JOIN_LAST      = 1069;

CodedText VnSummaryPiece (unsigned type, bool applies) {
    const unsigned label = UiAccountUnlockGetLabelTextId(type);
    CodedText      piece = TextEncodeParams(VN_TEXT_PIECE, { { 1, UiAccountUnlockGetAvailableCount(type) },
                                                             { 10, TextEncode(label == VN_TEXT_LABEL_NONE
                                                                                  ? VN_TEXT_MISSING
                                                                                  : label) } });
    if (!applies)
        return piece;
    // The markup's named colour shows the unlock that would be spent.
    const CodedText open = TextEncodeParams(VN_TEXT_LITERAL, { { 7, L"<c=@Quest>" } });
    return TextConcatCoded(TextConcatCoded(open, piece), TextEncodeParams(VN_TEXT_LITERAL, { { 7, L"</c>" } }));
}

class VnAccountFeaturesSummary : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    void Refresh ();

    uint32_t m_kind = VN_UNLOCK_KIND_NONE;
};

void VnAccountFeaturesSummary::Create (const FrameMsgHdr & hdr, void *) {
    UI_ASSERT_NAMED(FrameTestStyles(hdr.frameId, ACCOUNT_FEATURES_SUMMARY_STYLE_INCLUDE_ALL),
                    "FrameTestStyles(m_frameId, ACCOUNT_FEATURES_SUMMARY_STYLE_INCLUDE_ALL)");
    FrameCreate(hdr.frameId, VN_SUMMARY_TEXT_STYLES, VN_FEATURES_SUMMARY_CHILD_TEXT, CtlTextMlProc, nullptr, nullptr);
    FrameRegisterMsg(hdr.frameId, UI_MSG_ACCOUNT_COUNTER_CHANGED);
    Refresh();
}

void VnAccountFeaturesSummary::BuildLayout (Ui::CLayout * layout) {
    layout->BeginColumn(Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, true);
    layout->AddChild(VN_FEATURES_SUMMARY_CHILD_TEXT, Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, true);
    layout->End();
}

void VnAccountFeaturesSummary::Refresh () {
    const unsigned applies = VnUnlockKindAccountType(m_kind);
    CodedText      pieces[UI_ACCOUNT_UNLOCK_TYPES];
    unsigned       count = 0;
    for (unsigned type = UI_ACCOUNT_UNLOCK_TYPES; type-- > 0;) {
        if (UiAccountUnlockGetAvailableCount(type))
            pieces[count++] = VnSummaryPiece(type, type == applies);
    }
    CodedText joined;
    if (count == 0) {
        joined = TextEncode(VN_TEXT_MISSING);
    } else if (count == 1) {
        joined = pieces[0];
    } else if (count == 2) {
        joined = TextEncodeParams(VN_TEXT_JOIN_TWO, { { 10, pieces[0] }, { 11, pieces[1] } });
    } else {
        joined = TextEncodeParams(VN_TEXT_JOIN_LAST, { { 10, pieces[count - 2] }, { 11, pieces[count - 1] } });
        for (unsigned i = count - 2; i-- > 0;)
            joined = TextEncodeParams(VN_TEXT_JOIN_FRONT, { { 10, pieces[i] }, { 11, joined } });
    }
    CtlTextMlSetCodedText(FrameGetChild(m_frameId, VN_FEATURES_SUMMARY_CHILD_TEXT),
                          TextEncodeParams(VN_TEXT_SUMMARY, { { 10, joined } }));
}

void VnAccountFeaturesSummary::Handle (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case VN_FEATURES_SUMMARY_MSG_DEPLETED: {
            bool depleted = true;
            for (unsigned type = 0; type < UI_ACCOUNT_UNLOCK_TYPES; ++type)
                depleted = depleted && !UiAccountUnlockGetAvailableCount(type);
            *(int *) reply = depleted;
        } break;
        case VN_FEATURES_SUMMARY_MSG_SET_KIND:
            if (m_kind != (uint32_t) FrameMsgValue(msg)) {
                m_kind = (uint32_t) FrameMsgValue(msg);
                Refresh();
            }
            break;
        case UI_MSG_ACCOUNT_COUNTER_CHANGED:
            Refresh();
            break;
    }
}

} // namespace

int VnAccountFeaturesSummaryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CtlInstance::Proc<VnAccountFeaturesSummary>(hdr, msg, reply);
}
