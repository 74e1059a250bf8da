#include "client/ui/game/template/tests/tmpltest.h"

#include "client/const/constchar.h"
#include "client/ui/game/template/tmplsummary.h"
#include "client/ui/game/template/tmplsummary_local.h"
#include "client/ui/game/gmviewmsg.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/gr/tests/grddirec.h"

namespace {

class TemplateSummary : public TemplateFixture {
protected:
    void SetUp () override {
        TemplateFixture::SetUp();
        OpenDevice();
        Professions(OWN_AGENT, 4);
    }
    FrameId Make (uint32_t styles = TEMPLATES_SUMMARY_STYLE_CODE_BUTTON) {
        return FrameCreate(m_root, styles, 0, TemplatesSummaryProc, nullptr, L"Summary");
    }
    static void Show (FrameId summary, uint32_t templateId) {
        FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SHOW_STORED, FrameMsgFromValue(templateId), nullptr);
    }
    static std::wstring MlText (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextMlGetText(text, &coded);
        return coded.Count() ? coded.Ptr() : L"";
    }
    static std::wstring Title (FrameId summary) {
        const FrameId line = FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_TITLE);
        if (!line)
            return L"(none)";
        TArray<wchar_t> coded;
        CtlTextGetCodedText(line, &coded);
        return coded.Count() ? coded.Ptr() : L"";
    }
    static std::wstring Literal (const wchar_t text[]) { return TextEncodeParams(8, { { 7, text } }); }
};

TEST_F(TemplateSummary, StoredTemplatesAndTheirReadErrors) {
    const uint32_t good   = SaveSkills(L"good", Skills(4, 0, { SKILL_PROF4 }));
    WriteSkillFile(L"broken", "not a template");
    AccountCliTemplateClear(ACCOUNT_TEMPLATE_TYPE_SKILL);
    AccountCliTemplateLoad(ACCOUNT_TEMPLATE_TYPE_SKILL);
    const uint32_t broken = FindTemplate(L"broken");
    const uint32_t gone   = FindTemplate(L"good");
    ASSERT_TRUE(broken && gone);
    (void) good;

    const FrameId summary = Make();
    Show(summary, broken);
    EXPECT_EQ(Literal(L"broken"), Title(summary));
    ASSERT_TRUE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_ERROR));
    EXPECT_EQ(std::wstring(TextEncode(47349)), MlText(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_ERROR)));
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS));
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_CODE_BUTTON));

    // The file becomes readable: nothing shows it until a refresh.
    std::ofstream(SkillFile(L"broken"), std::ios::binary) << "OQAAAAAAAAAAAAAA";
    Show(summary, broken);
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_TITLE, nullptr, nullptr);
    EXPECT_TRUE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_ERROR)) << "same id, equal title: no refresh";
    const std::wstring title = Literal(L"Mine");
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_TITLE, (void *) title.c_str(), nullptr);
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_ERROR));
    EXPECT_TRUE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS));
    EXPECT_TRUE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_CODE_BUTTON));
    EXPECT_EQ(title, Title(summary));

    // A file that went away cannot be read.
    std::filesystem::remove(SkillFile(L"good"));
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_TITLE, nullptr, nullptr);
    Show(summary, gone);
    EXPECT_EQ(std::wstring(TextEncode(47351)), MlText(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_ERROR)));

    Show(summary, 0);
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS));
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_CODE_BUTTON));
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_ERROR));
}

TEST_F(TemplateSummary, AttributesFromTheLowestRankAndProfessionWarnings) {
    const FrameId summary = Make();
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_AGENT, FrameMsgFromValue(OWN_AGENT), nullptr);
    // Ranks 5, 9, 5 of attributes 6, 7, 8: sorted 9 (7), 5 (6), 5 (8).
    const AccountTemplateDataSkill data = Skills(7, 0, {}, { { 6, 5 }, { 7, 9 }, { 8, 5 } });
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SHOW_SKILLS, (void *) &data, nullptr);
    const FrameId view = FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS);
    ASSERT_TRUE(view);
    auto attrib = [] (uint32_t id, uint32_t rank) {
        return std::wstring(TextEncodeParams(47348, { { 1, rank }, { 10, TextEncode(ConstAttribGetNameTextId(id)) } }));
    };
    std::wstring expected = attrib(8, 5);
    for (const std::wstring & next : { attrib(6, 5), attrib(7, 9) })
        expected = TextAppendParams(expected.c_str(), 9, { { 10, next.c_str() } });
    EXPECT_EQ(expected, MlText(FrameGetChild(view, 9)));

    // Primary 7 against the agent's 4: a warning.
    EXPECT_EQ(std::wstring(TemplatesSummaryWarningText(TextEncode(ConstCharGetProfessionTextId(7)))),
              MlText(FrameGetChild(view, 10)));
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_AGENT, nullptr, nullptr);
    EXPECT_EQ(std::wstring(TextEncode(ConstCharGetProfessionTextId(7))), MlText(FrameGetChild(view, 10)));

    // A switch to equipment data replaces the view.
    const AccountTemplateDataEquip equip = Equip({ Piece(3, PVP_ITEM_ANY, { UNLOCK_ANY }) });
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SHOW_EQUIP, (void *) &equip, nullptr);
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS));
    const FrameId equipView = FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_EQUIP);
    ASSERT_TRUE(equipView);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(equipView, 0))) << "any profession: no profession line";
    EXPECT_TRUE(FrameIsShown(FrameGetChild(equipView, 1)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(equipView, 11)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(equipView, 21)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(equipView, 2)));
    const AccountTemplateDataEquip bound = Equip({ Piece(3, PVP_ITEM_PROF5) });
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_AGENT, FrameMsgFromValue(HERO_AGENT), nullptr);
    Professions(HERO_AGENT, 2);
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SHOW_EQUIP, (void *) &bound, nullptr);
    EXPECT_EQ(std::wstring(TemplatesSummaryWarningText(TextEncode(ConstCharGetProfessionTextId(5)))),
              MlText(FrameGetChild(equipView, 0)));
}

