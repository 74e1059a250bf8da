#include "client/ui/uicontext.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/time.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/uidistrictcountscontext.h"

namespace {

UiContext * s_context;

} // namespace

void UiContextCreate () {
    ASSERT(!s_context);
    s_context = new UiContext{};
    DistrictCountsCreate();
    GmContextCreate();
}

void UiContextDestroy () {
    ASSERT(s_context);
    GmContextDestroy();
    DistrictCountsDestroy();
    delete s_context;
    s_context = nullptr;
}

UiContext * UiContextGet () {
    ASSERT(s_context);
    return s_context;
}

void UiContextSetAccount (const uint32_t account[UI_ACCOUNT_WORDS]) {
    UiContext * context = UiContextGet();
    if (!MemCompare(context->account, account, sizeof(context->account)))
        return;
    DistrictCountsReset();
    GmContextReset();
    MemCopy(context->account, account, sizeof(context->account));
    context->sessionStartMinute = TimeGetMinutes();
    context->lastNoticeMinute   = context->sessionStartMinute;
}
