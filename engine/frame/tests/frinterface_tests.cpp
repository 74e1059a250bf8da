// The frame interface as a whole: every operation of each family exists
// (the table does not build otherwise, and each family keeps its count),
// each family answers a frame id of 0 as its conventions say, and the text
// style operations that belong to no other part.

#include "testing/frametest.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlayout.h"
#include "engine/frame/frlocal.h"
#include "engine/frame/frtext.h"

#include <functional>
#include <map>
#include <set>

namespace {

struct FrameInterfaceOp {
    const char * family;
    const char * name;
    const void * op;
};

#define FRAME_OP(family, op) { family, #op, (const void *) &op }

const FrameInterfaceOp s_frameInterface[] = {
    FRAME_OP("system", FrameInit), FRAME_OP("system", FrameShutdown), FRAME_OP("system", FrameSetInputBlocked),
    FRAME_OP("messages", FrameSendMsg), FRAME_OP("messages", FrameSendTextMsg), FRAME_OP("messages", FrameDefProc),
    FRAME_OP("messages", FrameNotify), FRAME_OP("messages", FrameSubclass), FRAME_OP("messages", FrameSetClass),
    FRAME_OP("messages", FramePopClass), FRAME_OP("messages", FrameHasClass),
    FRAME_OP("messages", FrameSetSubclassFlags), FRAME_OP("messages", FrameIsValid),
    FRAME_OP("messages", FrameAssertValid), FRAME_OP("messages", FrameLookup), FRAME_OP("messages", FrameFillProc),
    FRAME_OP("broadcasts", FrameRegisterMsg), FRAME_OP("broadcasts", FrameUnregisterMsg),
    FRAME_OP("broadcasts", FrameBroadcastMsg),
    FRAME_OP("tree", FrameGetChild), FRAME_OP("tree", FrameGetParent), FRAME_OP("tree", FrameGetChildCode),
    FRAME_OP("tree", FrameGetRelative), FRAME_OP("tree", FrameIsAncestor), FRAME_OP("tree", FrameSetChildOrder),
    FRAME_OP("tree", FrameSetLayer), FRAME_OP("tree", FrameActivate),
    FRAME_OP("life", FrameCreate), FRAME_OP("life", FrameDestroy), FRAME_OP("life", FrameDestroyChildren),
    FRAME_OP("life", FrameClose), FRAME_OP("life", FrameShow), FRAME_OP("life", FrameEnable),
    FRAME_OP("life", FrameIsShown), FRAME_OP("life", FrameIsEnabled), FRAME_OP("life", FrameIsTreeEnabled),
    FRAME_OP("life", FrameIsVisible), FRAME_OP("life", FrameHasFocus), FRAME_OP("life", FrameIsMouseOver),
    FRAME_OP("life", FrameIsDestroying), FRAME_OP("life", FrameTestStyles), FRAME_OP("life", FrameSetStateBit400),
    FRAME_OP("life", FrameSetStateBit1000), FRAME_OP("life", FrameSetInterfaceHideable),
    FRAME_OP("life", FrameShowInterface), FRAME_OP("life", FrameIsInterfaceShown),
    FRAME_OP("life", FrameGetUserData), FRAME_OP("life", FrameSetUserData),
    FRAME_OP("rects", FrameSetRect), FRAME_OP("rects", FrameSetRectAnchored), FRAME_OP("rects", FrameSetPos),
    FRAME_OP("rects", FrameSetPosition), FRAME_OP("rects", FrameGetPosition), FRAME_OP("rects", FrameSetSize),
    FRAME_OP("rects", FrameSetWidth), FRAME_OP("rects", FrameSetHeight), FRAME_OP("rects", FrameSetScrollOffset),
    FRAME_OP("rects", FrameSetDefaultSize), FRAME_OP("rects", FrameGetDefaultSize),
    FRAME_OP("rects", FrameSetMaxSize), FRAME_OP("rects", FrameSizeChanged), FRAME_OP("rects", FrameInvalidateLayout),
    FRAME_OP("rects", FrameGetLayoutInfo), FRAME_OP("rects", FrameGetViewportRect), FRAME_OP("rects", FrameGetInsets),
    FRAME_OP("rects", FrameGetScreenSize), FRAME_OP("rects", FrameMeasure), FRAME_OP("rects", FrameGetPreferredSize),
    FRAME_OP("rects", FrameMapPoint), FRAME_OP("rects", FramePointFromUnit), FRAME_OP("rects", FrameGetPixelSize),
    FRAME_OP("rects", FrameSnapValue), FRAME_OP("rects", FrameSnapRect), FRAME_OP("rects", FrameSnapPoint),
    FRAME_OP("rects", FrameSet3dView), FRAME_OP("rects", FrameSetUiScale), FRAME_OP("rects", FrameUpdateUiScale),
    FRAME_OP("rects", FrameIsUiScaleAuto), FRAME_OP("rects", FrameSetTextScale), FRAME_OP("rects", FrameGetFontScale),
    FRAME_OP("margins", FramePlaceInMargins), FRAME_OP("margins", FrameMeasureInMargins),
    FRAME_OP("margins", FrameMarginsShrink), FRAME_OP("margins", FrameMarginsShrinkOccupied),
    FRAME_OP("timers", FrameSetTimer), FRAME_OP("timers", FrameKillTimer),
    FRAME_OP("layout rules", FrameAddLayoutRule),
    FRAME_OP("forms", FrameLoadForms), FRAME_OP("forms", FrameSetForm), FRAME_OP("forms", FrameRegisterForm),
    FRAME_OP("keyboard", FrameSetFocus), FRAME_OP("keyboard", FrameGetFocus), FRAME_OP("keyboard", FrameRegisterKey),
    FRAME_OP("keyboard", FrameUnregisterKey), FRAME_OP("keyboard", FrameRegisterAnyKey),
    FRAME_OP("keyboard", FrameUnregisterAnyKey), FRAME_OP("keyboard", FrameUnregisterAllKeys),
    FRAME_OP("keyboard", FrameGetKeyRemap), FRAME_OP("keyboard", FrameSetKeyRemap),
    FRAME_OP("keyboard", FrameEnumOsKeys), FRAME_OP("keyboard", FrameIsKeyDown),
    FRAME_OP("keyboard", FrameIsKeyDownAsync),
    FRAME_OP("mouse", FrameDragStart), FRAME_OP("mouse", FrameDragCancel), FRAME_OP("mouse", FrameSetMouseFlags),
    FRAME_OP("mouse", FrameGetFrameUnderMouse), FRAME_OP("mouse", FrameCaptureMouse),
    FRAME_OP("mouse", FrameIsMouseButtonDown), FRAME_OP("mouse", FrameDragFrameCreate),
    FRAME_OP("mouse", FrameDragFrameDestroy),
    FRAME_OP("cursors", FrameSetCursorTexture), FRAME_OP("cursors", FrameSetCursorFile),
    FRAME_OP("cursors", FrameSetCursorArt), FRAME_OP("cursors", FrameSetSystemCursor),
    FRAME_OP("cursors", FrameLoadSystemCursor), FRAME_OP("cursors", FrameClearCursor),
    FRAME_OP("cursors", FrameShowCursor),
    FRAME_OP("title", FrameSetTitle), FRAME_OP("title", FrameSetHotkeyText), FRAME_OP("title", FrameGetTitle),
    FRAME_OP("title", FrameGetHotkeyText),
    FRAME_OP("tooltips", FrameSetTooltip), FRAME_OP("tooltips", FrameSetTooltipPlacement),
    FRAME_OP("tooltips", FrameClearTooltip), FRAME_OP("tooltips", FrameHasTooltip),
    FRAME_OP("content", FrameAddModels), FRAME_OP("content", FrameDrawElement), FRAME_OP("content", FrameInvalidate),
    FRAME_OP("content", FrameInvalidateLayers), FRAME_OP("content", FrameSetOpacity),
    FRAME_OP("content", FrameGetOpacity), FRAME_OP("content", FrameFadeOpacity),
    FRAME_OP("2d models", FrameDrawImage), FRAME_OP("2d models", FrameDrawMaterial),
    FRAME_OP("2d models", FrameDrawArt), FRAME_OP("2d models", FrameDrawArtRegion),
    FRAME_OP("2d models", FrameDrawArtFrame), FRAME_OP("2d models", FrameDrawPatternRect),
    FRAME_OP("2d models", FrameFreeModelCache),
    FRAME_OP("image lists", FrameImageListCreate), FRAME_OP("image lists", FrameImageListCreateFromArt),
    FRAME_OP("image lists", FrameImageListAddLayer), FRAME_OP("image lists", FrameImageListAlloc),
    FRAME_OP("image lists", FrameImageListFree), FRAME_OP("image lists", FrameImageListGetImage),
    FRAME_OP("image lists", FrameImageListExtract), FRAME_OP("image lists", FrameImageListGetDims),
    FRAME_OP("image lists", FrameImageListCopy), FRAME_OP("image lists", FrameImageListBlt),
    FRAME_OP("image lists", FrameImageListBltFrom), FRAME_OP("image lists", FrameImageListSetParams),
    FRAME_OP("text", FrameDrawText), FRAME_OP("text", FrameDrawTextParams), FRAME_OP("text", FrameBuildText),
    FRAME_OP("text", FrameMeasureText),
    FRAME_OP("text style", FrameSetTextStyle), FRAME_OP("text style", FrameGetTextHeight),
    FRAME_OP("text style", FrameGetTextStyleHeight),
};

#undef FRAME_OP

TEST(FrameInterface, EveryFamilyHasAllItsOperations) {
    const std::map<std::string, unsigned> families = {
        { "system", 3 },   { "messages", 13 }, { "broadcasts", 3 },    { "tree", 8 },      { "life", 21 },
        { "rects", 32 },   { "margins", 4 },   { "timers", 2 },        { "layout rules", 1 }, { "forms", 3 },
        { "keyboard", 12 }, { "mouse", 8 },    { "cursors", 7 },       { "title", 4 },     { "tooltips", 4 },
        { "content", 7 },  { "2d models", 7 }, { "image lists", 12 },  { "text", 4 },      { "text style", 3 },
    };
    std::map<std::string, unsigned> counted;
    std::set<std::string>           names;
    for (const FrameInterfaceOp & op : s_frameInterface) {
        EXPECT_NE(op.op, nullptr) << op.name;
        EXPECT_TRUE(names.insert(op.name).second) << op.name << " listed twice";
        ++counted[op.family];
    }
    EXPECT_EQ(families, counted);
}

using FrameInterfaceIds = FrameTestFixture;

// A call with frame id 0 and what the family's convention makes of it: an
// assertion with the quoted text, or (with none) the root.
struct FrameZeroCase {
    const char *          family;
    std::function<void ()> call;
    const char *          assertion;
};

TEST_F(FrameInterfaceIds, EachFamilyAnswersIdZeroAsItsConventionsSay) {
    FrameId      child = Make("C", 0, 0, 5);
    MathRect     margins = { 0, 0, 100, 100 };
    const FrameZeroCase cases[] = {
        { "messages", [] { FrameSendMsg(0, FRAME_MSG_EX, nullptr, nullptr); }, "frameId" },
        { "broadcasts", [] { FrameRegisterMsg(0, FRAME_MSG_EX); }, "frameId" },
        { "tree", [] { FrameSetLayer(0, 1); }, "frameId" },
        { "life", [] { FrameShow(0, true); }, "frameId" },
        { "rects", [] { FrameSetRect(0, { 0, 0 }, { 1, 1 }); }, "frameId" },
        { "margins", [&] { FramePlaceInMargins(0, FRAME_PLACE_LEFT, &margins, nullptr); }, "frameId" },
        { "timers", [] { FrameSetTimer(0, 1, 1); }, "frameId" },
        { "layout rules", [] { FrameAddLayoutRule(0, 1, FRAME_LAYOUT_REGION, 0); }, "frameId" },
        { "keyboard", [] { FrameRegisterKey(0, 1, 0); }, "frameId" },
        { "mouse", [] { FrameSetMouseFlags(0, 1, 0); }, "frameId" },
        { "mouse", [] { FrameDragStart(0, 0, 0, 0, nullptr, 0); }, "sourceFrameId" },
        { "cursors", [] { FrameSetSystemCursor(0, 0); }, "frameId" },
        { "title", [] { FrameSetTitle(0, L""); }, "frameId" },
        { "tooltips", [] { FrameSetTooltip(0, 0, FrameTestProc, nullptr, 0); }, "frameId" },
        { "tooltips", [] { FrameHasTooltip(0); }, "frameId" },
        { "content", [] { FrameInvalidate(0); }, "frameId" },
        { "text", [] { FrameDrawTextParams(0, FrameMsgText{}); }, "frameId" },
        { "text style", [] { FrameGetTextHeight(0); }, "frameId" },
        { "text style", [] { FrameGetTextStyleHeight(FRAME_TEXT_STYLE_DEFAULT); }, "style != FRAME_TEXT_STYLE_DEFAULT" },
        { "tree", [&] { EXPECT_EQ(child, FrameGetChild(0, 5)); }, nullptr },
        { "life", [&] { EXPECT_EQ(FrameGetParent(FrameCreate(0, 0, 6, FrameTestProc, nullptr, nullptr)), root); },
          nullptr },
        { "rects", [&] {
              FrameSetRect(child, { 10, 20 }, { 5, 5 });
              FrameRectLayoutPass();
              const MathVec2 point = FrameMapPoint(child, { 0, 0 }, 0);
              EXPECT_EQ(10, point.x) << "to the root's client corner";
              EXPECT_EQ(20, point.y);
          }, nullptr },
        { "keyboard", [&] {
              FrameSetFocus(child);
              FrameSetFocus(0);
              EXPECT_EQ(0u, FrameGetFocus()) << "0 takes the focus away";
          }, nullptr },
        { "messages", [] { EXPECT_FALSE(FrameIsValid(0)); }, nullptr },
    };
    for (const FrameZeroCase & c : cases) {
        SCOPED_TRACE(c.family);
        if (c.assertion)
            EXPECT_ASSERT(c.call(), c.assertion);
        else
            c.call();
    }
}

TEST_F(FrameInterfaceIds, SettingTheTextStyleReturnsTheProceduresAnswer) {
    FrameId f = Make("F");
    log.only = { FRAME_MSG_TEXT_STYLE };
    log.Take();
    log.handler = [](const FrameMsgHdr & hdr, void *, void *, int * result) {
        if (hdr.msgId != FRAME_MSG_TEXT_STYLE)
            return false;
        *result = 7;
        return true;
    };
    EXPECT_EQ(7, FrameSetTextStyle(f, 2));
    EXPECT_EQ(log.Take(), "F 53");
    EXPECT_FALSE(FrameHasTooltip(f));
    FrameSetTooltip(f, 0, FrameTestProc, nullptr, 0);
    EXPECT_TRUE(FrameHasTooltip(f));
    FrameClearTooltip(f);
    EXPECT_FALSE(FrameHasTooltip(f));
}

} // namespace
