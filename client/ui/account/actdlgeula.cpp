// The licence agreement of a territory in the text language. The text is
// laid out once per size into line records, one line control each, so the
// scroll view only moves frames. Accept or decline disables both buttons:
// the login frame hears at most one answer.

#include "client/ui/account/actdlgeula_local.h"
#include "client/ui/account/actsteps.h"
#include "client/const/consteula.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "base/rtl/array.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"

namespace {

constexpr unsigned ACTEULA_TEXT_TITLE     = 82;
constexpr unsigned ACTEULA_TEXT_ACCEPT    = 83;
constexpr unsigned ACTEULA_TEXT_DECLINE   = 84;
constexpr int      ACTEULA_TITLE_STYLE    = 8;
constexpr uint32_t ACTEULA_VIEW_STYLES    = 0x20000;
constexpr uint32_t ACTEULA_ACCEPT_STYLES  = 0x24000;
constexpr uint32_t ACTEULA_DECLINE_STYLES = 0x22000;
constexpr float    ACTEULA_TEXT_MARGIN    = 20;
constexpr float    ACTEULA_TEXT_HEIGHT    = 100000;
constexpr unsigned ACTEULA_LINE_GROWTH    = 9;
constexpr uint32_t ACTEULA_LINE_FLAGS     = 16;
constexpr unsigned ACTEULA_LINE_LAYER     = 6;
constexpr float    ACTEULA_LINE_GAP       = 2;
constexpr wchar_t  ACTEULA_BYTE_ORDER_MARK = 0xfeff;

class CEulaLine final : public UiCtlInstance {
public:
    bool OnControlMsg (const FrameMsgHdr & hdr, void *, void * reply, int * result) {
        if (hdr.msgId != EULA_LINE_MSG_GET)
            return false;
        *(EulaLine *) reply = m_lineData;
        *result             = 1;
        return true;
    }

    void OnCreate (void * msg) override {
        const EulaLine * line = *(const EulaLine **) msg;
        UI_ASSERT_NAMED(line, "data.createParam");
        m_lineData = *line;
        UI_ASSERT_NAMED(m_lineData.text, "m_lineData.text");
        FrameRegisterMsg(m_frameId, FRAME_MSG_TEXT_SCALE);
    }

    void OnNcDraw (void * msg) override {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        if (paint.layerMask & (1u << ACTEULA_LINE_LAYER))
            FrameDrawText(m_frameId, m_lineData.text, (int) m_lineData.chars, paint.clientRect, ACTEULA_LINE_FLAGS,
                          FRAME_TEXT_STYLE_DEFAULT, 0, 0, nullptr, nullptr, ACTEULA_LINE_LAYER);
    }

    void OnTextScale (void *) override { FrameInvalidate(m_frameId); }

