#include "base/services/dnsname.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

namespace {

// Configuration: the server domains, indexed by DNS_BASE_*.
const char * const s_dnsBaseNames[] = {
    "srv.kellomar.example",
    "qv.publisher.example",
};

} // namespace

void DnsNameBuild (int dnsBase, const wchar_t prefix[], unsigned number, int programId, unsigned chars, wchar_t buffer[], unsigned flags) {
    ASSERT((unsigned)dnsBase < arrsize(s_dnsBaseNames));
    wchar_t suffix[16] = L"";
    if (programId != 1 || (flags & DNS_NAME_FLAG_PROGRAM_ID))
        StrPrintf(suffix, arrsize(suffix), L".%d", programId);
    const wchar_t * end = (flags & DNS_NAME_FLAG_FQDN) ? L"." : L"";
    StrPrintf(buffer, chars, L"%s%u%s.%S%s", prefix, number, suffix, s_dnsBaseNames[dnsBase], end);
}
