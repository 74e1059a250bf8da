#include "client/ui/game/template/tests/tmpltest.h"

#include "client/ui/game/template/tmpllist.h"
#include "client/ui/game/template/tmpllist_local.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"

namespace {

// A notification of the list, as its parent heard it.
struct Heard {
    unsigned notifyId;
    uint32_t value;  // for 8: the selection's id, with its isTemplate flag in bit 31
    bool operator== (const Heard &) const = default;
};

std::vector<Heard> s_heard;

int RecordNotify (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameNotifyMsg *) msg)->notifyId >= FRAME_NOTIFY_EX) {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId == TEMPLATES_LIST_NOTIFY_SELECTED) {
            const auto & select = *(const TemplateListSelectMsg *) note.value;
            s_heard.push_back({ note.notifyId, select.id | (select.isTemplate << 31) });
        } else {
            s_heard.push_back({ note.notifyId, (uint32_t) note.value });
        }
        return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

constexpr uint32_t TEMPLATE_BIT = 1u << 31;

class TemplateList : public TemplateFixture {
protected:
    void SetUp () override {
        TemplateFixture::SetUp();
        s_heard.clear();
        Professions(OWN_AGENT, 4);
        // Folders a and a\b; x2 and x10 apply to profession 4, "aa" of
        // profession 7 does not, and "broken" does not decode.
        SaveSkills(L"x10", Skills(4, 0, { SKILL_PROF4 }));
        SaveSkills(L"x2", Skills(4, 0, {}));
        SaveSkills(L"aa", Skills(7, 0, {}));
        SaveSkills(L"a\\inner", Skills(4, 0, {}));
        SaveSkills(L"a\\b\\deep", Skills(4, 0, {}));
        WriteSkillFile(L"broken", "not a template");
        m_parent = FrameCreate(m_root, 0, 0, RecordNotify, nullptr, nullptr);
        m_list   = FrameCreate(m_parent, 0, 0, TemplatesListProc, nullptr, L"Templates");
        FrameSendMsg(m_list, TEMPLATES_LIST_MSG_SET_AGENT, FrameMsgFromValue(OWN_AGENT), nullptr);
        FrameSendMsg(m_list, TEMPLATES_LIST_MSG_SET_TYPE, FrameMsgFromValue(ACCOUNT_TEMPLATE_TYPE_SKILL), nullptr);
        s_heard.clear();
    }

    FrameId Page () const { return CtlViewGetPage(FrameGetChild(m_list, TEMPLATES_LIST_CHILD_LIST)); }
    // The entries in list order, by name.
    std::vector<std::wstring> Names () const {
        std::vector<std::wstring> names;
        FrameChildCode            code  = 0;
        FrameId                   entry = 0;
        for (CtlFrameListGetRelatedItem(Page(), CTL_FRAMELIST_REL_FIRST, 0, &entry, &code); entry;) {
            names.push_back(Name(code));
            entry = 0;
            CtlFrameListGetRelatedItem(Page(), CTL_FRAMELIST_REL_NEXT, code, &entry, &code);
        }
        return names;
    }
    static std::wstring Name (FrameChildCode code) {
        if (code & 1)
            return AccountCliTemplateGetName((uint32_t) code / 2);
        return code ? std::wstring(AccountCliTemplateDirGetName((uint32_t) code / 2)) + L"\\" : L"..";
    }
    std::wstring Path () const {
        wchar_t path[TEMPLATES_LIST_PATH_CHARS] = {};
        FrameSendMsg(m_list, TEMPLATES_LIST_MSG_GET_PATH, path, nullptr);
        return path;
    }
    TemplateListSelectMsg Selection () const {
        TemplateListSelectMsg select = { 77, 77 };
        FrameSendMsg(m_list, TEMPLATES_LIST_MSG_GET_SELECTION, &select, nullptr);
        return select;
    }
    void Select (uint32_t id, uint32_t isTemplate) const {
        const TemplateListSelectMsg select = { id, isTemplate };
        FrameSendMsg(m_list, TEMPLATES_LIST_MSG_SELECT, (void *) &select, nullptr);
    }
    static uint32_t DirId (const wchar_t path[]) {
        for (const wchar_t * filter : { L"", L"a\\" })
            for (unsigned id = 0; AccountCliTemplateDirNext(ACCOUNT_TEMPLATE_TYPE_SKILL, filter, &id);)
                if (std::wstring(AccountCliTemplateDirGetName(id)) == path)
                    return id;
        return 0;
    }
    void DoubleClick (FrameChildCode code) const {
        FrameMouseMsg mouse = {};
        mouse.doubleClick   = 1;
        mouse.value         = 1;
        // As the frame system's input part delivers it.
        FrameMsgSend(FrameLookup(CtlFrameListGetItemFrameId(Page(), code)), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    }

    FrameId m_parent = 0;
    FrameId m_list   = 0;
};

TEST_F(TemplateList, FoldersFirstThenApplicableTemplatesByNaturalOrder) {
    EXPECT_EQ((std::vector<std::wstring>{ L"a\\", L"x2", L"x10", L"aa", L"broken" }), Names())
        << "no \"..\" at the root; greyed templates last";
    const TemplateListSelectMsg none = Selection();
    EXPECT_EQ(0u, none.id);
    EXPECT_EQ(1u, none.isTemplate);

    const uint32_t x10 = FindTemplate(L"x10");
    EXPECT_TRUE(CtlFrameListGetItemFrameId(Page(), (FrameChildCode) (2 * x10 + 1)));
    EXPECT_TRUE(CtlFrameListGetItemFrameId(Page(), (FrameChildCode) (2 * DirId(L"a"))));
    Select(x10, 1);
    EXPECT_EQ((std::vector<Heard>{ { TEMPLATES_LIST_NOTIFY_SELECTED, x10 | TEMPLATE_BIT } }), s_heard);
    EXPECT_EQ(x10, Selection().id);
    EXPECT_EQ(1u, Selection().isTemplate);

    // Without a target nothing is greyed: names alone decide.
    FrameSendMsg(m_list, TEMPLATES_LIST_MSG_SET_AGENT, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::wstring>{ L"a\\", L"aa", L"broken", L"x2", L"x10" }), Names());
    // A target of profession 7 greys the others.
    Professions(HERO_AGENT, 7);
    FrameSendMsg(m_list, TEMPLATES_LIST_MSG_SET_AGENT, FrameMsgFromValue(HERO_AGENT), nullptr);
    EXPECT_EQ((std::vector<std::wstring>{ L"a\\", L"aa", L"broken", L"x2", L"x10" }), Names());
    EXPECT_EQ(x10, Selection().id) << "a re-sort keeps the selection";
}