    void OnMeasure (void * msg) override {
        const MathRect & rect = m_lineData.rect;
        UI_ASSERT_NAMED(rect.x1 >= rect.x0 && rect.y1 >= rect.y0, "MathRectIsValid(rect)");
        *((const FrameMsgMeasure *) msg)->answer = { rect.x1 - rect.x0, rect.y1 - rect.y0 + ACTEULA_LINE_GAP };
    }

private:
    EulaLine m_lineData = {};
};

class CActDlgEula final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        m_territory = (unsigned) FrameMsgValue(*(void **) msg);
        UI_ASSERT_NAMED(m_territory < CONST_EULA_TERRITORIES, "m_territory < TERRITORIES");
        const FrameId title = FrameCreate(m_frameId, 0, EULA_CHILD_TITLE, UiCtlTextProc,
                                          (void *) TextEncode(ACTEULA_TEXT_TITLE), L"TxtTitle");
        FrameSetTextStyle(title, ACTEULA_TITLE_STYLE);
        const FrameId view = FrameCreate(m_frameId, ACTEULA_VIEW_STYLES, EULA_CHILD_TEXT, UiCtlViewProc, nullptr,
                                         L"TxtEula");
        CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
        CreateButton(EULA_CHILD_ACCEPT, ACTEULA_ACCEPT_STYLES, ACTEULA_TEXT_ACCEPT, L"BtnAccept");
        CreateButton(EULA_CHILD_DECLINE, ACTEULA_DECLINE_STYLES, ACTEULA_TEXT_DECLINE, L"BtnDecline");
        FrameSetForm(m_frameId, L"ActDlgEula");
        FrameRegisterMsg(m_frameId, FRAME_MSG_TEXT_SCALE);
        Load();
    }

    void OnDestroy () override { Release(); }

    // The lines point into the text: they go before it.
    void OnTextScale (void *) override {
        CtlFrameListRemoveAll(CtlViewGetPage(Child(EULA_CHILD_TEXT)));
        Release();
        Load();
        if (m_text)
            Fill(m_width);
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId != CTL_NOTIFY_CLICKED ||
            (note.childCode != EULA_CHILD_ACCEPT && note.childCode != EULA_CHILD_DECLINE))
            return;
        m_answered = true;
        FrameEnable(Child(EULA_CHILD_ACCEPT), false);
        FrameEnable(Child(EULA_CHILD_DECLINE), false);
        if (note.childCode == EULA_CHILD_ACCEPT)
            FrameNotify(m_frameId, ACT_EULA_NOTIFY_ACCEPTED, m_version, nullptr);
        else
            FrameNotify(m_frameId, ACT_EULA_NOTIFY_DECLINED, 0, nullptr);
    }

    void OnResize (void * msg) override {
        m_width = ((const FrameMsgRectChanged *) msg)->clientSize.x;
        if (m_text)
            Fill(m_width);
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    void CreateButton (FrameChildCode code, uint32_t styles, unsigned textId, const wchar_t name[]) {
        CtlBtnSetText(FrameCreate(m_frameId, styles, code, UiCtlBtnProc, nullptr, name), TextEncode(textId));
    }

    void Load () {
        UI_ASSERT_NAMED(!m_file, "!m_file");
        UI_ASSERT_NAMED(!m_text, "!m_text");
        const ConstEula * eula     = ConstEulaGet(m_territory);
        unsigned          language = TextGetLanguage();
        if (language >= CONST_EULA_LANGUAGES)
            language = 0;
        unsigned error = 0;
        m_file         = eula ? FileOpen(eula->paths[language], FILE_OPEN_READ, &error) : HFile{};
        unsigned bytes = 0;
        m_text         = m_file ? FileGetText(m_file, &bytes) : nullptr;
        if (!m_text) {
            LogPrintf(LOG_ERROR, "Licence agreement of territory %u, language %u: not readable (error %u)",
                      m_territory, language, error);
            FrameEnable(Child(EULA_CHILD_ACCEPT), false);
            return;
        }
        m_version = eula->version;
        // A language whose text is missing disabled it; one that has it may
        // be accepted again.
        FrameEnable(Child(EULA_CHILD_ACCEPT), !m_answered);
    }

    void Release () {
        if (m_text)
            FileReleaseData(m_file, m_text);
        m_text    = nullptr;
        m_version = 0;
        if (m_file)
            HandleClose(m_file);
        m_file = {};
    }

    // One line control per line of the text laid out in the view's width.
    void Fill (float width) {
        const FrameId list = CtlViewGetPage(Child(EULA_CHILD_TEXT));
        UI_ASSERT_NAMED(list, "list");
        CtlFrameListRemoveAll(list);
        const wchar_t * text = m_text[0] == ACTEULA_BYTE_ORDER_MARK ? m_text + 1 : m_text;
        TArray<FrameTextLine> lines{ ACTEULA_LINE_GROWTH };
        FrameTextParams       params = {};
        params.fields                = FRAME_TEXT_PARAM_LINES;
        params.lineData              = &lines;
        FrameBuildText(m_frameId, text, -1, { 0, 0, width - ACTEULA_TEXT_MARGIN, ACTEULA_TEXT_HEIGHT }, 0,
                       FRAME_TEXT_STYLE_DEFAULT, 0, 0, &params, nullptr);
        for (unsigned index = 0; index < lines.Count(); ++index) {
            const FrameTextLine & line   = lines[index];
            const EulaLine     record = { text + line.start, line.shown, line.box };
            CtlFrameListAddItem(list, 0, index, EulaLineProc, (void *) &record);
        }
    }

    HFile           m_file      = {};
    unsigned        m_territory = 0;
    const wchar_t * m_text      = nullptr;
    uint32_t        m_version   = 0;
    bool            m_answered  = false;
    float           m_width     = 0;
};

} // namespace

int EulaLineProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CEulaLine>(hdr, msg, reply);
}

int ActDlgEulaProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CActDlgEula>(hdr, msg, reply);
}
