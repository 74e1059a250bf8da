// The deployment's settings in the settings profile (archive file 1): the
// fixed addresses of host names that the name service does not know, the
// key-exchange block of the servers and the payment back end's public key. The profile is local data: a value
// that does not parse is logged and changes nothing.

#include "client/main/main_local.h"

#include "base/os/exeaddr.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "base/services/profile.h"
#include "net/msg/msg.h"
#include "net/services/hrvencrypt/hrvencrypt.h"

namespace {

constexpr uint32_t MAIN_SETTINGS_FILE_ID = 1;
constexpr unsigned MAIN_SETTINGS_HOSTS_MAX = 32;
const wchar_t      MAIN_SETTINGS_HOSTS[]   = L"Hosts";
const wchar_t      MAIN_SETTINGS_NET[]     = L"Net";
const wchar_t      MAIN_SETTINGS_KEY[]     = L"ServerKey";
const wchar_t      MAIN_SETTINGS_PAYMENT[] = L"PaymentKey";
constexpr unsigned MAIN_SETTINGS_PAYMENT_MAX = 512;

void MainSettingsHosts (HProfile profile) {
    IoLookupHost hosts[MAIN_SETTINGS_HOSTS_MAX];
    unsigned     count      = 0;
    HProfKeyEnum enumerator = ProfileKeyEnumCreate(profile, MAIN_SETTINGS_HOSTS);
    while (const wchar_t * name = ProfileKeyEnumNext(enumerator)) {
        const wchar_t * text = ProfileGetString(profile, MAIN_SETTINGS_HOSTS, name, L"", 0);
        NetAddress      addr;
        if (count == MAIN_SETTINGS_HOSTS_MAX || StrLen(name) >= IO_LOOKUP_HOST_CHARS
            || !AddrFromString(&addr, text, 1)) {
            LogPrintfW(LOG_ERROR, L"Settings: host %s = %s ignored", name, text);
            continue;
        }
        const uint8_t * ip = (const uint8_t *) &addr.ip;
        StrCopy(hosts[count].name, name, IO_LOOKUP_HOST_CHARS);
        hosts[count].ip = (uint32_t) ip[0] << 24 | (uint32_t) ip[1] << 16 | (uint32_t) ip[2] << 8 | ip[3];
        ++count;
    }
    HandleClose(enumerator);
    IoLookupSetHosts(count, hosts);
}

int MainSettingsHexDigit (wchar_t unit) {
    if (unit >= L'0' && unit <= L'9')
        return unit - L'0';
    if (unit >= L'a' && unit <= L'f')
        return unit - L'a' + 10;
    if (unit >= L'A' && unit <= L'F')
        return unit - L'A' + 10;
    return -1;
}

// Hexadecimal digits, two per byte, into at most maxBytes bytes; the count,
// or 0 when the text is empty, too long or not hexadecimal.
unsigned MainSettingsHexBytes (const wchar_t text[], unsigned maxBytes, uint8_t bytes[]) {
    const unsigned chars = StrLen(text);
    if (!chars || chars % 2 || chars / 2 > maxBytes)
        return 0;
    for (unsigned i = 0; i < chars / 2; ++i) {
        int high = MainSettingsHexDigit(text[2 * i]);
        int low  = MainSettingsHexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return 0;
        bytes[i] = (uint8_t) (high << 4 | low);
    }
    return chars / 2;
}

// Only a version 1 block of the exact size is taken.
void MainSettingsServerKey (HProfile profile) {
    const wchar_t * text = ProfileGetString(profile, MAIN_SETTINGS_NET, MAIN_SETTINGS_KEY, L"", 0);
    if (!text[0])
        return;
    uint8_t block[MSG_KEY_PARAMS_BYTES];
    if (MainSettingsHexBytes(text, sizeof(block), block) != sizeof(block) || block[0] != 1 || block[1] || block[2]
        || block[3]) {
        LogPrintf(LOG_ERROR, "Settings: the server key is not a key-exchange block; the built-in one stays");
        return;
    }
    MsgConnSetKeyParams(MSG_KEY_PARAMS_BYTES, block);
}

// The modulus, little-endian; one too short for the padding is refused.
void MainSettingsPaymentKey (HProfile profile) {
    const wchar_t * text = ProfileGetString(profile, MAIN_SETTINGS_NET, MAIN_SETTINGS_PAYMENT, L"", 0);
    if (!text[0])
        return;
    uint8_t  modulus[MAIN_SETTINGS_PAYMENT_MAX];
    unsigned bytes = MainSettingsHexBytes(text, sizeof(modulus), modulus);
    if (!bytes || !PaymentDataSetPublicKey(bytes, modulus))
        LogPrintf(LOG_ERROR, "Settings: the payment key is not a usable modulus; the built-in one stays");
}

} // namespace

void MainApplySettings () {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, MAIN_SETTINGS_FILE_ID);
    HProfile profile = ProfileCreate();
    if (ProfileLoad(profile, path)) {
        MainSettingsHosts(profile);
        MainSettingsServerKey(profile);
        MainSettingsPaymentKey(profile);
    }
    HandleClose(profile);
}