TEST_F(TemplateList, FoldersAreEnteredAndLeftByTheirPaths) {
    EXPECT_EQ(L"\\", Path());
    const uint32_t a = DirId(L"a");
    Select(a, 0);
    FrameSendMsg(m_list, TEMPLATES_LIST_MSG_OPEN_SELECTED, nullptr, nullptr);
    EXPECT_EQ(L"\\a\\", Path());
    EXPECT_EQ((std::vector<std::wstring>{ L"..", L"a\\b\\", L"inner" }), Names());

    DoubleClick((FrameChildCode) (2 * DirId(L"a\\b")));
    EXPECT_EQ(L"\\a\\b\\", Path());
    EXPECT_EQ((std::vector<std::wstring>{ L"..", L"deep" }), Names());
    ASSERT_FALSE(s_heard.empty());
    EXPECT_EQ((Heard{ TEMPLATES_LIST_NOTIFY_DESELECTED, 0 }), s_heard.back()) << "entering by double click";

    Select(0, 0);
    EXPECT_EQ(0u, Selection().id);
    EXPECT_EQ(0u, Selection().isTemplate) << "{0, 0} selects \"..\" below the root";
    FrameSendMsg(m_list, TEMPLATES_LIST_MSG_OPEN_SELECTED, nullptr, nullptr);
    EXPECT_EQ(L"\\a\\", Path());
    EXPECT_EQ(0u, Selection().isTemplate) << "the refill keeps \"..\" selected";
    DoubleClick(0);
    EXPECT_EQ(L"\\", Path());

    const uint32_t x2 = FindTemplate(L"x2");
    Select(x2, 1);
    Select(0, 0);
    EXPECT_EQ(1u, Selection().isTemplate) << "{0, 0} clears the selection at the root";
    EXPECT_EQ(0u, Selection().id);

    // A double-clicked template asks the parent to act.
    s_heard.clear();
    DoubleClick((FrameChildCode) (2 * x2 + 1));
    EXPECT_EQ((std::vector<Heard>{ { TEMPLATES_LIST_NOTIFY_SELECTED, x2 | TEMPLATE_BIT },
                                   { TEMPLATES_LIST_NOTIFY_ACTIVATED, 2 * x2 + 1 } }),
              s_heard);
}

TEST_F(TemplateList, ReloadsAndStoreChanges) {
    // A type change and back reads the store from disk again.
    FrameSendMsg(m_list, TEMPLATES_LIST_MSG_SET_TYPE, FrameMsgFromValue(ACCOUNT_TEMPLATE_TYPES), nullptr);
    EXPECT_TRUE(Names().empty());
    WriteSkillFile(L"x3", "OQAAAAAAAAAAAAAA");
    FrameSendMsg(m_list, TEMPLATES_LIST_MSG_SET_TYPE, FrameMsgFromValue(ACCOUNT_TEMPLATE_TYPE_SKILL), nullptr);
    EXPECT_EQ((std::vector<std::wstring>{ L"a\\", L"x2", L"x10", L"aa", L"broken", L"x3" }), Names())
        << "x3 is of profession 1";
    EXPECT_FALSE(FrameGetChild(m_list, TEMPLATES_LIST_CHILD_WAIT)) << "the store was ready at once";

    // A template saved meanwhile joins the shown list wherever it lives;
    // deleting the selected one deselects it and selects nothing else.
    const uint32_t added = SaveSkills(L"a\\new", Skills(4, 0, {}));
    EXPECT_TRUE(CtlFrameListGetItemFrameId(Page(), (FrameChildCode) (2 * added + 1)));
    const uint32_t x2 = FindTemplate(L"x2");
    Select(x2, 1);
    s_heard.clear();
    ASSERT_TRUE(AccountCliTemplateDelete(x2, nullptr));
    EXPECT_EQ((std::vector<Heard>{ { TEMPLATES_LIST_NOTIFY_DESELECTED, x2 } }), s_heard);
    EXPECT_FALSE(CtlFrameListGetItemFrameId(Page(), (FrameChildCode) (2 * x2 + 1)));
    EXPECT_EQ(1u, Selection().isTemplate);
    EXPECT_EQ(0u, Selection().id);
}

TEST_F(TemplateList, AGreyedTemplateMovesWhenItBecomesApplicable) {
    // The own character turns profession 7: "aa" applies, the others not.
    EXPECT_EQ(L"aa", Names()[3]);
    Professions(OWN_AGENT, 7);
    UiMsgProfessionSecondaryBits bits = { OWN_AGENT, 1u << 7 };
    FrameBroadcastMsg(UI_MSG_PROFESSION_SECONDARY_BITS, &bits, nullptr);
    EXPECT_EQ((std::vector<std::wstring>{ L"a\\", L"aa", L"broken", L"x2", L"x10" }), Names());
}

} // namespace
