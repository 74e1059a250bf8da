// A game's line in its category: the icon, the event's name for a special
// event and the teams.

#include "client/ui/game/observe/oblocal.h"

#include "base/rtl/handle.h"
#include "client/const/constaccount.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

namespace {

enum : FrameChildCode { ENTRY_ICON = 0, ENTRY_SELECT = 1, ENTRY_EVENT = 2, ENTRY_TITLE = 3 };

constexpr uint32_t ENTRY_ART          = 158156;  // 256 x 128: 31 icons of 24 x 24
constexpr unsigned ENTRY_ART_ICONS    = 31;
constexpr int      ENTRY_ART_FORMAT   = 19;
constexpr float    ENTRY_ICON_SIDE    = 24;
constexpr uint32_t ENTRY_EVENT_STYLES = 0xa0000;
constexpr uint32_t ENTRY_TITLE_STYLES = 0x20000;
constexpr int      ENTRY_EVENT_STYLE  = 7;
constexpr uintptr_t ENTRY_TITLE_EFFECT = 64;
constexpr int      ENTRY_SELECT_LAYER = -2;
constexpr unsigned ENTRY_TEXT_TEAMS   = 835;

HFrameImageList s_imageList;

CodedText ObEntryTitle (const ObGame & game) {
    if (game.teamMode != 1 && game.teamMode != 2)
        return TextEncode(GM_TEXT_MISSING);
    const CodedText first  = GmTextFromServer(game.teams[0].name, "observed team");
    const CodedText second = game.teamMode == 2 ? GmTextFromServer(game.teams[1].name, "observed team")
                                                : TextEncode(OB_TEXT_NO_TEAM);
    return TextEncodeParams(ENTRY_TEXT_TEAMS, { { TEXT_PARAM_CODED_FIRST, first }, { TEXT_PARAM_CODED_FIRST + 1, second } });
}

class ObGameEntry final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnMouseDown (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
};

void ObGameEntry::OnCreate (void * msg) {
    const auto * game = *(const ObGame * const *) msg;
    UI_ASSERT_NAMED(game, "msg.createParam");
    const bool special = ObGameIsSpecialEvent(*game);

    const FrameId icon = FrameCreate(m_frameId, 0, ENTRY_ICON, CtlImgProc, nullptr, L"Icon");
    unsigned      index = 0;
    if (ObGameIcon(*game, &index) && index < ENTRY_ART_ICONS) {
        MathVec2          texSize = {}, texPos = {};
        const HGrMaterial material = FrameImageListGetImage(s_imageList, index, &texSize, &texPos);
        CtlImgSetImage(icon, material, { ENTRY_ICON_SIDE, ENTRY_ICON_SIDE }, texSize, texPos);
        HandleCloseSafe(material);
    }
    FrameSetLayer(FrameCreate(m_frameId, 0, ENTRY_SELECT, GmCtlSelectionProc, nullptr, L"Select"), ENTRY_SELECT_LAYER);
    if (special) {
        const FrameId event = FrameCreate(m_frameId, ENTRY_EVENT_STYLES, ENTRY_EVENT, CtlTextProc, nullptr, L"TxtEvent");
        FrameSetTextStyle(event, ENTRY_EVENT_STYLE);
        CtlTextSetCodedText(event, TextEncode(ConstObserveGetEventTextId(game->subtype)));
    }
    const FrameId title = FrameCreate(m_frameId, special ? ENTRY_EVENT_STYLES : ENTRY_TITLE_STYLES, ENTRY_TITLE,
                                      CtlTextProc, nullptr, L"TxtTitle");
    FrameSendMsg(title, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(ENTRY_TITLE_EFFECT), nullptr);
    CtlTextSetCodedText(title, ObEntryTitle(*game));
    for (FrameChildCode code : { ENTRY_ICON, ENTRY_SELECT, ENTRY_EVENT, ENTRY_TITLE })
        if (const FrameId child = Child(code))
            FrameSetMouseFlags(child, 0, ~0u);
    FrameSetForm(m_frameId, special ? L"ObGameEntry-SpecialEvent" : L"ObGameEntry");
}

void ObGameEntry::OnMouseDown (void * msg) {
    const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
    if (mouse.button == 0 && mouse.value)
        FrameNotify(m_frameId, mouse.doubleClick & 1 ? OB_ENTRY_NOTIFY_DOUBLE_CLICKED : OB_ENTRY_NOTIFY_CLICKED, 0,
                    nullptr);
}

bool ObGameEntry::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
    if (hdr.msgId != CTL_FRAMELIST_ITEM_MSG_DESELECTED && hdr.msgId != CTL_FRAMELIST_ITEM_MSG_SELECTED)
        return false;
    const bool selected = hdr.msgId == CTL_FRAMELIST_ITEM_MSG_SELECTED;
    CtlTextSetColor(Child(ENTRY_TITLE), selected ? OB_COLOR_SELECTED : OB_COLOR_NORMAL);
    FrameSendMsg(Child(ENTRY_SELECT), GM_CTL_SELECTION_MSG_SET_SELECTED, FrameMsgFromValue(selected), nullptr);
    *result = 1;
    return true;
}

} // namespace

int ObGameEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_INIT) {
        UI_ASSERT_NAMED(!s_imageList, "!s_imageList");
        s_imageList = FrameImageListCreateFromArt(ENTRY_ART_FORMAT, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS,
                                                  { (unsigned) ENTRY_ICON_SIDE, (unsigned) ENTRY_ICON_SIDE }, { 256, 128 },
                                                  UiArtName(ENTRY_ART), ENTRY_ART_ICONS);
    } else if (hdr.msgId == FRAME_MSG_CLASS_SHUTDOWN) {
        HandleCloseSafe(s_imageList);
        s_imageList = nullptr;
    }
    return UiCtlInstanceProc<ObGameEntry>(hdr, msg, reply);
}
