// A tournament's detail: title, prize, schedule, type, extra number and
// tickets. The type and period come from the server: a value the window
// knows no text for is logged and its line stays hidden.

#include "client/ui/game/tourn/atn_local.h"

#include "base/rtl/log.h"
#include "base/rtl/time.h"
#include "client/const/constaccount.h"
#include "client/const/consttime.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frtext.h"

namespace {

enum : FrameChildCode {
    DETAIL_PRIZE    = 0,
    DETAIL_EXTRA    = 1,
    DETAIL_TICKETS  = 2,
    DETAIL_TITLE    = 3,
    DETAIL_TYPE     = 4,
    DETAIL_SCHEDULE = 5,
};

constexpr unsigned ATN_TEXT_EXTRA     = 63452;
constexpr unsigned ATN_TEXT_TICKETS   = 69946;
constexpr unsigned ATN_TEXT_TYPE[2]   = { 59856, 61748 };
constexpr unsigned ATN_TEXT_SCHEDULE  = 62465;
constexpr unsigned ATN_PERIOD_LAST    = 5;
constexpr FrameChildCode ATN_DETAIL_ORDER[] = { DETAIL_TITLE, DETAIL_PRIZE, DETAIL_SCHEDULE,
                                                DETAIL_TYPE,  DETAIL_EXTRA, DETAIL_TICKETS };

int AtnDetailLineProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlTextMlProc;
            return 0;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 0, 2, 0, 2 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int AtnDetailTitleProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlTextProc;
            return 0;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 0, 2, 0, 2 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

CodedText AtnClock (uint32_t seconds) {
    return ConstTimeFormatClock(TimeFromSeconds(seconds), CONST_TIME_AM_PM);
}

CodedText AtnDate (uint32_t seconds) {
    return ConstTimeFormatDateShort(TimeFromSeconds(seconds), true);
}

// Null for a period without a schedule text.
CodedText AtnScheduleText (const AtnTournament & tourn) {
    switch (tourn.period) {
        case 0:
            return TextEncodeParams(59861, { { TEXT_PARAM_CODED_FIRST, AtnClock(tourn.startTime) },
                                             { TEXT_PARAM_CODED_FIRST + 1, AtnDate(tourn.startTime) },
                                             { TEXT_PARAM_CODED_FIRST + 2, AtnClock(tourn.endTime) } });
        case 1:
            return TextEncodeParams(59862, { { TEXT_PARAM_CODED_FIRST, AtnClock(tourn.thirdTime) },
                                             { TEXT_PARAM_CODED_FIRST + 1, AtnDate(tourn.thirdTime) } });
        case 2:
        case 3:
        case 4:
            return TextEncodeParams(tourn.period == 4 ? 73511 : 73510,
                                    { { TEXT_PARAM_CODED_FIRST, ConstTournamentGetProgressText(
                                                                    tourn.progressKind, tourn.progressTotal, tourn.progressDone) } });
        case ATN_PERIOD_LAST:
            return TextEncode(59879);
    }
    return nullptr;
}

class AtnTournamentDetail : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        for (FrameChildCode code : { DETAIL_PRIZE, DETAIL_EXTRA, DETAIL_TICKETS })
            FrameCreate(m_frameId, 0x300, code, AtnDetailLineProc, nullptr, nullptr);
        FrameSetTextStyle(FrameCreate(m_frameId, 0x300, DETAIL_TITLE, AtnDetailTitleProc, nullptr, nullptr), 8);
        for (FrameChildCode code : { DETAIL_TYPE, DETAIL_SCHEDULE })
            FrameCreate(m_frameId, 0x300, code, AtnDetailLineProc, nullptr, nullptr);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId == ATN_DETAIL_MSG_SET)
            m_tournId = (uint32_t) FrameMsgValue(msg);
        else if (hdr.msgId == ATN_DETAIL_MSG_REFRESH)
            Refresh();
        else
            return false;
        *result = 1;
        return true;
    }
    void OnResize (void * msg) override {
        const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       margins = { 0, 0, size.x, size.y };
        Layout(&margins, nullptr);
    }
    void OnMeasure (void * msg) override {
        const auto & measure  = *(const FrameMsgMeasure *) msg;
        MathRect     margins  = { 0, 0, measure.availableWidth, 100000 };
        MathVec2     occupied = { 0, 0 };
        Layout(&margins, &occupied);
        *measure.answer = { measure.availableWidth, occupied.y };
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Line (FrameChildCode code, CodedText text) {
        FrameShow(Child(code), text != nullptr);
        if (text)
            CtlTextMlSetCodedText(Child(code), text);
        FrameInvalidateLayout(m_frameId);
    }
    void Refresh ();
    void Layout (MathRect * margins, MathVec2 * occupied);

    uint32_t m_tournId = 0;
};

