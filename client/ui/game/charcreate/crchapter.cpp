// The campaign page: one card per campaign that offers characters; a card
// the account lacks is dimmed, cannot be selected, and opens the campaign's
// advertisement when clicked.

#include "client/ui/game/charcreate/crpages_local.h"
#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/mission/mscliserver.h"
#include "client/ui/controls/uicardselect.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "engine/frame/frtext.h"
#include "engine/gr/grtex.h"

namespace {

constexpr UiCardSelectParams CR_CHAPTER_CAROUSEL = { 0.5f, 0.5f, 0, 0.5f, 1.0f, 5 };
constexpr uint32_t           CR_CHAPTER_ART[CR_CHAPTERS] = { 164429, 164431, 205456 };
constexpr uint32_t           CR_CHAPTER_TEXTURE_FLAGS    = 64;
constexpr uint32_t           CR_CHAPTER_MATERIAL_FLAGS   = 0x100;
constexpr int                CR_CAROUSEL_TEXT_STYLE      = 9;

} // namespace

void CrPlaySound (uint32_t fileId) {
    UiPlaySound(UiArtName(fileId), nullptr);
}

void CrDestroyChild (FrameId parent, FrameChildCode code) {
    if (const FrameId child = FrameGetChild(parent, code))
        FrameDestroy(child);
}

bool CrChapterAvailable (uint32_t mask, unsigned chapter) {
    return (mask >> chapter) & 1;
}

unsigned CrChapterSelection (uint32_t mask) {
    for (unsigned chapter = CR_CHAPTERS; chapter >= 1; --chapter)
        if (CrChapterAvailable(mask, chapter))
            return chapter - 1;
    return 0;
}

HGrMaterial CrCardMaterial (uint32_t fileId, uint32_t textureFlags, uint32_t materialFlags, bool dim) {
    HGrTexture texture = GrTextureLoad(UiArtName(fileId), textureFlags);
    if (dim)
        GrTextureAdjustColor(texture, 0, 1, 0, 0.3f, 0.8f);
    const unsigned texOp = 0;
    const uint32_t layer = 0x180;
    HGrMaterial    out   = GrMaterialCreate(1, &texture, &texOp, &layer, nullptr, nullptr, materialFlags, 0);
    HandleClose(texture);
    return out;
}

CrChapterPage::~CrChapterPage () {
    for (HGrMaterial & card : m_cards)
        HandleCloseSafe(card);
}

void CrChapterPage::OnCreate (void * msg) {
    m_context = *(CharCreateContext **) msg;
    UI_ASSERT_NAMED(m_context, "msg.createParam");
    FrameRegisterMsg(m_frameId, UI_MSG_MISSION_CLIENT_INFO);
    Rebuild();
}

void CrChapterPage::Rebuild () {
    CrDestroyChild(m_frameId, CR_PAGE_CHILD_CAROUSEL);
    UiCardSelectParams params   = CR_CHAPTER_CAROUSEL;
    const FrameId      carousel = FrameCreate(m_frameId, FRAME_STYLE_FILL_PARENT, CR_PAGE_CHILD_CAROUSEL,
                                              UiCardSelectProc, &params, nullptr);
    FrameSetTextStyle(carousel, CR_CAROUSEL_TEXT_STYLE);
    const uint32_t mask = m_context->TestOption(CHAR_CREATE_OPTION_PVP) ? MissionCliGetChapterMaskAlt()
                                                                         : MissionCliGetChapterMask();
    for (unsigned i = 0; i < CR_CHAPTERS; ++i) {
        const bool available = CrChapterAvailable(mask, i + 1);
        HandleCloseSafe(m_cards[i]);
        m_cards[i]              = CrCardMaterial(CR_CHAPTER_ART[i], CR_CHAPTER_TEXTURE_FLAGS,
                                                 CR_CHAPTER_MATERIAL_FLAGS, !available);
        UiCardSelectAddCard add = { available, m_cards[i], { 0, 0, 1, 1 } };
        FrameSendMsg(carousel, UI_CARD_SELECT_MSG_ADD_CARD, &add, nullptr);
        UiCardSelectCardTitle title = { i, 0, 0, TextEncode(ConstChapterGetNameTextId(i + 1)) };
        FrameSendMsg(carousel, UI_CARD_SELECT_MSG_SET_CARD_TITLE, &title, nullptr);
    }
    const unsigned selection = CrChapterSelection(mask);
    FrameSendMsg(carousel, UI_CARD_SELECT_MSG_SET_SELECTION, FrameMsgFromValue(selection), nullptr);
    m_context->SetChapter(selection + 1);
}

void CrChapterPage::OnChildNotify (void * msg) {
    const auto & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != CR_PAGE_CHILD_CAROUSEL)
        return;
    if (note.notifyId == UI_CARD_SELECT_NOTIFY_SELECT) {
        const auto &   select  = *(const UiCardSelectSelect *) note.value;
        const unsigned chapter = select.index + 1;
        UI_ASSERT_NAMED(chapter, "chapter");
        m_context->SetChapter(chapter);
        if (select.activate)
            FrameNotify(m_frameId, CR_PAGE_NOTIFY_NEXT, 0, nullptr);
    } else if (note.notifyId == UI_CARD_SELECT_NOTIFY_DISABLED_CLICK) {
        CrDestroyChild(m_frameId, CR_CHAPTER_CHILD_AD);
        FrameCreate(m_frameId, 0, CR_CHAPTER_CHILD_AD, CrAdProc, FrameMsgFromValue(note.value), L"Advertisement");
        FrameSetForm(m_frameId, L"CharCreate-Chapter");
    }
}

bool CrChapterPage::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
    *result = 0;
    if (hdr.msgId != UI_MSG_MISSION_CLIENT_INFO)
        return false;
    Rebuild();
    return true;
}

void CrChapterPage::OnShow (void * msg) {
    if (FrameMsgValue(msg))
        FrameSendMsg(FrameGetChild(m_frameId, CR_PAGE_CHILD_CAROUSEL), UI_CARD_SELECT_MSG_RESTART_FADE,
                     nullptr, nullptr);
}

int CrChapterProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CrChapterPage>(hdr, msg, reply);
}
