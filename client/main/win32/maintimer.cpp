// The system timer's period for the whole run: the event scheduler's sleeps
// are only as fine as this.

#include "client/main/main_local.h"

#include <windows.h>
#include <mmsystem.h>

unsigned MainOsTimeBeginPeriod (unsigned period) {
    return timeBeginPeriod(period);
}

unsigned MainOsTimeEndPeriod (unsigned period) {
    return timeEndPeriod(period);
}

unsigned MainTimerPeriodBegin () {
    TIMECAPS caps;
    if (timeGetDevCaps(&caps, sizeof(caps)) != TIMERR_NOERROR)
        return 0;
    unsigned period = caps.wPeriodMin ? caps.wPeriodMin : 1;
    if (period > caps.wPeriodMax)
        period = caps.wPeriodMax;
    if (MainGetHooks().timeBeginPeriod(period) != TIMERR_NOERROR)
        return 0;
    return period;
}

void MainTimerPeriodEnd (unsigned period) {
    if (period)
        MainGetHooks().timeEndPeriod(period);
}