void AtnTournamentDetail::Refresh () {
    AtnTournament tourn;
    if (!m_tournId || !AtnGetTournament(m_tournId, &tourn))
        return;
    Line(DETAIL_EXTRA, tourn.extraNumber
                           ? TextEncodeParams(ATN_TEXT_EXTRA, { { TEXT_PARAM_NUMBER_FIRST, tourn.extraNumber } })
                           : nullptr);
    const uint32_t ticket = tourn.ticketType < TOURNAMENT_TICKETS ? tourn.ticketType : 0;
    Line(DETAIL_TICKETS, TextEncodeParams(ATN_TEXT_TICKETS,
                                          { { TEXT_PARAM_NUMBER_FIRST, tourn.ticketCount },
                                            { TEXT_PARAM_CODED_FIRST, TextEncode(ConstTournamentGetTicketNameTextId(ticket)) } }));
    Line(DETAIL_PRIZE, tourn.prizeText != ATN_TEXT_NONE ? AtnFormatPrizeText(tourn) : nullptr);
    CtlTextSetCodedText(Child(DETAIL_TITLE), AtnFormatTournamentName(tourn));
    FrameInvalidateLayout(m_frameId);
    if (tourn.type >= 2)
        LogPrintf(LOG_ERROR, "Auto-tournament %u: No valid case for switch variable 'tourn.type' (%u)\n",
                  tourn.tournamentId, tourn.type);
    Line(DETAIL_TYPE, tourn.type < 2 ? TextEncodeParams(ATN_TEXT_TYPE[tourn.type],
                                                        { { TEXT_PARAM_NUMBER_FIRST, tourn.typeNumbers[0] },
                                                          { TEXT_PARAM_NUMBER_FIRST + 1, tourn.typeNumbers[1] } })
                                     : nullptr);
    const CodedText schedule = AtnScheduleText(tourn);
    if (!schedule)
        LogPrintf(LOG_ERROR, "Auto-tournament %u: No valid case for switch variable 'tourn.period' (%u)\n",
                  tourn.tournamentId, tourn.period);
    Line(DETAIL_SCHEDULE,
         schedule ? TextEncodeParams(ATN_TEXT_SCHEDULE, { { TEXT_PARAM_CODED_FIRST, schedule } }) : nullptr);
}

// Top down; the prize keeps a line's gap under it.
void AtnTournamentDetail::Layout (MathRect * margins, MathVec2 * occupied) {
    for (FrameChildCode code : ATN_DETAIL_ORDER) {
        const FrameId child = Child(code);
        if (!FrameIsShown(child))
            continue;
        if (occupied)
            FrameMeasureInMargins(child, 0x130, margins, occupied, nullptr);
        else
            FramePlaceInMargins(child, 0x130, margins, nullptr);
        if (code == DETAIL_PRIZE) {
            if (occupied)
                FrameMarginsShrinkOccupied(FrameGetTextHeight(m_frameId), FRAME_EDGE_TOP, margins, occupied);
            else
                FrameMarginsShrink(FrameGetTextHeight(m_frameId), FRAME_EDGE_TOP, margins);
        }
    }
}

} // namespace

int AtnTournamentDetailProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<AtnTournamentDetail>(hdr, msg, reply);
}
