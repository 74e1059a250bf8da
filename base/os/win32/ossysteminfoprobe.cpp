// Probes of optional system components for the system information record.
// Each library is loaded for the probe and freed afterwards, so a machine
// without it still starts.

#include "base/os/win32/ossysteminfolocal.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <windows.h>
#include <d3d8.h>
#include <ddraw.h>
#include <setupapi.h>
#include <winioctl.h>

namespace {

constexpr DWORD CONNECTION_MODEM    = 0x01;
constexpr UINT  D3D8_SDK_VERSION    = 120;
constexpr DWORD D3D8_NO_WHQL_LEVEL  = 2;
constexpr DWORD VIDMEM_LOCAL_3D     = DDSCAPS_LOCALVIDMEM | DDSCAPS_3DDEVICE;
constexpr DWORD DEVICE_TYPE_DVD     = 0x33;
constexpr DWORD DEVICE_TYPE_CD_ROM  = 0x02;
constexpr DWORD MEDIA_TYPES_BYTES   = 2048;

const GUID GUID_CDROM_INTERFACE = {0x53F56308, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

// A library loaded for the length of one probe.
class CLibrary {
public:
    explicit CLibrary (const wchar_t name[]) : m_module(LoadLibraryW(name)) {}
    ~CLibrary () {
        if (m_module)
            FreeLibrary(m_module);
    }
    CLibrary (const CLibrary &) = delete;
    CLibrary & operator= (const CLibrary &) = delete;

    template <class F> F Get (const char name[]) const {
        return m_module ? (F) (void *) GetProcAddress(m_module, name) : nullptr;
    }

private:
    HMODULE m_module;
};

using FInternetGetConnectedState = BOOL (WINAPI *)(DWORD *, DWORD);
using FSetupDiGetClassDevs = HDEVINFO (WINAPI *)(const GUID *, const wchar_t *, HWND, DWORD);
using FSetupDiEnumDeviceInterfaces = BOOL (WINAPI *)(HDEVINFO, SP_DEVINFO_DATA *, const GUID *, DWORD,
                                                     SP_DEVICE_INTERFACE_DATA *);
using FSetupDiGetDeviceInterfaceDetail = BOOL (WINAPI *)(HDEVINFO, SP_DEVICE_INTERFACE_DATA *,
                                                         SP_DEVICE_INTERFACE_DETAIL_DATA_W *, DWORD, DWORD *,
                                                         SP_DEVINFO_DATA *);
using FSetupDiDestroyDeviceInfoList = BOOL (WINAPI *)(HDEVINFO);
using FDirect3DCreate8 = IDirect3D8 * (WINAPI *)(UINT);
using FDirectDrawCreate = HRESULT (WINAPI *)(GUID *, IDirectDraw **, IUnknown *);

struct SetupApi {
    FSetupDiGetClassDevs             getClassDevs;
    FSetupDiEnumDeviceInterfaces     enumInterfaces;
    FSetupDiGetDeviceInterfaceDetail getDetail;
    FSetupDiDestroyDeviceInfoList    destroyList;
};

// The device path of one interface, or null; the caller frees it.
SP_DEVICE_INTERFACE_DETAIL_DATA_W * GetInterfacePath (const SetupApi & api, HDEVINFO set,
                                                      SP_DEVICE_INTERFACE_DATA * data) {
    DWORD bytes = 0;
    api.getDetail(set, data, nullptr, 0, &bytes, nullptr);
    if (bytes < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        return nullptr;
    auto * detail = (SP_DEVICE_INTERFACE_DETAIL_DATA_W *) MEM_ALLOC_ZERO(bytes + sizeof(wchar_t));
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!api.getDetail(set, data, detail, bytes, nullptr, nullptr)) {
        MemFree(detail);
        return nullptr;
    }
    return detail;
}

// The drive's own device type, or 0 when it does not say.
DWORD GetDeviceType (HANDLE device) {
    uint8_t * buffer = (uint8_t *) MEM_ALLOC(MEDIA_TYPES_BYTES);
    DWORD returned = 0, type = 0;
    if (DeviceIoControl(device, IOCTL_STORAGE_GET_MEDIA_TYPES_EX, nullptr, 0, buffer, MEDIA_TYPES_BYTES, &returned,
                        nullptr) &&
        returned >= sizeof(DWORD))
        type = ((GET_MEDIA_TYPES *) buffer)->DeviceType;
    MemFree(buffer);
    return type;
}

} // namespace

// g++ has no __try: a fault inside the connection query reaches the crash
// handler instead of being logged.
unsigned OsIsModemConnected () {
    CLibrary wininet(L"wininet.dll");
    auto getConnectedState = wininet.Get<FInternetGetConnectedState>("InternetGetConnectedState");
    if (!getConnectedState)
        return SYSINFO_FLAG_CONNECTION_UNKNOWN;
    DWORD flags = 0;
    return getConnectedState(&flags, 0) && (flags & CONNECTION_MODEM) ? SYSINFO_FLAG_MODEM : 0;
}

unsigned OsHasDvdDrive () {
    CLibrary setupapi(L"setupapi.dll");
    SetupApi api = {
        setupapi.Get<FSetupDiGetClassDevs>("SetupDiGetClassDevsW"),
        setupapi.Get<FSetupDiEnumDeviceInterfaces>("SetupDiEnumDeviceInterfaces"),
        setupapi.Get<FSetupDiGetDeviceInterfaceDetail>("SetupDiGetDeviceInterfaceDetailW"),
        setupapi.Get<FSetupDiDestroyDeviceInfoList>("SetupDiDestroyDeviceInfoList"),
    };
    if (!api.getClassDevs || !api.enumInterfaces || !api.getDetail || !api.destroyList)
        return SYSINFO_FLAG_DVD_UNKNOWN;
    HDEVINFO set = api.getClassDevs(&GUID_CDROM_INTERFACE, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return SYSINFO_FLAG_DVD_UNKNOWN;

    // A path naming a DVD is an answer; the drive's own type, where it can
    // be asked, overrides it.
    bool answered = false, dvd = false;
    SP_DEVICE_INTERFACE_DATA data = {};
    data.cbSize = sizeof(data);
    for (DWORD index = 0; api.enumInterfaces(set, nullptr, &GUID_CDROM_INTERFACE, index, &data); ++index) {
        SP_DEVICE_INTERFACE_DETAIL_DATA_W * detail = GetInterfacePath(api, set, &data);
        if (!detail)
            continue;
        if (StrStrI(detail->DevicePath, L"dvd"))
            answered = dvd = true;
        HANDLE device = CreateFileW(detail->DevicePath, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        MemFree(detail);
        if (device == INVALID_HANDLE_VALUE)
            continue;
        DWORD type = GetDeviceType(device);
        CloseHandle(device);
        if (type) {
            answered = true;
            if (type == DEVICE_TYPE_DVD)
                dvd = true;
            else if (type == DEVICE_TYPE_CD_ROM)
                dvd = false;
        }
        if (dvd)
            break;
    }
    api.destroyList(set);
    return !answered ? SYSINFO_FLAG_DVD_UNKNOWN : dvd ? SYSINFO_FLAG_DVD : 0;
}

void SysInfoProbeAdapter (SysInfoAdapter * adapter) {
    *adapter = {};
    CLibrary d3d8(L"d3d8.dll");
    auto create = d3d8.Get<FDirect3DCreate8>("Direct3DCreate8");
    IDirect3D8 * d3d = create ? create(D3D8_SDK_VERSION) : nullptr;
    if (!d3d)
        return;
    D3DADAPTER_IDENTIFIER8 identifier = {};
    if (SUCCEEDED(d3d->GetAdapterIdentifier(0, D3D8_NO_WHQL_LEVEL, &identifier))) {
        adapter->deviceId      = identifier.DeviceId;
        adapter->driverVersion = identifier.DriverVersion.LowPart;
        adapter->vendorId      = identifier.VendorId;
    }
    d3d->Release();
}

uint64_t SysInfoProbeVideoMemory () {
    CLibrary ddraw(L"ddraw.dll");
    auto create = ddraw.Get<FDirectDrawCreate>("DirectDrawCreate");
    IDirectDraw * draw = nullptr;
    if (!create || FAILED(create(nullptr, &draw, nullptr)) || !draw)
        return 0;
    uint64_t bytes = 0;
    IDirectDraw7 * draw7 = nullptr;
    if (SUCCEEDED(draw->QueryInterface(IID_IDirectDraw7, (void **) &draw7)) && draw7) {
        DDSCAPS2 caps = {};
        caps.dwCaps = VIDMEM_LOCAL_3D;
        DWORD total = 0, available = 0;
        if (SUCCEEDED(draw7->GetAvailableVidMem(&caps, &total, &available)))
            bytes = total;
        draw7->Release();
    }
    draw->Release();
    return bytes;
}
