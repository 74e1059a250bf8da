#pragma once
// The summary's two content views and what the host asks of them.

#include "client/ui/controls/uictlinstance.h"
#include "engine/frame/frame.h"
#include "engine/text/text.h"

enum : unsigned {
    TEMPLATES_VIEW_MSG_SET_AGENT = FRAME_MSG_EX,      // value: the target agent
    TEMPLATES_VIEW_MSG_SET_DATA  = FRAME_MSG_EX + 1,  // const AccountTemplateDataSkill * or ...Equip *
};

// The tooltip look of a view: images in cells of 32, no skill tooltips.
constexpr uint32_t TEMPLATES_VIEW_STYLE_TOOLTIP = 0x1000;

// A part of the summary whose one Place serves layout (occupied null) and
// measure (occupied gets the size it takes).
class TemplatesSummaryPart : public UiCtlInstance {
public:
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;

protected:
    virtual void Place (MathRect margins, MathVec2 * occupied) = 0;
};

// A content view: the target agent it checks against and the data it shows.
template <class Data>
class TemplatesSummaryView : public TemplatesSummaryPart {
public:
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        switch (hdr.msgId) {
            case TEMPLATES_VIEW_MSG_SET_AGENT:
                if ((uint32_t) FrameMsgValue(msg) != m_targetAgentId) {
                    m_targetAgentId = (uint32_t) FrameMsgValue(msg);
                    Recheck();
                }
                break;
            case TEMPLATES_VIEW_MSG_SET_DATA:
                SetData(*(const Data *) msg);
                break;
            default:
                return OnViewMsg(hdr, msg, reply, result);
        }
        *result = 1;
        return true;
    }

protected:
    virtual void Recheck () = 0;
    virtual void SetData (const Data & data) = 0;
    virtual bool OnViewMsg (const FrameMsgHdr &, void *, void *, int *) { return false; }

    uint32_t m_targetAgentId = 0;
};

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
