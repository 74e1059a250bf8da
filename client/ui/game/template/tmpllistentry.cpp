// The entries of the template list: "..", a folder, or a template, each an
// icon and a name. A template entry is greyed while it cannot be applied to
// the list's target agent and carries the template's summary as tooltip.

#include "client/ui/game/template/tmpllist_local.h"

#include "base/rtl/handle.h"
#include "base/rtl/str.h"
#include "client/account/acctcli.h"
#include "client/char/chcliprof.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uiart.h"
#include "client/ui/game/template/tmplhelpers.h"
#include "client/ui/game/template/tmplsummary.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

namespace {

constexpr uint32_t TMPL_ENTRY_ART         = 283991;
constexpr int      TMPL_ENTRY_ART_FORMAT  = 17;
constexpr unsigned TMPL_ENTRY_ART_TEX_OP  = 7;
constexpr uint32_t TMPL_ENTRY_ART_FLAGS   = 384;
constexpr unsigned TMPL_ENTRY_IMAGES      = 3;
constexpr unsigned TMPL_IMAGE_FOLDER      = 0;
constexpr unsigned TMPL_IMAGE_UP          = 1;
constexpr unsigned TMPL_IMAGE_TEMPLATE    = 2;
constexpr unsigned TMPL_ENTRY_ICON_LAYER  = 5;
constexpr unsigned TMPL_ENTRY_NAME_LAYER  = 6;
constexpr float    TMPL_ENTRY_ICON_SIZE   = 16;
constexpr float    TMPL_ENTRY_NAME_INDENT = 20;
constexpr float    TMPL_ENTRY_MIN_HEIGHT  = 20;
constexpr float    TMPL_ENTRY_TIP_WIDTH   = 250;
constexpr uint32_t TMPL_ENTRY_TIP_ANCHOR  = 3;
constexpr Argb     TMPL_COLOR_SELECTED    = 0xFFFFEAB8;
constexpr Argb     TMPL_COLOR_NORMAL      = 0xFFF0F0F0;
constexpr Argb     TMPL_COLOR_GREY_SEL    = 0xFFB4B4B4;
constexpr Argb     TMPL_COLOR_GREY        = 0xFFA0A0A0;
constexpr uint32_t TMPL_ENTRY_TEXT_FLAGS  = FRAME_TEXT_SINGLE_LINE;

HFrameImageList TemplatesEntryImages () {
    return FrameImageListCreateFromArt(TMPL_ENTRY_ART_FORMAT, TMPL_ENTRY_ART_TEX_OP, TMPL_ENTRY_ART_FLAGS, { 16, 16 },
                                       { 64, 16 }, UiArtName(TMPL_ENTRY_ART), TMPL_ENTRY_IMAGES);
}

// What both entry kinds share: the look, the selection and the click.
class TemplatesListEntry : public UiCtlInstance {
public:
    virtual const wchar_t * Name () const = 0;
    virtual bool            IsDirectory () const = 0;
    virtual void            GetSortText (TArray<wchar_t> * text) const = 0;
    virtual unsigned        Image () const = 0;
    virtual bool            Greyed () const { return false; }
    virtual HFrameImageList Images () const = 0;

