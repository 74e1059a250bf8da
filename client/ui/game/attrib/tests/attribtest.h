#pragma once
// The attribute windows' bench: the game windows' fixture with an agent
// whose attributes the character client holds, and recorders of the texts
// that buttons and bars are given (neither reads them back).

#include "client/char/chcliattrib.h"
#include "client/char/chcliquery.h"
#include "client/mission/mscli_local.h"
#include "client/ui/game/attrib/attrib.h"
#include "client/ui/game/attrib/attrib_local.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlprogress.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/text/text.h"

#include <map>
#include <string>
#include <vector>

class AttribFixture : public GmWindowFixture {
protected:
    static constexpr uint32_t PRIMARY = 6;  // its attributes are 8 to 12
    static constexpr uint32_t FIRST   = 8;

    void SetUp () override {
        GmWindowFixture::SetUp();
        s_texts.clear();
    }

    // The agent's attribute state with its points and professions.
    void Points (uint32_t agent, unsigned points, uint32_t secondary = 0) {
        ASSERT_TRUE(Receive({ 55, agent, points, points + 5 }));
        ASSERT_TRUE(Receive({ 182, agent, PRIMARY, secondary, 0 }));
    }
    void Rank (uint32_t agent, uint32_t attribute, unsigned base, unsigned value) {
        ASSERT_TRUE(Receive({ 59, agent, attribute, base, value }));
    }

    // The list page of an attribute list made for the agent.
    FrameId List (uint32_t agent) {
        const FrameId list = FrameCreate(m_root, 0, 2, AttribListProc, nullptr, nullptr);
        FrameSetRect(list, { 0, 0 }, { 300, 400 });
        FrameSendMsg(list, ATTRIB_LIST_MSG_SET_AGENT, FrameMsgFromValue(agent), nullptr);
        return list;
    }
    static FrameId Page (FrameId list) { return CtlViewGetPage(FrameGetChild(list, ATTRIB_LIST_CHILD_VIEW)); }
    // The item codes of a frame list, in its order.
    static std::vector<FrameChildCode> Codes (FrameId page, bool shownOnly = false) {
        std::vector<FrameChildCode> codes;
        FrameChildCode              code = 0;
        for (unsigned relation = CTL_FRAMELIST_REL_FIRST;
             CtlFrameListGetRelatedItem(page, relation, code, nullptr, &code); relation = CTL_FRAMELIST_REL_NEXT)
            if (!shownOnly || CtlFrameListIsItemShown(page, code))
                codes.push_back(code);
        return codes;
    }
    static FrameId Row (FrameId list, uint32_t attribute) {
        return CtlFrameListGetItemFrameId(Page(list), (FrameChildCode) attribute);
    }
    // The button frame of a row's raise or lower part.
    static FrameId Button (FrameId list, uint32_t attribute, FrameChildCode part) {
        return FrameGetChild(FrameGetChild(Row(list, attribute), part), ATTRIB_PART_CHILD);
    }

    // Records what a button or bar is given from now on.
    static void Record (FrameId frameId) { FrameSubclass(frameId, Recorder, 0); }
    static std::wstring Text (FrameId frameId) { return s_texts.count(frameId) ? s_texts[frameId] : L"<none>"; }
    static std::wstring Number (unsigned textId, uint32_t value) {
        return TextEncodeParams(textId, { { TEXT_PARAM_NUMBER_FIRST, value } });
    }
    static std::wstring Coded (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(text, &coded);
        return coded.Count() ? coded.Ptr() : L"";
    }
    static Argb Color (FrameId text) {
        Argb color = 0;
        FrameSendMsg(text, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
        return color;
    }
    static uint32_t Query (FrameId frameId, unsigned msgId) {
        uint32_t value = 0;
        FrameSendMsg(frameId, msgId, nullptr, &value);
        return value;
    }
    // Each sent game message as its id and first words.
    std::vector<std::vector<uint32_t>> Sent (unsigned count) {
        std::vector<std::vector<uint32_t>> sent;
        for (const GameStateSent & message : TakeSent()) {
            sent.push_back({ message.id });
            for (unsigned i = 0; i < count; ++i)
                sent.back().push_back(message.Word(i + 1));
        }
        return sent;
    }

private:
    static int Recorder (const FrameMsgHdr & hdr, void * msg, void * reply) {
        static_assert((unsigned) CTL_BTN_MSG_SET_TEXT == (unsigned) CTL_PROGRESS_MSG_SET_CAPTION);
        if (hdr.msgId == CTL_BTN_MSG_SET_TEXT)
            s_texts[hdr.frameId] = msg ? (const wchar_t *) msg : L"";
        return FrameDefProc(hdr, msg, reply);
    }
    static inline std::map<FrameId, std::wstring> s_texts;
};
