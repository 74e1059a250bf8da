// The hero preview. The doll keeps its own handle to the hero's model, so
// emptying the preview only hides it.

#include "client/ui/game/vendor/vnhero.h"

#include "base/rtl/handle.h"
#include "client/const/constchar.h"
#include "client/present/cps.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmdoll.h"
#include "client/ui/game/vendor/vnprofessionbutton.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <algorithm>

namespace {

constexpr uint32_t VN_PREVIEW_DOLL_STYLES = (uint32_t) GM_DOLL_STYLE_SCALED | FRAME_STYLE_HIDDEN;
constexpr uint32_t VN_PREVIEW_TEXT_STYLES = 0x24100 | FRAME_STYLE_HIDDEN;
constexpr uint32_t VN_PREVIEW_VIEW_STYLES = 0x20000 | FRAME_STYLE_HIDDEN;
constexpr int      VN_PREVIEW_NAME_STYLE  = 8;
constexpr int      VN_PREVIEW_PROF_STYLE  = 7;
constexpr float    VN_PREVIEW_DOLL_WIDTH  = 96;
constexpr FrameChildCode VN_PREVIEW_CHILDREN[] = { VN_HERO_PREVIEW_CHILD_DOLL, VN_HERO_PREVIEW_CHILD_NAME,
                                                   VN_HERO_PREVIEW_CHILD_PROFESSION, VN_HERO_PREVIEW_CHILD_DESC };

class VnHeroPreview : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Show (bool show);
    void    Set (const VnHeroRecord & hero);
};

void VnHeroPreview::Create (const FrameMsgHdr & hdr, void *) {
    const FrameId      doll   = FrameCreate(hdr.frameId, VN_PREVIEW_DOLL_STYLES, VN_HERO_PREVIEW_CHILD_DOLL, GmDollProc,
                                            nullptr, nullptr);
    const GmDollCamera camera = { 1, 1, 4 };
    FrameSendMsg(doll, GM_DOLL_MSG_SET_CAMERA, (void *) &camera, nullptr);
    FrameSetTextStyle(FrameCreate(hdr.frameId, VN_PREVIEW_TEXT_STYLES, VN_HERO_PREVIEW_CHILD_NAME, UiCtlTextProc,
                                  nullptr, nullptr),
                      VN_PREVIEW_NAME_STYLE);
    FrameSetTextStyle(FrameCreate(hdr.frameId, VN_PREVIEW_TEXT_STYLES, VN_HERO_PREVIEW_CHILD_PROFESSION,
                                  UiCtlTextProc, nullptr, nullptr),
                      VN_PREVIEW_PROF_STYLE);
    const FrameId view = FrameCreate(hdr.frameId, VN_PREVIEW_VIEW_STYLES, VN_HERO_PREVIEW_CHILD_DESC, UiCtlViewProc,
                                     nullptr, nullptr);
    CtlViewSetPage(view, 0, UiCtlTextProc, nullptr);
}

// The doll at the left; the name and the profession on top of the rest, a
// line's gap, and the description under them.
void VnHeroPreview::BuildLayout (Ui::CLayout * layout) {
    layout->BeginRow(Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, true);
    layout->AddChild(VN_HERO_PREVIEW_CHILD_DOLL, Ui::CLayout::H_LEFT, Ui::CLayout::V_FILL, true)
        ->SetSize({ VN_PREVIEW_DOLL_WIDTH, 0 }, Ui::CLayout::DIMS_FIXED);
    layout->BeginColumn(Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, true);
    layout->AddChild(VN_HERO_PREVIEW_CHILD_NAME, Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
    layout->AddChild(VN_HERO_PREVIEW_CHILD_PROFESSION, Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
    layout->AddMargin(FrameGetTextHeight(m_frameId), Ui::CLayout::H_CENTER, Ui::CLayout::V_TOP);
    layout->AddChild(VN_HERO_PREVIEW_CHILD_DESC, Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, true);
    layout->End();
    layout->End();
}

void VnHeroPreview::Show (bool show) {
    for (FrameChildCode code : VN_PREVIEW_CHILDREN)
        FrameShow(Child(code), show);
}

void VnHeroPreview::Set (const VnHeroRecord & hero) {
    const ConstHeroClientData & data      = *ConstHeroGetClientData(hero.heroId);
    const HComposite            composite = CpsCreateMonsterFromFiles(hero.firstModelFileId, hero.secondModelFileId,
                                                                      { 0, 0, 0 }, nullptr, nullptr);
    const GmDollModel model = { composite };
    FrameSendMsg(Child(VN_HERO_PREVIEW_CHILD_DOLL), GM_DOLL_MSG_SHOW_MODEL, (void *) &model, nullptr);
    HandleClose(composite);
    CtlTextSetCodedText(Child(VN_HERO_PREVIEW_CHILD_NAME), TextEncode(data.nameTextId));
    CtlTextSetCodedText(Child(VN_HERO_PREVIEW_CHILD_PROFESSION), VnProfessionName(hero.profession));
    CtlTextSetCodedText(CtlViewGetPage(Child(VN_HERO_PREVIEW_CHILD_DESC)), TextEncode(data.blurbTextId));
    Show(true);
}

void VnHeroPreview::Handle (const FrameMsgHdr & hdr, void * msg, void *) {
    switch (hdr.msgId) {
        case VN_HERO_PREVIEW_MSG_CLEAR:
            Show(false);
            break;
        case VN_HERO_PREVIEW_MSG_SET:
            Set(*(const VnHeroRecord *) msg);
            break;
    }
}

} // namespace

int VnHeroPreviewProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_MEASURE) {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        const float             height  = measure.availableHeight > 0
                                              ? std::min(measure.availableHeight, VN_HERO_PREVIEW_MAX_HEIGHT)
                                              : VN_HERO_PREVIEW_MAX_HEIGHT;
        *measure.answer = { measure.availableWidth, height };
        return 1;
    }
    return CtlInstance::Proc<VnHeroPreview>(hdr, msg, reply);
}