std::vector<std::pair<uint32_t, std::wstring>> s_opened;

int RecordOpen (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == UI_MSG_OPEN_TEMPLATE_CODE) {
        const TemplateCodeOpenMsg & open = *(const TemplateCodeOpenMsg *) msg;
        s_opened.emplace_back(open.type, open.code->Ptr());
        return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

TEST_F(TemplateSummary, TheCodeButtonOpensTheShownDataAsCode) {
    s_opened.clear();
    FrameRegisterMsg(FrameCreate(m_root, 0, 0, RecordOpen, nullptr, nullptr), UI_MSG_OPEN_TEMPLATE_CODE);
    const FrameId summary = Make();
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_CODE_BUTTON)) << "nothing shown yet";
    const AccountTemplateDataEquip equip = Equip({ Piece(3, PVP_ITEM_ANY, { UNLOCK_ANY }, 4) });
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SHOW_EQUIP, (void *) &equip, nullptr);
    const FrameId button = FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_CODE_BUTTON);
    ASSERT_TRUE(button);
    FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    TArray<wchar_t> code;
    AccountCliTemplateEncodeEquip(equip, &code);
    ASSERT_EQ(1u, s_opened.size());
    EXPECT_EQ(ACCOUNT_TEMPLATE_TYPE_EQUIP, s_opened[0].first);
    EXPECT_EQ(std::wstring(code.Ptr()), s_opened[0].second);
    // A tooltip's summary has no button.
    EXPECT_ASSERT(Make(TEMPLATES_SUMMARY_STYLE_CODE_BUTTON | TEMPLATES_SUMMARY_STYLE_TOOLTIP),
                  "!FrameTestStyles(m_frameId, TEMPLATES_SUMMARY_STYLE_CODE_BUTTON)");
}

TEST_F(TemplateSummary, TheTooltipSummarisesTheStoredTemplateForItsAgent) {
    const uint32_t stored = SaveSkills(L"tip", Skills(7, 0, {}, { { 35, 4 } }));
    const TemplatesTipCreate create = { stored, OWN_AGENT };
    const FrameId tip     = FrameCreate(m_root, 0, 0, TemplatesTipProc, (void *) &create, L"Tip");
    const FrameId summary = FrameGetChild(tip, 0);
    ASSERT_TRUE(summary);
    EXPECT_TRUE(FrameTestStyles(summary, TEMPLATES_SUMMARY_STYLE_TOOLTIP));
    EXPECT_EQ(Literal(L"tip"), Title(summary));
    const FrameId view = FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS);
    ASSERT_TRUE(view);
    EXPECT_EQ(std::wstring(TemplatesSummaryWarningText(TextEncode(ConstCharGetProfessionTextId(7)))),
              MlText(FrameGetChild(view, 10)))
        << "checked against the own character of profession 4";
    EXPECT_FALSE(FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_CODE_BUTTON));
    const TemplatesTipCreate none = { 0, OWN_AGENT };
    EXPECT_ASSERT(FrameCreate(m_root, 0, 0, TemplatesTipProc, (void *) &none, nullptr), "createParam.templateId");
}

TEST_F(TemplateSummary, SkillsShownAsTheMapShowsThem) {
    struct Case {
        const char * what;
        uint32_t     mission;
        uint32_t     skill, shown;
    };
    const Case cases[] = {
        { "an ordinary map", 1, 3429, 3429 },
        { "a map of flag 0x40000", 723, 3429, 3432 },
        { "a map of type 4", 600, 3429, 3432 },
        { "flag 0x400000 keeps the skill", 600, 3427, 3427 },
        { "no alternate", 600, SKILL_PROF4, SKILL_PROF4 },
        { "a deck map", 796, 411, 3068 },
        { "411 elsewhere", 1, 411, 411 },
        { "outside the table", 600, 4000, 0 },
    };
    for (const Case & c : cases) {
        MissionCliGetContext()->missionId = c.mission;
        EXPECT_EQ(c.shown, TemplatesShownSkill(c.skill)) << c.what;
    }
}

TEST_F(TemplateSummary, DataOutsideTheTablesIsShownWithoutAnAssertion) {
    const FrameId summary = Make();
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_AGENT, FrameMsgFromValue(OWN_AGENT), nullptr);
    AccountTemplateDataSkill skills = Skills(12, 11, { 4000, SKILL_PROF4 }, { { 60, 3 }, { ATTRIB_PROF4, 40 } });
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SHOW_SKILLS, (void *) &skills, nullptr);
    const FrameId view = FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_SKILLS);
    EXPECT_EQ(std::wstring(TextEncode(3)), MlText(FrameGetChild(view, 10))) << "no profession to name";
    skills.attribCount = 200;
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SHOW_SKILLS, (void *) &skills, nullptr);

    AccountTemplateDataEquip equip = Equip({ Piece(10, 400, { 395, UNLOCK_ANY }, 99), Piece(3, PVP_ITEM_ANY, { 395 }) });
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SHOW_EQUIP, (void *) &equip, nullptr);
    const FrameId equipView = FrameGetChild(summary, TEMPLATES_SUMMARY_CHILD_EQUIP);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(equipView, 1)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(equipView, 2)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(equipView, 12)));
    equip.itemCount = 90;
    FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SHOW_EQUIP, (void *) &equip, nullptr);
}

} // namespace
