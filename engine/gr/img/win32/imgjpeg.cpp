// JPEG output through GDI+, loaded at run time on the first save and shut
// down at process exit. There is no JPEG code of our own: GDI+ encodes a
// bitmap over level 0 into a minimal stream that appends to the caller's
// byte array. A failed start is not retried.

#include "engine/gr/img/imgfile.h"
#include "engine/gr/img/imglocal.h"

#include <windows.h>
#include <objidl.h>

#include <cstdlib>
#include <cstring>

namespace {

// The GDI+ flat interface, declared here by its published layout.
struct GdiplusStartupInput {
    UINT32 GdiplusVersion;
    void * DebugEventCallback;
    BOOL   SuppressBackgroundThread;
    BOOL   SuppressExternalCodecs;
};

struct ImageCodecInfo {
    CLSID         Clsid;
    GUID          FormatID;
    const WCHAR * CodecName;
    const WCHAR * DllName;
    const WCHAR * FormatDescription;
    const WCHAR * FilenameExtension;
    const WCHAR * MimeType;
    DWORD         Flags;
    DWORD         Version;
    DWORD         SigCount;
    DWORD         SigSize;
    const BYTE *  SigPattern;
    const BYTE *  SigMask;
};

struct EncoderParameter {
    GUID   Guid;
    ULONG  NumberOfValues;
    ULONG  Type;
    void * Value;
};

struct EncoderParameters {
    UINT             Count;
    EncoderParameter Parameter[1];
};

using GpStatus = int;
constexpr GpStatus GP_OK = 0;
constexpr int PIXEL_FORMAT_32BPP_RGB = 0x22009;
constexpr ULONG ENCODER_PARAMETER_VALUE_TYPE_LONG = 4;
constexpr ULONG JPEG_QUALITY = 95;
constexpr UINT  JPEG_MAX_ENCODER_BYTES = 8192;
// EncoderQuality.
constexpr GUID ENCODER_QUALITY = { 0x1d5be4b5, 0xfa4a, 0x452d, { 0x9c, 0xdd, 0x5d, 0xb3, 0x51, 0x05, 0xe7, 0xeb } };

using FGdiplusStartup            = GpStatus (WINAPI *)(ULONG_PTR *, const GdiplusStartupInput *, void *);
using FGdiplusShutdown           = void (WINAPI *)(ULONG_PTR);
using FGdipGetImageEncodersSize  = GpStatus (WINAPI *)(UINT *, UINT *);
using FGdipGetImageEncoders      = GpStatus (WINAPI *)(UINT, UINT, ImageCodecInfo *);
using FGdipCreateBitmapFromScan0 = GpStatus (WINAPI *)(INT, INT, INT, INT, BYTE *, void **);
using FGdipSaveImageToStream     = GpStatus (WINAPI *)(void *, IStream *, const CLSID *, const EncoderParameters *);
using FGdipDisposeImage          = GpStatus (WINAPI *)(void *);

struct JpegGdiplus {
    HMODULE   module;  // null when GDI+ is not usable
    ULONG_PTR token;
    CLSID     encoder;
};

JpegGdiplus s_gdiplus;

template <class F>
F Proc (const char name[]) {
    return reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(s_gdiplus.module, name)));
}

