// The attribute list: one row per attribute of one agent, in the character
// client's order, each with its lower and raise buttons, its rank and its
// name. Rows follow the client's broadcasts; the list never changes a rank.

#include "client/ui/game/attrib/attrib_local.h"

#include "client/char/chcliattrib.h"
#include "client/char/chcliprof.h"
#include "client/char/chcliquery.h"
#include "client/const/constchar.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmtipcharattrib.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t LIST_VIEW_STYLES   = 0x20280;
constexpr uint32_t ROW_NAME_STYLES    = 0xA0000;
constexpr uint32_t ROW_NAME_MOUSE     = 0x10;
constexpr uint32_t ROW_NAME_TIP_MODE  = 3;

struct AttribList {
    FrameId  frameId;
    uint32_t agent;
};

FrameId ListPageOf (FrameId list) {
    return CtlViewGetPage(FrameGetChild(list, ATTRIB_LIST_CHILD_VIEW));
}

void ListAddRow (FrameId page, uint32_t agent, uint32_t attribute) {
    AttribRowParam row = { agent, attribute };
    CtlFrameListAddItem(page, 0, (FrameChildCode) attribute, AttribListItemProc, &row);
}

void ListRebuild (const AttribList & list) {
    const FrameId page = ListPageOf(list.frameId);
    CtlFrameListRemoveAll(page);
    if (!list.agent)
        return;
    unsigned iterator = 0;
    while (const AttribEntry * entry = CharCliEnumAttribs(list.agent, &iterator))
        ListAddRow(page, list.agent, entry->id);
}

void ListCreate (const FrameMsgHdr & hdr) {
    UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    auto * list = new AttribList{ hdr.frameId, 0 };
    *hdr.param  = list;
    const FrameId view = FrameCreate(hdr.frameId, LIST_VIEW_STYLES, ATTRIB_LIST_CHILD_VIEW, UiCtlViewProc, nullptr,
                                     nullptr);
    CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
    if (!(FrameTestStyles(hdr.frameId, ATTRIB_LIST_STYLE_NO_FRAME)))
        FrameSubclass(view, UiCtlViewFrameProc, 0);
    ListRebuild(*list);
    FrameRegisterMsg(hdr.frameId, UI_MSG_ATTRIB_LIST_CHANGED);
    FrameRegisterMsg(hdr.frameId, UI_MSG_ATTRIBS_CHANGED);
    FrameRegisterMsg(hdr.frameId, UI_MSG_PROFESSION_CHANGED);
}

} // namespace

void AttribSetTooltip (FrameId frameId, const AttribRowParam & row, uint32_t styles, uint32_t mode,
                       const MathVec2 & offset) {
    const GmTipCharAttribParam param = { row.agent, row.attribute };
    FrameSetTooltip(frameId, styles, GmTipCharAttribProc, &param, sizeof(param));
    FrameSetTooltipPlacement(frameId, ATTRIB_TIP_PLACEMENT, mode, offset);
}

int AttribListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            ListCreate(hdr);
            break;
        case FRAME_MSG_DESTROY:
            delete (AttribList *) *hdr.param;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer = FrameMeasure(FrameGetChild(hdr.frameId, ATTRIB_LIST_CHILD_VIEW),
                                           { measure.availableWidth, measure.availableHeight });
            return 1;
        }
        case ATTRIB_LIST_MSG_SET_AGENT: {
            auto &         list  = *(AttribList *) *hdr.param;
            const uint32_t agent = (uint32_t) FrameMsgValue(msg);
            if (agent != list.agent) {
                list.agent = agent;
                ListRebuild(list);
            }
            return 1;
        }
        case UI_MSG_ATTRIB_LIST_CHANGED: {
            const auto & list   = *(const AttribList *) *hdr.param;
            const auto & change = *(const UiMsgAttribId *) msg;
            const FrameId page  = ListPageOf(hdr.frameId);
            if (list.agent && change.agent == list.agent && CtlFrameListGetItemFrameId(page, (FrameChildCode) change.attrib))
                CtlFrameListRemoveItem(page, (FrameChildCode) change.attrib);
            return 1;
        }
        case UI_MSG_ATTRIBS_CHANGED: {
            const auto & list   = *(const AttribList *) *hdr.param;
            const auto & change = *(const UiMsgAttribsChanged *) msg;
            const FrameId page  = ListPageOf(hdr.frameId);
            if (list.agent && change.agent == list.agent && change.entry->id < CHAR_ATTRIBS &&
                !CtlFrameListGetItemFrameId(page, (FrameChildCode) change.entry->id))
                ListAddRow(page, list.agent, change.entry->id);
            return 1;
        }
        case UI_MSG_PROFESSION_CHANGED: {
            const auto & list = *(const AttribList *) *hdr.param;
            if (list.agent && ((const UiMsgProfessionChanged *) msg)->agent == list.agent)
                ListRebuild(list);
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

int AttribListItemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId != FRAME_MSG_CREATE)
        return FrameDefProc(hdr, msg, reply);
    auto * param = (AttribRowParam *) *(void **) msg;
    UI_ASSERT_NAMED(param, "msg.createParam");
    UI_ASSERT_NAMED(param->attribute < (unsigned) CHAR_ATTRIBS, "createParam.attrib < (unsigned)CHAR_ATTRIBS");
    FrameCreate(hdr.frameId, 0, ATTRIB_ROW_CHILD_DEC, AttribBtnDecProc, param, L"BtnDec");
    FrameCreate(hdr.frameId, 0, ATTRIB_ROW_CHILD_INC, AttribBtnIncProc, param, L"BtnInc");
    FrameCreate(hdr.frameId, 0, ATTRIB_ROW_CHILD_LEVEL, AttribLevelProc, param, L"Level");
    const FrameId name = FrameCreate(hdr.frameId, ROW_NAME_STYLES, ATTRIB_ROW_CHILD_NAME, CtlTextProc, nullptr,
                                     L"Name");
    CtlTextSetCodedText(name, TextEncode(ConstAttribGetNameTextId(param->attribute)));
    FrameSetMouseFlags(name, ROW_NAME_MOUSE, 0);
    CtlTextSetColor(name, ATTRIB_COLOR_HEADING);
    FrameSendMsg(name, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(ATTRIB_TEXT_EFFECT), nullptr);
    AttribSetTooltip(name, *param, 0, ROW_NAME_TIP_MODE, { 0, 0 });
    FrameSetForm(hdr.frameId, L"Attributes-ListItem");
    return FrameDefProc(hdr, msg, reply);
}
