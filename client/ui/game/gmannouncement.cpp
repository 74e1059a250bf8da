// The announcement dialog. Its text comes from the game server: a malformed
// one shows the missing text instead.

#include "client/ui/game/gmannouncement.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmtext.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"

namespace {

constexpr uint32_t ANNOUNCEMENT_VIEW_STYLES = 0x20080;

class Announcement final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = CtlDefDlgProc; }
    void OnCreate (void * msg) override;
};

void Announcement::OnCreate (void * msg) {
    const CodedText text = *(const CodedText *) msg;
    UI_ASSERT_NAMED(text, "msg.createParam");
    const FrameId view = FrameCreate(m_frameId, ANNOUNCEMENT_VIEW_STYLES, ANNOUNCEMENT_CHILD_VIEW, UiCtlViewProc,
                                     nullptr, nullptr);
    CtlViewSetPage(view, 0, CtlTextMlProc, (void *) GmTextFromServer(text, "Announcement"));
}

} // namespace

int AnnouncementProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<Announcement>(hdr, msg, reply);
}
