// The loading screen's download texts.

#include "client/ui/loading/loading_local.h"

#include "base/rtl/error.h"
#include "client/download/download.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned LOADINGTEXT_CONNECTING  = 680;
constexpr unsigned LOADINGTEXT_KILOBYTES   = 681;  // {1: K, 2: K/s}
constexpr unsigned LOADINGTEXT_MEGABYTES   = 682;  // {1: M, 2: tenths, 3: K/s}
constexpr unsigned LOADINGTEXT_EXPANDING   = 683;
constexpr unsigned LOADINGTEXT_DONE        = 684;
constexpr unsigned LOADINGTEXT_FAILED      = 685;
constexpr unsigned LOADINGTEXT_REMAINING   = 686;  // {1: count}
constexpr unsigned LOADINGTEXT_EMPTY       = 1;

} // namespace

void LoadingFormatStatus (unsigned progress, unsigned bytes, unsigned bytesPerSecond, TArray<wchar_t> * text) {
    switch (progress) {
        case DOWNLOAD_PHASE_CONNECTING: TextEncodeToBuffer(text, LOADINGTEXT_CONNECTING); return;
        case DOWNLOAD_PHASE_DOWNLOADING: {
            const unsigned kilobytes = bytes / 1024;
            const unsigned rate      = (unsigned) (((uint64_t) bytesPerSecond + 512) / 1024);
            if (kilobytes < 1000)
                TextEncodeParamsToBuffer(text, LOADINGTEXT_KILOBYTES,
                                         { { TEXT_PARAM_NUMBER_FIRST, kilobytes },
                                           { TEXT_PARAM_NUMBER_FIRST + 1, rate } });
            else
                TextEncodeParamsToBuffer(text, LOADINGTEXT_MEGABYTES,
                                         { { TEXT_PARAM_NUMBER_FIRST, kilobytes / 1000 },
                                           { TEXT_PARAM_NUMBER_FIRST + 1, kilobytes / 100 % 10 },
                                           { TEXT_PARAM_NUMBER_FIRST + 2, rate } });
            return;
        }
        case DOWNLOAD_PHASE_EXPANDING: TextEncodeToBuffer(text, LOADINGTEXT_EXPANDING); return;
        case DOWNLOAD_PHASE_DONE: TextEncodeToBuffer(text, LOADINGTEXT_DONE); return;
        case DOWNLOAD_PHASE_FAILED: TextEncodeToBuffer(text, LOADINGTEXT_FAILED); return;
    }
    ASSERT_SWITCH(progress);
}

void LoadingFormatRemaining (int remaining, TArray<wchar_t> * text) {
    if (remaining == -1)
        TextEncodeToBuffer(text, LOADINGTEXT_EMPTY);
    else
        TextEncodeParamsToBuffer(text, LOADINGTEXT_REMAINING, { { TEXT_PARAM_NUMBER_FIRST, remaining } });
}
