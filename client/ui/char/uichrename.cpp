// The required rename: the server refuses the character's name, so the
// player picks a new one before playing; free of charge.

#include "client/ui/char/uichar_local.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/uinamecreator.h"
#include "engine/frame/frinput.h"

namespace {

constexpr uint32_t UICHREN_STYLE_CANCEL  = 0x222300;
constexpr uint32_t UICHREN_STYLE_RENAME  = 0x224300;
constexpr uint32_t UICHREN_STYLE_CHILD   = 0x300;
constexpr unsigned UICHREN_TEXT_CANCEL   = 444;
constexpr unsigned UICHREN_TEXT_RENAME   = 445;
constexpr unsigned UICHREN_TEXT_OLD_NAME = 446;

class CUiCharRename final : public CUiCharRenameBase {
private:
    void CreateChildren () override {
        CreateButton(UI_CHAR_RENAME_CHILD_CANCEL, UICHREN_STYLE_CANCEL, UICHREN_TEXT_CANCEL);
        CreateButton(UI_CHAR_RENAME_CHILD_RENAME, UICHREN_STYLE_RENAME, UICHREN_TEXT_RENAME);
        const NameCreatorCreate creator = { NAME_CREATOR_CHARACTER };
        FrameSetFocus(FrameCreate(m_frameId, UICHREN_STYLE_CHILD, UI_CHAR_RENAME_CHILD_CREATOR, UiNameCreatorProc,
                                  (void *) &creator, nullptr));
        CreateText(UI_CHAR_RENAME_CHILD_OLD_NAME, UICHREN_STYLE_CHILD,
                   TextEncodeParams(UICHREN_TEXT_OLD_NAME, { { TEXT_PARAM_LITERAL_FIRST, m_oldCharacterName } }));
    }

    void BuildLayout (float gap) override {
        m_layout.BeginColumn(Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, true);
        m_layout.AddChild(UI_CHAR_RENAME_CHILD_OLD_NAME, Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
        m_layout.AddMargin(gap, Ui::CLayout::H_CENTER, Ui::CLayout::V_TOP);
        m_layout.AddChild(UI_CHAR_RENAME_CHILD_CREATOR, Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
        m_layout.AddMargin(gap, Ui::CLayout::H_CENTER, Ui::CLayout::V_TOP);
        UiCharLayoutButtons(&m_layout);
        m_layout.End();
    }

    FrameId GetNameCreator () const override { return FrameGetChild(m_frameId, UI_CHAR_RENAME_CHILD_CREATOR); }
    void SendRequest () override { GcApiRenameCharacterAlt(m_oldCharacterName, m_newCharacterName); }
    unsigned GetResultCode () const override { return NET_EVENT_RENAMED_ALT; }

public:
    ~CUiCharRename () = default;
};

} // namespace

int UiCharRenameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CUiCharRename>(hdr, msg, reply);
}
