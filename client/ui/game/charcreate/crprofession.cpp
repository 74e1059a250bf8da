// The profession page: one card per profession of the chosen campaign (and
// the core professions), with the profession's name and description above.

#include "client/ui/game/charcreate/crpages_local.h"
#include "client/const/constchar.h"
#include "client/ui/controls/uicardselect.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictltip.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frtext.h"

namespace {

constexpr uint32_t CR_PROFESSION_ART[CHAR_PROFESSIONS] = {
    0, 164455, 164451, 164447, 164449, 164445, 164443, 164441, 164453, 205464, 205462,
};
constexpr uint32_t CR_PROFESSION_DESC[CHAR_PROFESSIONS] = {
    0, 425, 428, 429, 430, 431, 432, 426, 427, 31546, 31547,
};
constexpr MathRect CR_PROFESSION_TEX_RECT       = { 0, 0, 0.8984375f, 0.876953125f };
constexpr uint32_t CR_PROFESSION_TEXTURE_FLAGS  = 32;
constexpr uint32_t CR_PROFESSION_MATERIAL_FLAGS = 0x180;
constexpr uint32_t CR_PROFESSION_DESC_STYLE     = 0x24100;
constexpr uint32_t CR_PROFESSION_NAME_STYLE     = 0x24000;
constexpr int      CR_PROFESSION_NAME_TEXT      = 8;
constexpr float    CR_PROFESSION_DESC_Y         = 68;
constexpr int      CR_PROFESSION_CAROUSEL_TEXT  = 9;

// The languages whose profession titles on the cards want the name spelled
// out above them.
bool CrProfessionShowsName (unsigned language) {
    return language == TEXT_LANGUAGE_KOREAN || language == TEXT_LANGUAGE_CHINESE_TRAD ||
           language == TEXT_LANGUAGE_CHINESE_SIMP || language == TEXT_LANGUAGE_JAPANESE;
}

FrameId CrProfessionText (FrameId parent, uint32_t style, FrameChildCode code, const wchar_t name[]) {
    const FrameId text = FrameCreate(parent, style, code, UiCtlTextProc, nullptr, name);
    FrameSubclass(text, UiCtlTipProc, 0);
    return text;
}

} // namespace

unsigned CrProfessionPositions (unsigned chapter) {
    return chapter == 1 ? 8 : 10;
}

CrProfessionPage::~CrProfessionPage () {
    ReleaseCards();
}

void CrProfessionPage::ReleaseCards () {
    for (HGrMaterial card : m_cards)
        HandleClose(card);
    m_cards.ShrinkCount(0);
    m_professions.ShrinkCount(0);
}

void CrProfessionPage::OnCreate (void * msg) {
    m_context = *(CharCreateContext **) msg;
    UI_ASSERT_NAMED(m_context, "msg.createParam");
    CrProfessionText(m_frameId, CR_PROFESSION_DESC_STYLE, CR_PROFESSION_CHILD_DESC, nullptr);
    const FrameId name = CrProfessionText(m_frameId, CR_PROFESSION_NAME_STYLE, CR_PROFESSION_CHILD_NAME,
                                          L"Name");
    FrameSetTextStyle(name, CR_PROFESSION_NAME_TEXT);
    Rebuild();
    UpdateTexts();
    FrameSetForm(m_frameId, L"CharCreate-Profession");
    FrameMsgTextScale language = { TextGetLanguage(), 0 };
    OnTextScale(&language);
    FrameRegisterMsg(m_frameId, UI_MSG_CHAR_CREATE_CHAPTER);
    FrameRegisterMsg(m_frameId, UI_MSG_CHAR_CREATE_PROFESSION);
    FrameRegisterMsg(m_frameId, UI_MSG_CHAR_CREATE_SEX);
    FrameRegisterMsg(m_frameId, FRAME_MSG_TEXT_SCALE);
}

