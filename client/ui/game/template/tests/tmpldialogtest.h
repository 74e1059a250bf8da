#pragma once
// The template dialogs' bench: the template bench with a device for the
// builds they show, the dialogs opened through the game view as the other
// windows open them, the chat lines they post, and the player's hand on
// their buttons, edits and lists.

#include "client/comm/commcli.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/template/tests/tmpltest.h"
#include "client/ui/game/template/tmpldialogs.h"
#include "client/ui/game/template/tmpllist.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"

#include <map>

using Chat = std::vector<std::wstring>;

class TemplateDialogFixture : public TemplateFixture {
protected:
    static constexpr unsigned ROW_CODE_EQUIP = 46;
    static constexpr unsigned ROW_CODE_SKILL = 47;
    static constexpr unsigned ROW_LOAD_EQUIP = 48;
    static constexpr unsigned ROW_LOAD_SKILL = 49;
    static constexpr unsigned ROW_MANAGE     = 50;
    static constexpr unsigned ROW_SAVE_EQUIP = 51;
    static constexpr unsigned ROW_SAVE_SKILL = 52;

    void SetUp () override {
        TemplateFixture::SetUp();
        OpenDevice();
        Professions(OWN_AGENT, 4);
        Watch(UI_MSG_CHAT_MESSAGE, { GsField::WORD, GsField::TEXT });
    }

    FrameId Dialog (unsigned row) const { return GmFloatingDialogFind(m_view, row); }
    template <class T>
    FrameId Open (unsigned msgId, T open, unsigned row) {
        FrameBroadcastMsg(msgId, &open, nullptr);
        return Dialog(row);
    }

    // The chat lines posted since the last call; every one on channel 10.
    Chat TakeChat () {
        Chat chat;
        for (const GameStateBroadcast & broadcast : TakeBroadcasts()) {
            if (broadcast.msgId != UI_MSG_CHAT_MESSAGE)
                continue;
            EXPECT_EQ(10u, broadcast.words[0]);
            chat.push_back(broadcast.texts[1]);
        }
        return chat;
    }
    static std::wstring Line (unsigned textId, TextParams params) { return TextEncodeParams(textId, params); }
    static CodedText    SkillKind () { return TextEncode(54246); }
    static CodedText    EquipKind () { return TextEncode(54245); }

    static void Click (FrameId button) { FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr); }
    // As the player's typing does: the text, then the edit's notification.
    static void Type (FrameId edit, const wchar_t text[]) {
        CtlEditSetText(edit, text);
        FrameNotify(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    }
    static std::wstring EditText (FrameId edit) {
        wchar_t text[600];
        CtlEditGetText(edit, 600, text);
        return text;
    }
    static void Select (FrameId list, uint32_t id, bool isTemplate) {
        const TemplateListSelectMsg select = { id, isTemplate ? 1u : 0u };
        FrameSendMsg(list, TEMPLATES_LIST_MSG_SELECT, (void *) &select, nullptr);
    }
    static TemplateListSelectMsg Selection (FrameId list) {
        TemplateListSelectMsg select = { 0, 1 };
        FrameSendMsg(list, TEMPLATES_LIST_MSG_GET_SELECTION, &select, nullptr);
        return select;
    }
    // Buttons keep their labels to themselves: a class pushed on one
    // remembers each label it is given from then on.
    static void WatchLabel (FrameId button) {
        s_labels[button] = L"";
        FrameSubclass(button, RecordLabel, 0);
    }
    static std::wstring Label (FrameId button) { return s_labels[button]; }
    static std::wstring Warning (FrameId dialog, FrameChildCode code) {
        const FrameId warning = FrameGetChild(dialog, code);
        if (!warning)
            return L"(none)";
        TArray<wchar_t> text;
        CtlTextGetCodedText(warning, &text);
        return text.Ptr();
    }
    static int RecordLabel (const FrameMsgHdr & hdr, void * msg, void * reply) {
        if (hdr.msgId == CTL_BTN_MSG_SET_TEXT)
            s_labels[hdr.frameId] = (const wchar_t *) msg;
        return FrameDefProc(hdr, msg, reply);
    }
    static inline std::map<FrameId, std::wstring> s_labels;

    static void HeroLeaves (uint32_t agent) {
        CharHero hero = {};
        hero.agent    = agent;
        FrameBroadcastMsg(UI_MSG_HERO_DEACTIVATED, &hero, nullptr);
    }
};