    void OnNcDraw (void * msg) override {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        const MathRect &      rect  = paint.clientRect;
        if (paint.layerMask & (1u << TMPL_ENTRY_ICON_LAYER)) {
            UiArtDrawHighlight(m_frameId, paint.frameRect, TMPL_ENTRY_ICON_LAYER, m_selected, m_hovered, nullptr);
            const float top = rect.y0 + 2;
            FrameDrawImage(m_frameId, { rect.x0, top, rect.x0 + TMPL_ENTRY_ICON_SIZE, top + TMPL_ENTRY_ICON_SIZE },
                           Images(), Image(), TMPL_ENTRY_ICON_LAYER, nullptr);
        }
        if (paint.layerMask & (1u << TMPL_ENTRY_NAME_LAYER)) {
            const Argb color = Greyed() ? (m_selected ? TMPL_COLOR_GREY_SEL : TMPL_COLOR_GREY)
                                        : (m_selected ? TMPL_COLOR_SELECTED : TMPL_COLOR_NORMAL);
            FrameDrawText(m_frameId, Name(), -1, { rect.x0 + TMPL_ENTRY_NAME_INDENT, rect.y0, rect.x1, rect.y1 },
                          TMPL_ENTRY_TEXT_FLAGS, FRAME_TEXT_STYLE_DEFAULT, 0, color, nullptr, nullptr,
                          TMPL_ENTRY_NAME_LAYER);
        }
    }
    void OnQueryInsets (void * reply) override {
        UI_ASSERT_NAMED(reply, "clientBorder");
        *(MathRect *) reply = { 1, 0, 1, 2 };
    }
    void OnMouseDown (void * msg) override {
        const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
        const FrameId         self  = m_frameId;
        FrameNotify(self, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, nullptr);
        if (FrameIsValid(self) && mouse.doubleClick)
            FrameNotify(self, TEMPLATES_ENTRY_NOTIFY_ACTIVATE, 1, nullptr);
    }
    void OnMouseHover (void * msg) override {
        m_hovered = FrameMsgValue(msg) != 0;
        FrameInvalidate(m_frameId);
    }
    void OnMeasure (void * msg) override {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        MathVec2 size = FrameMeasureText(m_frameId, Name(), -1, { 0, 0, 1e6f, 1e6f }, TMPL_ENTRY_TEXT_FLAGS,
                                         FRAME_TEXT_STYLE_DEFAULT, 0, nullptr);
        size.x += TMPL_ENTRY_NAME_INDENT;
        if (size.y < TMPL_ENTRY_MIN_HEIGHT)
            size.y = TMPL_ENTRY_MIN_HEIGHT;
        *measure.answer = size;
    }
    // The list's and the frame list's own messages.
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        switch (hdr.msgId) {
            case CTL_FRAMELIST_ITEM_MSG_DESELECTED:
                UI_ASSERT_NAMED(m_selected, "m_selected");
                m_selected = false;
                break;
            case CTL_FRAMELIST_ITEM_MSG_SELECTED:
                UI_ASSERT_NAMED(!m_selected, "!m_selected");
                m_selected = true;
                break;
            case TEMPLATES_ENTRY_MSG_IS_DIRECTORY:
                *(uint32_t *) reply = IsDirectory();
                *result             = 1;
                return true;
            case TEMPLATES_ENTRY_MSG_SORT_TEXT:
                GetSortText((TArray<wchar_t> *) reply);
                *result = 1;
                return true;
            default:
                return OnEntryMsg(hdr, msg, reply, result);
        }
        FrameInvalidate(m_frameId);
        *result = 1;
        return true;
    }
    virtual bool OnEntryMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) = 0;

protected:
    bool m_selected = false;
    bool m_hovered  = false;
};

// ---- Folders and ".." --------------------------------------------------------

HFrameImageList s_dirImages;

class TemplatesListDirEntry final : public TemplatesListEntry {
public:
    void OnCreate (void * msg) override { m_dirId = (uint32_t) (uintptr_t) *(void **) msg; }

    const wchar_t * Name () const override {
        if (!m_dirId)
            return L"..";
        const wchar_t * path      = AccountCliTemplateDirGetName(m_dirId);
        const wchar_t * backslash = StrRChr(path, L'\\');
        return backslash ? backslash + 1 : path;
    }
    bool IsDirectory () const override { return true; }
    void GetSortText (TArray<wchar_t> * text) const override {
        const wchar_t * directoryName = m_dirId ? AccountCliTemplateDirGetName(m_dirId) : L"..";
        UI_ASSERT_NAMED(directoryName, "directoryName");
        text->SetCount(StrLen(directoryName) + 1);
        StrCopy(text->Ptr(), directoryName, text->Count());
    }
    unsigned        Image () const override { return m_dirId ? TMPL_IMAGE_FOLDER : TMPL_IMAGE_UP; }
    HFrameImageList Images () const override { return s_dirImages; }

    bool OnEntryMsg (const FrameMsgHdr & hdr, void *, void * reply, int * result) override {
        if (hdr.msgId != TEMPLATES_ENTRY_MSG_GET_VALUE)
            return false;
        *(uint32_t *) reply = m_dirId;
        *result             = 1;
        return true;
    }

private:
    uint32_t m_dirId = 0;
};

// ---- Templates -------------------------------------------------------------------

HFrameImageList s_templateImages;

