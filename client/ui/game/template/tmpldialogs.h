#pragma once
// The template dialogs of the game view's floating rows: load a stored
// template onto an agent, save a build as a template, manage (delete,
// rename) the stored templates, and show a build as a template code. Every
// result is a chat line.

#include "client/account/accttemplate.h"
#include "client/ui/game/gmviewmsg.h"
#include "engine/frame/frame.h"

// Create param: const TemplateCodeOpenMsg *.
int TempltCodeProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: const TemplateDialogOpenMsg *.
int TempltLoadProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: const TemplateManageOpenMsg *.
int TempltManageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: const TemplateSaveOpenMsg *, followed by the data when it
// names no agent (TemplateSaveOpenData).
int TempltSaveProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// A manage dialog's page (create param: the template type as a value) and
// its rename dialog (create param: the template id as a value).
int TemplatesManagePageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int TemplatesRenameProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// An open message of the save dialog that carries the build itself.
struct TemplateSaveOpenData {
    TemplateSaveOpenMsg      open;  // agent 0
    AccountTemplateDataEquip equip;
    AccountTemplateDataSkill skill;
};
