// The program of the self-update tests. It runs the start-up half of the
// hand-over first, as the client does; then an image that carries the test
// marker at its end reports how it was started, and any other hands itself
// over to the image the test names. With QV_PATCH_HOLD it only keeps its
// file in use until the test lets it go.

#include "base/os/ospatch.h"
#include "base/os/win32/tests/child/ospatchchild.h"

#include <windows.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<char> ReadFileBytes (const wchar_t path[]) {
    std::vector<char> data;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return data;
    data.resize(GetFileSize(file, nullptr));
    DWORD read = 0;
    if (!data.empty() && (!ReadFile(file, data.data(), (DWORD) data.size(), &read, nullptr) || read != data.size()))
        data.clear();
    CloseHandle(file);
    return data;
}

bool Variable (const wchar_t name[], wchar_t value[MAX_PATH]) {
    DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length && length < MAX_PATH;
}

int Report () {
    wchar_t resultPath[MAX_PATH], doneEvent[MAX_PATH];
    if (!Variable(PATCH_CHILD_RESULT, resultPath) || !Variable(PATCH_CHILD_DONE, doneEvent))
        return 3;
    const wchar_t * commandLine = GetCommandLineW();
    HANDLE file = CreateFileW(resultPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 4;
    DWORD written;
    WriteFile(file, commandLine, (DWORD) (wcslen(commandLine) * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
    HANDLE done = OpenEventW(EVENT_MODIFY_STATE, FALSE, doneEvent);
    if (!done)
        return 5;
    SetEvent(done);
    CloseHandle(done);
    return 0;
}

int Hold (const wchar_t name[]) {
    std::wstring base(name);
    HANDLE ready   = OpenEventW(EVENT_MODIFY_STATE, FALSE, (base + L"-ready").c_str());
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, (base + L"-release").c_str());
    if (!ready || !release)
        return 6;
    SetEvent(ready);
    return WaitForSingleObject(release, 60000) == WAIT_OBJECT_0 ? 0 : 6;
}

} // namespace

int main () {
    wchar_t hold[MAX_PATH];
    if (Variable(PATCH_CHILD_HOLD, hold))
        return Hold(hold);

    if (!OsPatchStartup())
        return 0;

    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::vector<char> own = ReadFileBytes(self);
    size_t markerBytes = sizeof(PATCH_CHILD_MARKER) - 1;
    if (own.size() >= markerBytes && !memcmp(own.data() + own.size() - markerBytes, PATCH_CHILD_MARKER, markerBytes))
        return Report();

    wchar_t imagePath[MAX_PATH];
    if (!Variable(PATCH_CHILD_IMAGE, imagePath))
        return 7;
    std::vector<char> image = ReadFileBytes(imagePath);
    if (image.empty())
        return 8;
    OsPatchWriteAndRun(image.data(), (unsigned) image.size(), nullptr, false);
    return 0;
}
