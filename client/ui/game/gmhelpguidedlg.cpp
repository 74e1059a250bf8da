// The help guide window: the search row along the bottom, a divider and the
// link list above it. A search with an empty box opens the encyclopedia's
// start page.

#include "client/ui/game/gmhelpguide.h"

#include "base/services/url.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictldecor.h"
#include "client/ui/uiurl.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlview.h"
#include "engine/text/text.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t HELP_GUIDE_BUTTON_STYLES = 0x20100;
constexpr uint32_t HELP_GUIDE_EDIT_STYLES   = 0x100;
constexpr uint32_t HELP_GUIDE_DIVIDER_STYLES = 0x100 | UI_DECOR_STYLE_GROOVE;
constexpr uint32_t HELP_GUIDE_VIEW_STYLES   = 0x20100;
constexpr unsigned HELP_GUIDE_TEXT_SEARCH   = 70138;
constexpr unsigned HELP_GUIDE_URL_CHARS     = 256;
constexpr float    HELP_GUIDE_BUTTON_WIDTH  = 100;
constexpr float    HELP_GUIDE_EDIT_GAP      = 3;

class HelpGuideDlg final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = CtlDefDlgProc; }
    void OnCreate (void *) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Search () const;
};

void HelpGuideDlg::OnCreate (void *) {
    FrameCreate(m_frameId, HELP_GUIDE_BUTTON_STYLES, HELP_GUIDE_CHILD_SEARCH, UiCtlBtnProc,
                (void *) TextEncode(HELP_GUIDE_TEXT_SEARCH), nullptr);
    FrameCreate(m_frameId, HELP_GUIDE_EDIT_STYLES, HELP_GUIDE_CHILD_EDIT, UiCtlEditProc, nullptr, nullptr);
    FrameCreate(m_frameId, HELP_GUIDE_DIVIDER_STYLES, HELP_GUIDE_CHILD_DIVIDER, UiCtlDecorProc, nullptr, nullptr);
    const FrameId view =
        FrameCreate(m_frameId, HELP_GUIDE_VIEW_STYLES, HELP_GUIDE_CHILD_VIEW, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(view, 0, HelpGuidePageProc, nullptr);
}

// The whole box, however long: the address builder cuts what does not fit.
void HelpGuideDlg::Search () const {
    const FrameId edit   = Child(HELP_GUIDE_CHILD_EDIT);
    uint32_t      length = 0;
    FrameSendMsg(edit, CTL_EDIT_MSG_GET_TEXT_LENGTH, nullptr, &length);
    std::vector<wchar_t> text(length + 1);
    FrameSendMsg(edit, CTL_EDIT_MSG_GET_TEXT, FrameMsgFromValue(text.size()), text.data());
    char url[HELP_GUIDE_URL_CHARS];
    if (text[0])
        UrlBuildSearch(text.data(), HELP_GUIDE_URL_CHARS, url);
    else
        UrlBuildNoPage(URL_ID_WIKI_SEARCH, HELP_GUIDE_URL_CHARS, url);
    UiOpenUrl(url);
}

void HelpGuideDlg::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode == HELP_GUIDE_CHILD_SEARCH && notify.notifyId == CTL_NOTIFY_CLICKED)
        Search();
    else if (notify.childCode == HELP_GUIDE_CHILD_EDIT && notify.notifyId == CTL_EDIT_NOTIFY_ENTER)
        FrameSendMsg(Child(HELP_GUIDE_CHILD_SEARCH), CTL_BTN_MSG_CLICK, nullptr, nullptr);
}

// y points up: the search row sits on the bottom edge, the list above it.
void HelpGuideDlg::OnResize (void * msg) {
    const MathVec2 size   = ((const FrameMsgRectChanged *) msg)->clientSize;
    const FrameId  button = Child(HELP_GUIDE_CHILD_SEARCH);
    const FrameId  edit   = Child(HELP_GUIDE_CHILD_EDIT);
    MathVec2       btn    = FrameMeasure(button, { 0, 0 });
    btn.x                 = std::min(size.x, std::max(btn.x, HELP_GUIDE_BUTTON_WIDTH));
    FrameSetRect(button, { size.x - btn.x, 0 }, btn);
    const float editHeight = std::min(btn.y, FrameMeasure(edit, { 0, 0 }).y);
    const float editWidth  = std::max(0.0f, size.x - btn.x - HELP_GUIDE_EDIT_GAP);
    FrameSetRect(edit, { 0, (btn.y - editHeight) / 2 }, { editWidth, editHeight });
    MathRect margins = { 0, 0, size.x, size.y };
    FrameMarginsShrink(btn.y, FRAME_EDGE_BOTTOM, &margins);
    FramePlaceInMargins(Child(HELP_GUIDE_CHILD_DIVIDER), FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H | FRAME_PLACE_BOTTOM,
                        &margins, nullptr);
    FramePlaceInMargins(Child(HELP_GUIDE_CHILD_VIEW), FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V,
                        &margins, nullptr);
}

} // namespace

int HelpGuideDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<HelpGuideDlg>(hdr, msg, reply);
}