class TemplatesListTemplateEntry final : public TemplatesListEntry {
public:
    void OnCreate (void * msg) override {
        m_templateId = (uint32_t) (uintptr_t) *(void **) msg;
        UI_ASSERT_NAMED(m_templateId, "m_templateId");
        FrameRegisterMsg(m_frameId, UI_MSG_TEMPLATE_OVERWRITTEN);
        FrameRegisterMsg(m_frameId, UI_MSG_PROFESSION_SECONDARY_BITS);
        CheckError();
        SetTooltip();
    }
    const wchar_t * Name () const override {
        const wchar_t * templateName = AccountCliTemplateGetName(m_templateId);
        UI_ASSERT_NAMED(templateName, "templateName");
        return templateName;
    }
    bool IsDirectory () const override { return false; }
    void GetSortText (TArray<wchar_t> * text) const override {
        const wchar_t * name = Name();
        text->SetCount(StrLen(name) + 1);
        StrCopy(text->Ptr(), name, text->Count());
    }
    unsigned        Image () const override { return TMPL_IMAGE_TEMPLATE; }
    bool            Greyed () const override { return m_errorDetected; }
    HFrameImageList Images () const override { return s_templateImages; }

    void OnResize (void * msg) override {
        const FrameMsgRectChanged & changed = *(const FrameMsgRectChanged *) msg;
        const bool                  wide    = changed.clientSize.x >= TMPL_ENTRY_TIP_WIDTH;
        FrameSetTooltipPlacement(m_frameId, wide ? 3 : 5, TMPL_ENTRY_TIP_ANCHOR,
                                 wide ? MathVec2{ TMPL_ENTRY_TIP_WIDTH, 0 } : MathVec2{ 0, 0 });
    }

    bool OnEntryMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) override {
        switch (hdr.msgId) {
            case TEMPLATES_ENTRY_MSG_GET_VALUE:
                UI_ASSERT_NAMED(reply, "errorDetected");
                *(uint32_t *) reply = m_errorDetected;
                break;
            case TEMPLATES_ENTRY_MSG_SET_AGENT: {
                const uint32_t agent = (uint32_t) FrameMsgValue(msg);
                if (agent == m_targetAgentId)
                    break;
                m_targetAgentId = agent;
                CheckError();
                SetTooltip();
            } break;
            case UI_MSG_TEMPLATE_OVERWRITTEN:
                if ((uint32_t) FrameMsgValue(msg) == m_templateId)
                    CheckError();
                break;
            case UI_MSG_PROFESSION_SECONDARY_BITS:
                if (m_targetAgentId && ((const UiMsgProfessionSecondaryBits *) msg)->agent == m_targetAgentId)
                    CheckError();
                break;
            default:
                return false;
        }
        *result = 1;
        return true;
    }

private:
    bool CanApply () const {
        switch (AccountCliTemplateGetType(m_templateId)) {
            case ACCOUNT_TEMPLATE_TYPE_EQUIP: {
                AccountTemplateDataEquip data;
                return AccountCliTemplateGetEquip(m_templateId, &data, nullptr) &&
                       TemplatesEquipmentCanApply(m_targetAgentId, data, nullptr, nullptr);
            }
            case ACCOUNT_TEMPLATE_TYPE_SKILL: {
                AccountTemplateDataSkill data;
                return AccountCliTemplateGetSkill(m_templateId, &data, nullptr) &&
                       TemplatesSkillsCanApply(m_targetAgentId, data, nullptr);
            }
            default:
                ErrorAssert("No valid case for switch variable 'templateType'", __FILE__, __LINE__);
        }
    }
    void CheckError () {
        const bool errorDetected = m_targetAgentId && !CanApply();
        if (errorDetected == m_errorDetected)
            return;
        m_errorDetected = errorDetected;
        FrameInvalidate(m_frameId);
        FrameNotify(m_frameId, TEMPLATES_ENTRY_NOTIFY_ERROR_CHANGED, 0, nullptr);
    }
    void SetTooltip () {
        const TemplatesTipCreate tip = { m_templateId, m_targetAgentId };
        FrameSetTooltip(m_frameId, 0, TemplatesTipProc, &tip, sizeof(tip));
    }

    uint32_t m_templateId    = 0;
    uint32_t m_targetAgentId = 0;
    bool     m_errorDetected = false;
};

// The class's image list lives from its first frame to the class's end.
template <class Entry>
int TemplatesEntryProc (HFrameImageList * images, const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            *images = TemplatesEntryImages();
            return 0;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(*images);
            *images = nullptr;
            return 0;
        default:
            return UiCtlInstanceProc<Entry>(hdr, msg, reply);
    }
}

} // namespace

int TemplatesListDirEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return TemplatesEntryProc<TemplatesListDirEntry>(&s_dirImages, hdr, msg, reply);
}

int TemplatesListTemplateEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return TemplatesEntryProc<TemplatesListTemplateEntry>(&s_templateImages, hdr, msg, reply);
}
