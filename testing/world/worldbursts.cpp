#include "testing/world/worldbursts.h"
#include "testing/world/world.h"

#include "net/msg/tests/filesrvtestpeer.h"

#include <cmath>
#include <cwchar>

namespace {

constexpr unsigned WORLD_BURSTS_LIST_MAX = 8;
// The burst's part of the map: x from -6000 to -1200, y from -6000 to 6000.
constexpr float WORLD_BURSTS_X0 = -6000.0f, WORLD_BURSTS_X1 = -1200.0f;
constexpr float WORLD_BURSTS_Y0 = -6000.0f, WORLD_BURSTS_Y1 = 6000.0f;

WorldBursts s_bursts;

std::vector<uint32_t> WorldBurstsIds (HProfile profile, const wchar_t section[], const wchar_t key[]) {
    std::vector<uint32_t> ids;
    for (unsigned i = 0; i < WORLD_BURSTS_LIST_MAX; ++i) {
        const std::wstring id = ProfileGetString(profile, section, key, L"", i);
        if (id.empty())
            break;
        ids.push_back((uint32_t) wcstoul(id.c_str(), nullptr, 0));
    }
    return ids;
}

} // namespace

bool WorldBurstsLoad (HProfile profile, const wchar_t section[]) {
    s_bursts.agentBurst    = ProfileGetUnsigned(profile, section, L"AgentBurst", 0, 0);
    s_bursts.mapFile       = (uint32_t) wcstoul(ProfileGetString(profile, section, L"MapFile", L"0", 0), nullptr, 0);
    s_bursts.mapFileAgain  = WorldBurstsIds(profile, section, L"MapFileAgain");
    s_bursts.depTableFault = ProfileGetString(profile, section, L"DepTableFault", L"", 0);
    s_bursts.unaskedFile   = (uint32_t) wcstoul(ProfileGetString(profile, section, L"UnaskedFile", L"0", 0), nullptr, 0);
    s_bursts.mutatedFiles  = WorldBurstsIds(profile, section, L"MutatedFiles");
    const std::wstring & fault = s_bursts.depTableFault;
    if (!fault.empty() && fault != L"crc" && fault != L"stream" && fault != L"size") {
        WorldPrint(L"world: DepTableFault %s is none of crc, stream and size", fault.c_str());
        return false;
    }
    return true;
}

const WorldBursts & WorldBurstsGet () {
    return s_bursts;
}

void WorldBurstsPlace (unsigned index, unsigned count, float * x, float * y) {
    const float    width   = WORLD_BURSTS_X1 - WORLD_BURSTS_X0;
    const float    step    = std::sqrt(width * (WORLD_BURSTS_Y1 - WORLD_BURSTS_Y0) / (float) (count ? count : 1));
    const unsigned columns = (unsigned) (width / step) + 1;
    *x = WORLD_BURSTS_X0 + step * (float) (index % columns);
    *y = WORLD_BURSTS_Y0 + step * (float) (index / columns);
}

void WorldBurstsServeFiles (CFileSrvTestPeer & files, uint32_t depTableFileId) {
    const std::wstring & fault = s_bursts.depTableFault;
    if (!fault.empty()) {
        files.SetFileFault(depTableFileId, fault == L"crc"      ? CFileSrvTestPeer::FAULT_CRC
                                           : fault == L"stream" ? CFileSrvTestPeer::FAULT_STREAM
                                                                : CFileSrvTestPeer::FAULT_SIZE);
        WorldPrint(L"file: the dependency table %#x served with a bad %s", depTableFileId, fault.c_str());
    }
    if (s_bursts.unaskedFile) {
        files.SetUnaskedFile(s_bursts.unaskedFile);
        WorldPrint(L"file: %#x sent unasked on each connection", s_bursts.unaskedFile);
    }
    for (uint32_t fileId : s_bursts.mutatedFiles) {
        files.SetFileFault(fileId, CFileSrvTestPeer::FAULT_MUTATED);
        WorldPrint(L"file: %#x served mutated", fileId);
    }
}
