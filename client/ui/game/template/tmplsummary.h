#pragma once
// The template summary: what a template holds (the skill view: professions,
// attribute ranks and the eight skills; the equipment view: each piece's PvP
// item and upgrades and the profession they need), under a title line, with
// an error line when a stored template cannot be read and, by style, a
// button that turns the shown template into a code. The tooltip of a
// template wraps one.

#include "engine/frame/frame.h"

#include <cstdint>

enum : unsigned {
    TEMPLATES_SUMMARY_MSG_SET_TITLE    = 70,  // CodedText or null: a title in place of the name
    TEMPLATES_SUMMARY_MSG_SET_NAME     = 71,  // const wchar_t *
    TEMPLATES_SUMMARY_MSG_SET_AGENT    = 72,  // value: the target agent, 0 none
    TEMPLATES_SUMMARY_MSG_SHOW_EQUIP   = 73,  // const AccountTemplateDataEquip *
    TEMPLATES_SUMMARY_MSG_SHOW_STORED  = 74,  // value: a template id, 0 none
    TEMPLATES_SUMMARY_MSG_SHOW_SKILLS  = 75,  // const AccountTemplateDataSkill *
};

enum : uint32_t {
    TEMPLATES_SUMMARY_STYLE_CODE_BUTTON = 0x1000,
    TEMPLATES_SUMMARY_STYLE_TOOLTIP     = 0x2000,  // the summary and its children ignore the mouse
};

enum : FrameChildCode {
    TEMPLATES_SUMMARY_CHILD_CODE_BUTTON = 0,
    TEMPLATES_SUMMARY_CHILD_SKILLS      = 1,  // type + 1
    TEMPLATES_SUMMARY_CHILD_EQUIP       = 2,
    TEMPLATES_SUMMARY_CHILD_ERROR       = 4,
    TEMPLATES_SUMMARY_CHILD_TITLE       = 5,
};

int TemplatesSummaryProc (const FrameMsgHdr & hdr, void * msg, void * reply);

struct TemplatesTipCreate {
    uint32_t templateId;
    uint32_t targetAgentId;
};
int TemplatesTipProc (const FrameMsgHdr & hdr, void * msg, void * reply);
