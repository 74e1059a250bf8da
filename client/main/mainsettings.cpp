// The deployment's settings in the settings profile (archive file 1): the
// fixed addresses of host names that the name service does not know, and
// the key-exchange block of the servers. The profile is local data: a value
// that does not parse is logged and changes nothing.

#include "client/main/main_local.h"

#include "base/os/exeaddr.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "base/services/profile.h"
#include "net/msg/msg.h"

namespace {

constexpr uint32_t MAIN_SETTINGS_FILE_ID = 1;
constexpr unsigned MAIN_SETTINGS_HOSTS_MAX = 32;
const wchar_t      MAIN_SETTINGS_HOSTS[]   = L"Hosts";
const wchar_t      MAIN_SETTINGS_NET[]     = L"Net";
const wchar_t      MAIN_SETTINGS_KEY[]     = L"ServerKey";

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

// The block as hexadecimal digits, two per byte; only a version 1 block of
// the exact size is taken.
void MainSettingsServerKey (HProfile profile) {
    const wchar_t * text = ProfileGetString(profile, MAIN_SETTINGS_NET, MAIN_SETTINGS_KEY, L"", 0);
    if (!text[0])
        return;
    uint8_t block[MSG_KEY_PARAMS_BYTES];
    bool    good = StrLen(text) == 2 * MSG_KEY_PARAMS_BYTES;
    for (unsigned i = 0; good && i < MSG_KEY_PARAMS_BYTES; ++i) {
        int high = MainSettingsHexDigit(text[2 * i]);
        int low  = MainSettingsHexDigit(text[2 * i + 1]);
        good     = high >= 0 && low >= 0;
        block[i] = (uint8_t) (high << 4 | low);
    }
    if (!good || block[0] != 1 || block[1] || block[2] || block[3]) {
        LogPrintf(LOG_ERROR, "Settings: the server key is not a key-exchange block; the built-in one stays");
        return;
    }
    MsgConnSetKeyParams(MSG_KEY_PARAMS_BYTES, block);
}

} // namespace

void MainApplySettings () {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, MAIN_SETTINGS_FILE_ID);
    HProfile profile = ProfileCreate();
    if (ProfileLoad(profile, path)) {
        MainSettingsHosts(profile);
        MainSettingsServerKey(profile);
    }
    HandleClose(profile);
}
