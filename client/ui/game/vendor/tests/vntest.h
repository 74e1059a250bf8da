#pragma once
// The vendor window's bench: the game windows' fixture, whose peer announces
// a vendor's services (195 starts the conversation, 131 and 201 a merchant's
// offer, 194 any other service) and answers merchant requests (197 the
// result, 203 done). Items come with 349 and 351, gold with 319. Pictures
// go to a device on the recording back end.

#include "client/char/charcli.h"
#include "client/item/itcli.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmviewroute.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "client/ui/game/vendor/vnframe.h"
#include "engine/agent/agdef.h"
#include "testing/agenttest.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "engine/gr/gr.h"
#include "engine/gr/tests/grddirec.h"

#include <bit>
#include <string>
#include <vector>

class VnFixture : public GmWindowFixture {
protected:
    static constexpr uint32_t VENDOR = 70;
    static constexpr unsigned ROW_VENDOR = 54;
    static constexpr unsigned ROW_NPC    = 55;

    void SetUp () override {
        GmWindowFixture::SetUp();
        DdiRecReset();
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(m_device);
        ASSERT_EQ(1u, GrDeviceValidate(m_device));
        GrDeviceSetDefault(m_device);
        ASSERT_TRUE(Receive({ 323, 1, 0 }));  // the own inventory
    }
    void TearDown () override {
        FrameDestroyChildren(m_root);
        if (AgentIsValid(OWN_AGENT))
            AgentTestRemove(OWN_AGENT);
        if (m_device) {
            GrDeviceSendCommands(m_device);
            HandleClose(m_device);
        }
        GmWindowFixture::TearDown();
    }

    HGrDevice m_device = nullptr;

    FrameId Dialog (unsigned row = ROW_VENDOR) const {
        return GmFloatingDialogFind(m_view, row);
    }
    FrameId Pages (unsigned row = ROW_VENDOR) const {
        return FrameGetChild(Dialog(row), VN_FRAME_CHILD_PAGES);
    }
    FrameId Page (unsigned code, unsigned row = ROW_VENDOR) const {
        return CtlPageGetPageFrame(Pages(row), (FrameChildCode) code);
    }

    // The own character in play: it may send requests.
    void Control () {
        AgentTestReset();
        AgentTestCreate(OWN_AGENT, QV_AGENTDEF_CHAR, CHAR_CLASS_PLAYER_BASE + OWN_PLAYER);
        AgentTestMessage(OWN_AGENT, 1);
        StandInLogClear();
    }

    // A new conversation with the vendor.
    void Talk (uint32_t vendor = VENDOR) {
        ASSERT_TRUE(Receive({ 195, vendor }));
    }
    // A service that carries nothing the page reads.
    void Offer (uint32_t service) {
        ASSERT_TRUE(Receive({ 194, service, 0 }));
    }
    // The merchant's offer: the items at the price factor.
    void Merchant (std::vector<uint32_t> items, float factor) {
        ASSERT_TRUE(Receive({ 131, items.size(), (uintptr_t) items.data() }));
        ASSERT_TRUE(Receive({ 201, 1, std::bit_cast<uint32_t>(factor) }));
    }

    // An item the merchant may offer, detailed, of that value.
    void Item (uint32_t id, uint32_t value, bool stackable = false) {
        ASSERT_TRUE(Receive({ 349, id, 0x1000u + id, 5, 0, 0, 0, 0, stackable ? ITEM_FLAG_STACKABLE : 0u, value }));
        ASSERT_TRUE(Receive({ 351, id, 0, 1, (uintptr_t) L"", 0 }));
    }
    // One change to the gold carried, as the server sends it.
    void Gold (uint32_t carried) {
        const uint32_t now = ItemCliGetGold();
        if (carried >= now)
            ASSERT_TRUE(Receive({ 319, 1, carried - now }));
        else
            ASSERT_TRUE(Receive({ 334, 1, now - carried }));
    }
    static void Lay (FrameId frame, MathVec2 size = { 600, 500 }) {
        FrameSetRect(frame, { 0, 0 }, size);
        FrameRectLayoutPass();
    }

    static std::wstring Coded (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(text, &coded);
        return coded.Count() ? coded.Ptr() : L"";
    }
    // The coded text of a page's message box.
    static std::wstring BoxText (FrameId box) {
        return CodedMl(CtlViewGetPage(FrameGetChild(FrameGetChild(box, 0), DLG_MSG_CHILD_TEXT)));
    }
    static std::wstring CodedMl (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextMlGetText(text, &coded);
        return coded.Count() ? coded.Ptr() : L"";
    }
};