void CrProfessionPage::Rebuild () {
    CrDestroyChild(m_frameId, CR_PAGE_CHILD_CAROUSEL);
    ReleaseCards();
    UiCardSelectParams params   = { 0.33296216f, 1.3f, 0, 0.988989f, 1.0f,
                                    CrProfessionPositions(m_context->GetChapter()) };
    const FrameId      carousel = FrameCreate(m_frameId, FRAME_STYLE_FILL_PARENT, CR_PAGE_CHILD_CAROUSEL,
                                              UiCardSelectProc, &params, nullptr);
    FrameSetTextStyle(carousel, CR_PROFESSION_CAROUSEL_TEXT);
    for (unsigned profession = 1; profession < CHAR_PROFESSIONS; ++profession) {
        if (!m_context->IsProfessionAllowed(profession))
            continue;
        const uint32_t index = m_professions.Count();
        m_professions.Add(profession);
        m_cards.Add(CrCardMaterial(CR_PROFESSION_ART[profession], CR_PROFESSION_TEXTURE_FLAGS,
                                   CR_PROFESSION_MATERIAL_FLAGS, false));
        UiCardSelectAddCard add = { 1, m_cards[index], CR_PROFESSION_TEX_RECT };
        FrameSendMsg(carousel, UI_CARD_SELECT_MSG_ADD_CARD, &add, nullptr);
        UiCardSelectCardTitle title = { index, UI_CARD_SELECT_TITLE_VERTICAL, 0,
                                        TextEncode(ConstCharGetProfessionSecondTextId(profession)) };
        FrameSendMsg(carousel, UI_CARD_SELECT_MSG_SET_CARD_TITLE, &title, nullptr);
    }
    if (m_context->IsProfessionAllowed(1))
        FrameSendMsg(carousel, UI_CARD_SELECT_MSG_SET_SELECTION, FrameMsgFromValue(0), nullptr);
}

void CrProfessionPage::UpdateTexts () {
    const unsigned profession = m_context->GetProfession();
    if (!profession || profession >= CHAR_PROFESSIONS)
        return;
    const unsigned nameId = ConstCharGetProfessionTextId(profession);
    CtlTextSetCodedText(FrameGetChild(m_frameId, CR_PROFESSION_CHILD_NAME), TextEncode(nameId));
    CtlTextSetCodedText(FrameGetChild(m_frameId, CR_PROFESSION_CHILD_DESC),
                        TextEncodeParams(CR_PROFESSION_DESC[profession],
                                         { { TEXT_PARAM_CODED_FIRST, TextEncode(nameId) } }));
}

void CrProfessionPage::OnTextScale (void * msg) {
    const unsigned language = ((const FrameMsgTextScale *) msg)->fontSet;
    FrameShow(FrameGetChild(m_frameId, CR_PROFESSION_CHILD_NAME), CrProfessionShowsName(language));
}

bool CrProfessionPage::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
    *result = 0;
    switch (hdr.msgId) {
        case UI_MSG_CHAR_CREATE_CHAPTER:
            Rebuild();
            return true;
        case UI_MSG_CHAR_CREATE_PROFESSION:
        case UI_MSG_CHAR_CREATE_SEX:
            UpdateTexts();
            return true;
    }
    return false;
}

void CrProfessionPage::OnChildNotify (void * msg) {
    const auto & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != CR_PAGE_CHILD_CAROUSEL || note.notifyId != UI_CARD_SELECT_NOTIFY_SELECT)
        return;
    const auto & select = *(const UiCardSelectSelect *) note.value;
    UI_ASSERT_NAMED(select.index < m_professions.Count(), "index < m_professions.Count()");
    m_context->RequestProfession(m_professions[select.index]);
    if (select.activate)
        FrameNotify(m_frameId, CR_PAGE_NOTIFY_NEXT, 0, nullptr);
}

void CrProfessionPage::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    const FrameId desc = FrameGetChild(m_frameId, CR_PROFESSION_CHILD_DESC);
    const MathVec2 dims = FrameMeasure(desc, { size.x / 2, size.y });
    FrameSetRect(desc, { (size.x - dims.x) / 2, CR_PROFESSION_DESC_Y }, dims);
}

void CrProfessionPage::OnShow (void * msg) {
    if (FrameMsgValue(msg))
        FrameSendMsg(FrameGetChild(m_frameId, CR_PAGE_CHILD_CAROUSEL), UI_CARD_SELECT_MSG_RESTART_FADE,
                     nullptr, nullptr);
}

int CrProfessionProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CrProfessionPage>(hdr, msg, reply);
}