bool JpegFindEncoder () {
    auto getImageEncodersSize = Proc<FGdipGetImageEncodersSize>("GdipGetImageEncodersSize");
    auto getImageEncoders = Proc<FGdipGetImageEncoders>("GdipGetImageEncoders");
    IMG_ASSERT_TEXT(getImageEncodersSize && getImageEncoders, "getImageEncodersSize && getImageEncoders");
    UINT count = 0, size = 0;
    if (getImageEncodersSize(&count, &size) != GP_OK || !size || size > JPEG_MAX_ENCODER_BYTES)
        return false;
    alignas(8) uint8_t buffer[JPEG_MAX_ENCODER_BYTES];
    ImageCodecInfo * codecs = reinterpret_cast<ImageCodecInfo *>(buffer);
    if (getImageEncoders(count, size, codecs) != GP_OK)
        return false;
    for (UINT i = 0; i < count && (i + 1) * sizeof(ImageCodecInfo) <= size; ++i) {
        const WCHAR * mime = codecs[i].MimeType;
        if (mime && !lstrcmpiW(mime, L"image/jpeg")) {
            s_gdiplus.encoder = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

void JpegShutdown () {
    if (!s_gdiplus.module)
        return;
    if (auto shutdown = Proc<FGdiplusShutdown>("GdiplusShutdown"))
        shutdown(s_gdiplus.token);
    FreeLibrary(s_gdiplus.module);
    s_gdiplus.module = nullptr;
}

bool JpegStartup () {
    s_gdiplus.module = LoadLibraryW(L"gdiplus.dll");
    if (s_gdiplus.module) {
        auto startup = Proc<FGdiplusStartup>("GdiplusStartup");
        auto shutdown = Proc<FGdiplusShutdown>("GdiplusShutdown");
        GdiplusStartupInput input = { 1, nullptr, FALSE, TRUE };
        if (!startup || !shutdown || startup(&s_gdiplus.token, &input, nullptr) != GP_OK) {
            FreeLibrary(s_gdiplus.module);
            s_gdiplus.module = nullptr;
        }
        else if (!JpegFindEncoder()) {
            shutdown(s_gdiplus.token);
            FreeLibrary(s_gdiplus.module);
            s_gdiplus.module = nullptr;
        }
    }
    std::atexit(JpegShutdown);
    return s_gdiplus.module != nullptr;
}

// Appends what GDI+ writes; every other operation is not offered.
class CJpegMemoryStream final : public IStream {
public:
    explicit CJpegMemoryStream (ImgFileData * fileData) : m_fileData(fileData) {}

    HRESULT STDMETHODCALLTYPE QueryInterface (REFIID, void **) override { return E_NOTIMPL; }
    ULONG STDMETHODCALLTYPE AddRef () override { return 1; }
    ULONG STDMETHODCALLTYPE Release () override { return 1; }
    HRESULT STDMETHODCALLTYPE Read (void *, ULONG, ULONG *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Write (const void * data, ULONG bytes, ULONG * written) override {
        unsigned at = m_fileData->Count();
        m_fileData->Reserve(bytes);
        m_fileData->SetCount(at + bytes);
        std::memcpy(m_fileData->Ptr() + at, data, bytes);
        if (written)
            *written = bytes;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek (LARGE_INTEGER, DWORD, ULARGE_INTEGER *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSize (ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo (IStream *, ULARGE_INTEGER, ULARGE_INTEGER *, ULARGE_INTEGER *) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit (DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert () override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion (ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion (ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat (STATSTG *, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone (IStream **) override { return E_NOTIMPL; }

private:
    ImgFileData * m_fileData;
};

} // namespace

bool JpegSave (ImgLevelChain chain, const uint32_t *, int format, Coord2u dims, unsigned levels,
               ImgFileData * fileData) {
    if (format != GR_FORMAT_XRGB_8888 || (!dims.x && !dims.y) || levels != 1)
        return false;
    static const bool s_started = JpegStartup();
    if (!s_started)
        return false;
    auto createBitmap = Proc<FGdipCreateBitmapFromScan0>("GdipCreateBitmapFromScan0");
    auto saveImage = Proc<FGdipSaveImageToStream>("GdipSaveImageToStream");
    auto disposeImage = Proc<FGdipDisposeImage>("GdipDisposeImage");
    IMG_ASSERT_TEXT(createBitmap && saveImage && disposeImage, "createBitmap && saveImage && disposeImage");

    void * bitmap = nullptr;
    if (createBitmap(INT(dims.x), INT(dims.y), INT(dims.x * 4), PIXEL_FORMAT_32BPP_RGB, ImgLevels(chain)[0], &bitmap)
        != GP_OK)
        return false;
    ULONG quality = JPEG_QUALITY;
    EncoderParameters params = { 1, { { ENCODER_QUALITY, 1, ENCODER_PARAMETER_VALUE_TYPE_LONG, &quality } } };
    CJpegMemoryStream stream(fileData);
    GpStatus status = saveImage(bitmap, &stream, &s_gdiplus.encoder, &params);
    disposeImage(bitmap);
    return status == GP_OK;
}
