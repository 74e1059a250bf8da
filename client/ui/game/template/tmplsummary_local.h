#pragma once
// The summary's two content views and what the host asks of them.

#include "engine/frame/frame.h"
#include "engine/text/text.h"

enum : unsigned {
    TEMPLATES_VIEW_MSG_SET_AGENT = FRAME_MSG_EX,      // value: the target agent
    TEMPLATES_VIEW_MSG_SET_DATA  = FRAME_MSG_EX + 1,  // const AccountTemplateDataSkill * or ...Equip *
};

// The tooltip look of a view: images in cells of 32, no skill tooltips.
constexpr uint32_t TEMPLATES_VIEW_STYLE_TOOLTIP = 0x1000;

int TemplatesSummarySkillProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int TemplatesSummaryEquipProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The coded text wrapped in the warning colour.
CodedText TemplatesSummaryWarningText (CodedText codedText);
// The skill a template's slot shows on the current map: maps of flag
// 0x40000 or type 4 show alternates, deck maps 411 as 3068; 0 for an id
// outside the table.
uint32_t TemplatesShownSkill (uint32_t skill);
// A profession's name; null for none or an id outside the table.
CodedText TemplatesProfessionText (uint32_t profession);
