// The memory this process holds. Under Wine the system's own counters of it
// read zero and leave out what the host side draws (a software renderer's
// textures among it): the host's resident figure is read instead, from the
// process that maps a file only this one maps.

#include "testing/qvtest.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Wine maps the host's root as drive Z.
const char TEST_HOST_PROC[] = "Z:\\proc\\";


bool TestFileHolds (const std::string & path, const char text[]) {
    FILE * file = fopen(path.c_str(), "r");
    if (!file)
        return false;
    char line[1024];
    bool found = false;
    while (!found && fgets(line, sizeof(line), file))
        found = strstr(line, text) != nullptr;
    fclose(file);
    return found;
}

// The host's VmRSS line of the process, in bytes; 0 when unknown.
size_t TestHostResident (const std::string & folder) {
    FILE * file = fopen((folder + "status").c_str(), "r");
    if (!file)
        return 0;
    char               line[256];
    unsigned long long kb = 0;
    while (fgets(line, sizeof(line), file))
        if (sscanf(line, "VmRSS: %llu kB", &kb) == 1)
            break;
    fclose(file);
    return (size_t) kb << 10;
}

// The host's folder of this process, found once by a mapped marker file.
std::string TestHostFolder () {
    static std::string s_folder;
    static bool        s_searched;
    if (s_searched)
        return s_folder;
    s_searched = true;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    char marker[64];
    snprintf(marker, sizeof(marker), "qvmem-%lu-%lu.map", GetCurrentProcessId(), GetTickCount());
    const std::string path = std::string(temp) + marker;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return s_folder;
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
    void * view    = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 4096) : nullptr;
    if (view) {
        WIN32_FIND_DATAA found;
        HANDLE           search = FindFirstFileA((std::string(TEST_HOST_PROC) + "*").c_str(), &found);
        for (BOOL more = search != INVALID_HANDLE_VALUE; more && s_folder.empty(); more = FindNextFileA(search, &found)) {
            if (found.cFileName[0] < '0' || found.cFileName[0] > '9')
                continue;
            const std::string folder = std::string(TEST_HOST_PROC) + found.cFileName + "\\";
            if (TestFileHolds(folder + "maps", marker))
                s_folder = folder;
        }
        if (search != INVALID_HANDLE_VALUE)
            FindClose(search);
        UnmapViewOfFile(view);
    }
    if (mapping)
        CloseHandle(mapping);
    CloseHandle(file);
    return s_folder;
}

} // namespace

size_t TestCommittedBytes () {
    size_t                   total = 0;
    MEMORY_BASIC_INFORMATION info;
    for (const char * at = nullptr; VirtualQuery(at, &info, sizeof(info)) == sizeof(info);
         at = (const char *) info.BaseAddress + info.RegionSize)
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE)
            total += info.RegionSize;
    return total;
}

size_t TestMemoryBytes () {
    const std::string folder = TestHostFolder();
    const size_t      host   = folder.empty() ? 0 : TestHostResident(folder);
    return host ? host : TestCommittedBytes();
}
