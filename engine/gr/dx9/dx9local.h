#pragma once
// The Direct3D 9 back end's own types and functions. Its only public face is
// DdiEntry (grddi.h); everything here belongs to this folder and its tests.
//
// The back end runs on one render thread and takes no locks. Each core device
// has one device context (IDx9::DxContext); the process holds one binding to
// d3d9.dll, counted by the contexts, and the list of adapter descriptions
// made when the binding was made.

#include <cstdint>

#include <windows.h>
#include <d3d9.h>

#include "base/rtl/array.h"
#include "base/rtl/list.h"
#include "engine/gr/grddi.h"

// ---------------------------------------------------------------------------
// Adapter descriptions (dx9enum.cpp, dx9compat.cpp)
// ---------------------------------------------------------------------------

// Driver work-arounds, from the tables of dx9compat.cpp.
enum : uint32_t {
    COMPAT_DISABLE_CLIP_PLANES                 = 0x1,
    COMPAT_KEEP_CURSOR                         = 0x2,
    COMPAT_16BIT_RENDER_TARGETS                = 0x4,
    COMPAT_DISABLE_FADE                        = 0x8,
    COMPAT_ISOTROPIC_ONLY                      = 0x10,
    COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING  = 0x40,
    COMPAT_NO_LOCK_HINTS                       = 0x100,
    COMPAT_DISABLE_MULTISAMPLE                 = 0x200,
    COMPAT_DISABLE_BUMP_ENV                    = 0x400,
    COMPAT_DISABLE_PIXEL_SHADERS               = 0x800,
    COMPAT_DISABLE_RENDER_TARGET_TEXTURES      = 0x1000,
    COMPAT_IGNORE_RESET                        = 0x2000,
    COMPAT_NO_WINDOWED_STENCIL                 = 0x4000,
    COMPAT_DISABLE_32BIT_TEXTURES              = 0x8000,
    COMPAT_DISABLE_VERTEX_SHADERS              = 0x10000,
    COMPAT_SOFTWARE_SKINNING                   = 0x20000,
    COMPAT_FULLSCREEN_ONLY                     = 0x40000,
    COMPAT_ALWAYS_CLEAR_TARGET                 = 0x80000,
    COMPAT_DISABLE_DXT1_ALPHA                  = 0x200000,
    COMPAT_OLD_DRIVER                          = 0x400000,
    COMPAT_ALWAYS_DEPTH_RENDER_TARGETS         = 0x800000,
    COMPAT_SOFTWARE_VERTEX_SHADERS             = 0x4000000,
    COMPAT_VIDMEM_16MB                         = 0x8000000,
    COMPAT_VIDMEM_64MB                         = 0x10000000,
};

// The back end's capability bits (devCaps), which the core reads as metric 19.
enum : uint32_t {
    DX9_CAP_CUBE_MIPMAP          = 0x1,
    DX9_CAP_ANISOTROPY_4         = 0x2,
    DX9_CAP_ANISOTROPY_8         = 0x4,
    DX9_CAP_ANISOTROPY_16        = 0x8,
    DX9_CAP_MIP_LINEAR           = 0x10,
    DX9_CAP_FULLSCREEN_GAMMA     = 0x20,
    DX9_CAP_HAL                  = 0x40,
    DX9_CAP_HW_RASTERIZATION     = 0x80,
    DX9_CAP_HW_TRANSFORM         = 0x100,
    DX9_CAP_MULTISAMPLE_2        = 0x400,
    DX9_CAP_MULTISAMPLE_3        = 0x800,
    DX9_CAP_MULTISAMPLE_4        = 0x1000,
    DX9_CAP_MULTISAMPLE_8        = 0x2000,
    DX9_CAP_TEXTURE_ANY_SIZE     = 0x4000,
    DX9_CAP_PIXEL_SHADER_11      = 0x8000,
    DX9_CAP_PIXEL_SHADER_14      = 0x10000,
    DX9_CAP_PIXEL_SHADER_20      = 0x20000,
    DX9_CAP_REFERENCE            = 0x40000,
    DX9_CAP_RENDER_TARGETS       = 0x80000,
    DX9_CAP_RENDER_TARGETS_ALPHA = 0x100000,
    DX9_CAP_STENCIL              = 0x200000,  // metric 19 only
    DX9_CAP_VERTEX_SHADERS_USED  = 0x400000,
    DX9_CAP_VERTEX_SHADER_11     = 0x800000,
    DX9_CAP_ALWAYS               = 0x2000000,
};

// The skinning matrices need 3 registers each after the fixed ones.
constexpr unsigned DX9_VS_FIXED_CONSTS = 53;
constexpr unsigned DX9_VENDOR_NAME_CHARS = 32;

namespace IDx9 {

struct DxDeviceInfo {
    uint32_t         adapter;
    uint32_t         compatFlags;
    uint32_t         deviceType;  // D3DDEVTYPE
    uint32_t         devCaps;
    uint32_t         deviceId;
    uint32_t         vendorId;
    uint32_t         maxUserClipPlanes;
    uint32_t         maxVsConsts;        // 96 to 256 with vertex shaders, else 0
    uint32_t         maxVsInstructions;  // 128 with vertex shaders, else 0
    uint32_t         nonMaskableAa;
    const uint32_t * aaQualityTable;     // five quality levels by anti-alias level
    uint32_t         adapterValue1;      // metrics 20 and 21
    uint32_t         adapterValue2;
    uint32_t         pixelShaderVersion;
    uint32_t         maxTextureStages;
    wchar_t          vendorName[DX9_VENDOR_NAME_CHARS];
    uint32_t         vertexShaderVersion;
    uint32_t         videoMemory;        // bytes, saturated at 0xFFFFFFFF
};

} // namespace IDx9

// What the compatibility tables are keyed by.
struct Dx9AdapterIds {
    uint32_t vendorId;
    uint32_t deviceId;
    unsigned osCode;         // Dx9OsCode
    uint64_t driverVersion;  // a.b.c.d from the most significant 16 bits
};

constexpr uint64_t Dx9DriverVersion (unsigned a, unsigned b, unsigned c, unsigned d) {
    return (uint64_t) a << 48 | (uint64_t) b << 32 | (uint64_t) c << 16 | d;
}

// 1 to 6 for the versions the tables name, 0 for any other; from the low
// word of GetVersion (major in the low byte).
unsigned Dx9OsCode (unsigned versionLowWord);
// Vendor code and family of the device table; 0 when not listed.
void Dx9CompatFamily (uint32_t vendorId, uint32_t deviceId, unsigned * vendorCode, unsigned * family);
// Fills compatFlags, deviceId, vendorId, adapterValue1/2 and vendorName of a
// HAL description from the ids alone.
void Dx9CompatDetect (IDx9::DxDeviceInfo * device, const Dx9AdapterIds & ids);
// The bytes that compatFlags fix, or 0 when the memory must be measured.
uint32_t Dx9CompatVideoMemory (uint32_t compatFlags);

// Which multisample types the adapter offers with an X8R8G8B8 full screen.
struct Dx9MultiSample {
    bool     samples[4];          // 2, 3, 4 and 8 samples
    bool     nonMaskable;
    uint32_t nonMaskableLevels;   // quality levels of the non-maskable type
};
// Steps of a description that follow from the caps, the compatibility flags
// and the multisample answers: devCaps, shader versions and limits, AA.
void Dx9DescribeCaps (IDx9::DxDeviceInfo * device, const D3DCAPS9 & caps, const Dx9MultiSample & multiSample);
// MB as DxDiag reports it, in bytes that fit the u32 field.
uint32_t Dx9VideoMemoryFromBytes (uint64_t bytes);

void     Dx9EnumAdapters (IDirect3D9 * d3d);
void     Dx9DescribeDevice (TArray<IDx9::DxDeviceInfo> * list, IDirect3D9 * d3d, unsigned adapter, D3DDEVTYPE type);
// Bytes from DxDiag's first display device (MB × 2^20, in 64 bits); 0 when unknown.
uint64_t Dx9QueryVideoMemory ();
bool     Dx9GetDeviceInfo (unsigned index, IDx9::DxDeviceInfo * dest);
unsigned Dx9AdapterCount ();
void     Dx9EnumFree ();

// ---------------------------------------------------------------------------
// Device context (dx9dev.cpp)
// ---------------------------------------------------------------------------

namespace IDx9 {

struct DxLight {
    uint32_t type;  // 0 directional, 1 omni
    float    position[3];
    float    diffuse[4];
    float    ambient[4];
    float    rangeScale;
    float    range;
};

struct DxGeosetIndexAlloc {
    void *   alloc;
    uint32_t vertexCount;
};

struct DxGeosetVertexAlloc {
    void *   alloc;
    uint32_t fvf;
    uint32_t dynamic;
};

struct DxClipPlane {
    float plane[4];
};

struct DxVertexDeclCache;
struct DxShaderCache;
struct DxContext;

// What a shader's pass hands the draw code (dx9shobj.cpp).
struct DxPassSetup {
    const TArray<uint32_t> * pixelConstants;  // {constant id, register word} pairs of the pass's pixel shader, or null
    unsigned         samplerCount;
    uint8_t          samplerLayer[7];   // material layer of each sampler
    unsigned         texCoordCount;
    uint32_t         texGen[8];         // generation words of the vertex-shader key
    uint32_t         texCoords[8];
    uint32_t         passFlags;
};

// One shader object per shader id and context: a precompiled material shader
// or a fixed-function stage shader. Each stores itself in the context's
// shaderArray and shaderList when made and clears its entry when destroyed.
struct DxShader {
    DxShader (DxContext * context, unsigned shaderId);
    virtual ~DxShader ();
    virtual bool     BeginPass (unsigned pass, DxPassSetup * setup) = 0;
    virtual unsigned GetPassCount () = 0;
    virtual void     GetPassVertexShader (unsigned pass, uint32_t * vertexShaderId, uint32_t * lightingFlags,
                                          unsigned * texCoordCount, uint32_t texGen[8]) = 0;
    virtual bool     IsValid () = 0;

    TLink       link;
    DxContext * m_context;
    unsigned    m_shaderId;
};

// What the draw code has bound, so that binding the same buffer again makes
// no Direct3D call.
struct DxDrawBuffers {
    IDirect3DIndexBuffer9 *  indexBuffer;
    IDirect3DVertexBuffer9 * vertexBuffer;
    uint32_t                 stride;
    uint32_t                 fvf;
};

// The device copy of one core texture (dx9tex.cpp). Render targets live in
// the default pool and lose their texture with the device; all others are
// managed by Direct3D and survive a reset.
struct DxTexture {
    IDirect3DBaseTexture9 * texture;           // null when creation failed or the device was lost
    IDirect3DTexture9 *     m_bufferStaging;   // every level, for rectangle updates of a default-pool texture
    IDirect3DTexture9 *     m_readBackStaging; // level 0 only, for reading a render target back
    DxContext *             m_context;
    float                   nearest;           // of the materials that bound it in its last-used frame
    uint32_t                pool;
    uint32_t                width;
    uint32_t                height;
    uint32_t                flags;
    uint32_t                m_format;          // GR_FORMATS when none
    uint32_t                bitsPerPixel;
    uint32_t                lastUsedFrame;
    uint32_t                levelCount;
    uint32_t                lod;               // top levels skipped
    uint32_t                m_textureId;
    uint32_t                m_type;
    uint32_t                memorySize;        // bytes at lod
    TLink                   link;
};

// A material constant named for one row of a matrix the back end knows
// ("grWorldViewProjT0", "grTexTrans1T2"...), with the register it goes to.
struct DxNamedRow {
    uint8_t  source;     // DX9_ROW_*
    uint8_t  transform;  // the model's texture transform, for DX9_ROW_TEXTURE
    uint8_t  row;
    uint32_t registerWord;
};
constexpr unsigned DX9_NAMED_ROWS = 32;

// What the device holds while a batch draws, so that unchanged state is not
// set again (dx9draw.cpp, dx9drawconst.cpp).
struct DxSelected {
    float                     cameraPosition[4];
    const DdiCmdBatchMaterial * material;
    uint32_t                  colorWriteEnable;
    uint32_t                  textureFactor;
    uint32_t                  depthBias;
    uint32_t                  depthFunc;
    uint32_t                  depthWrite;
    uint32_t                  depthEnable;
    uint32_t                  transformId;
    const DdiCmdBatchDraw *   item;
    float                     ambient[4];
    uint32_t                  directionalCount;
    int32_t                   directional[8];
    uint32_t                  omniCount;
    int32_t                   omni[8];
    uint32_t                  itemFlags;
    float                     projection[16];
    float                     view[16];
    float                     viewProjection[16];
    uint32_t                  pass;
    IDirect3DPixelShader9 *   pixelShader;
    const DdiCmdBatchShader * shader;
    uint32_t                  samplerCount;
    uint32_t                  texCoordCount;
    IDirect3DVertexShader9 *  vertexShader;
    int32_t                   registerMap[54];
    DxNamedRow                namedRows[DX9_NAMED_ROWS];
    uint32_t                  namedRowCount;
};

// Everything the back end knows about one core device. Fields that other
// files own carry their meaning there.
struct DxContext {
    DxContext ();

    uint32_t            clipPlanes = 0;
    uint32_t            deviceIndex = 0;
    uint32_t            depthDisabled = 0;
    DxDeviceInfo        deviceInfo = {};
    IDirect3DDevice9 *  device = nullptr;
    uint32_t            devLost = 0;
    uint32_t            drawInBatch = 0;
    uint32_t            needsReset = 0;
    uint32_t            frameCounter = 0;
    uint32_t            videoMemoryBudget = 0;
    uint32_t            frameVideoMemory = 0;
    float               fogColor[4] = {};
    uint32_t            fogColorArgb = 0;
    uint32_t            fogEnabled = 0;
    float               fadeParams[4] = {};
    uint32_t            fadeEnabled = 0;
    float               fogParams[4] = {};
    uint32_t            inScene = 0;
    DxLight             lights[32] = {};
    uint32_t            maxGroupMatrices = 0;
    uint32_t            multiSampleQuality = 0;
    uint32_t            multiSampleType = 0;
    void *              perfHud = nullptr;
    float               psConstShadow[8][4] = {};
    uint32_t            shaderQuality = 0;
    uint32_t            softwareVertexProcessing = 0;
    uint32_t            stencilAvailable = 0;
    uint32_t            trilinearFiltering = 0;
    float               vsConstShadow[DX9_VS_FIXED_CONSTS][4] = {};
    void *              bufferAllocator = nullptr;  // DxBufferAllocator (dx9buf.h)
    DxDrawBuffers       drawBuffers = {};
    TArray<DxGeosetIndexAlloc>  geosetIndexAllocs;
    TArray<DxGeosetVertexAlloc> geosetVertexAllocs;
    IDirect3DSurface9 * backBufferSurface = nullptr;
    D3DSURFACE_DESC     backBufferDesc = {};
    TArray<DxClipPlane> clipPlaneArray;
    uint32_t            frustumId = 0;
    HICON               cursorIcon = nullptr;
    int32_t             cursorHotX = 0;
    int32_t             cursorHotY = 0;
    uint32_t            cursorTexture = 0;
    IDirect3DSurface9 * depthSurface = nullptr;
    IDirect3DSurface9 * rtDepthSurface = nullptr;
    uint32_t            rtDepthWidth = 0;
    uint32_t            rtDepthHeight = 0;
    uint32_t            depthFormat = 0;
    D3DDISPLAYMODE      desktopMode = {};
    RECT                workArea = {};
    D3DDISPLAYMODE      displayMode = {};
    uint64_t            lastPresentTime = 0;
    uint32_t            minFrameMs = 0;
    uint64_t            retracePeriod = 0;  // 100-ns units of a refresh while presents wait for the retrace
    uint64_t            lastRetrace = 0;    // when the last present under vertical sync was due
    uint32_t            devMode = 0;
    STICKYKEYS          savedStickyKeys = {};
    RECT                clientRect = {};
    int32_t             frameMargins[4] = {};
    IDirect3DSurface9 * readBackSurface = nullptr;
    IDirect3DQuery9 *   presentQuery = nullptr;  // signalled once the last presented frame is drawn
    uint32_t            readBackWidth = 0;
    uint32_t            readBackHeight = 0;
    uint32_t            readBackFormat = 0;
    uint32_t            devRenderTarget = 0;
    float               viewport[4] = {};
    HMONITOR            monitor = nullptr;
    HWND                devWindow = nullptr;
    uint32_t            pendingChanges = 0;
    uint32_t            ambientColor = 0;
    DxSelected          selected = {};
    DxVertexDeclCache * vertexDeclCache = nullptr;
    TArray<DxShader *>  shaderArray;
    DxShaderCache *     shaderCache = nullptr;  // dx9shd.h
    TList<DxShader>     shaderList{ &DxShader::link };  // in creation order
    uint32_t            rsNonDefault[2] = {};
    uint32_t            rsValue[64] = {};
    uint32_t            samplerNonDefault[7] = {};
    uint32_t            samplerValue[7][32] = {};
    uint32_t            tssNonDefault[7] = {};
    uint32_t            tssValue[7][32] = {};
    TArray<DxTexture *> texArray;
    uint32_t            texOverReducedCount = 0;
    uint32_t            texLastReduceFrame = 0;
    uint32_t            texLodReduce = 0;
    uint32_t            boundSamplerCount = 0;
    uint32_t            boundTexture[7] = {};
    uint32_t            texSupportedFormats = 0;
    uint32_t            texSupportedRenderTargets = 0;
    TList<DxTexture>    texList{ &DxTexture::link };  // least recently used first
};

} // namespace IDx9

// Payload of DDI_CMD_CREATE_DEVICE; the dispatcher has made and registered
// the context and copied the callbacks. DDI_OK, NO_DEVICE or NO_DIRECT3D.
unsigned Dx9DeviceCreate (IDx9::DxContext * context, const DdiCmdCreateDevice & cmd);
// Skinning matrices that fit beside the fixed vertex-shader constants.
unsigned Dx9MaxGroupMatrices (const IDx9::DxDeviceInfo & device);
// Releases what the context holds; the dispatcher frees it afterwards.
unsigned Dx9DeviceDestroy (IDx9::DxContext * context);
void     Dx9ReleaseSurfaces (IDx9::DxContext * context, bool releaseDevice);
void     Dx9ReleaseResources (IDx9::DxContext * context, bool destroyAll);
void     Dx9DeviceSetNeedsReset (IDx9::DxContext * context);
D3DFORMAT Dx9DeviceGetDisplayFormat (const IDx9::DxContext * context);
unsigned Dx9DeviceGetFrustumId (const IDx9::DxContext * context);
unsigned IDxDeviceGetRenderTarget (const IDx9::DxContext * context);

// Contexts whose devMode is not GR_MODE_HIDDEN.
unsigned Dx9VisibleDeviceCount ();
void     Dx9VisibleDeviceUncount ();
// A mode change or a destruction is running; window messages defer their work.
bool     Dx9IsUpdating ();

// Releases a COM object and forgets it.
template <class T>
void Dx9Release (T ** object) {
    if (*object) {
        (*object)->Release();
        *object = nullptr;
    }
}

// Marks the context visible again after a mode change uncounted it.
void     Dx9VisibleDeviceCountAdd ();
void     Dx9SetUpdating (bool updating);

// Metrics of the core's current mode; a read leaves *value alone when unset.
bool Dx9GetMetric (const IDx9::DxContext * context, unsigned metric, int * value);
// Writes a metric of devMode.
void Dx9SetMetric (const IDx9::DxContext * context, unsigned metric, int value, bool raiseChange);
bool Dx9IsTrueColor (D3DFORMAT format);

// ---------------------------------------------------------------------------
// Device window (dx9window.cpp)
// ---------------------------------------------------------------------------

// Change bits the back end uses itself.
enum : uint32_t {
    DX9_CHANGE_RESTORE        = 0x80,     // restore a lost device
    DX9_CHANGE_DISPLAY        = 0x2005,   // the desktop changed under the window
    DX9_CHANGE_PLACE_ON_WORK  = 0x80000,  // windowed: to the work area's corner
};

// False when no window was made.
bool Dx9CreateDeviceWindow (IDx9::DxContext * context);
void Dx9ReadDesktopMode (IDx9::DxContext * context);
void Dx9PlaceWindow (IDx9::DxContext * context, uint32_t bits);
void Dx9MoveWindow (IDx9::DxContext * context);
void Dx9BuildCursor (IDx9::DxContext * context);
LRESULT CALLBACK Dx9DeviceWndProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What the client-area placement depends on, apart from the window itself.
struct Dx9Placement {
    unsigned mode;
    uint32_t bits;
    int      x;
    int      y;
    int      width;
    int      height;
    int      windowState;  // metric 16
    bool     hasParent;
    bool     hasMonitor;
    RECT     monitorRect;
    RECT     workRect;      // of the monitor
    RECT     workArea;      // of the desktop
    int      topMargin;     // caption and frame above the client area
};
// The client rectangle in screen coordinates.
RECT Dx9PlaceCompute (const Dx9Placement & placement);

constexpr unsigned DX9_CURSOR_SIZE = 32;
// Makes the cursor's AND mask (rows of four bytes, most significant bit
// first, 1 = transparent) and blanks the colour of transparent pixels.
void Dx9CursorMask (const uint8_t alpha[DX9_CURSOR_SIZE * DX9_CURSOR_SIZE], void * colour, bool trueColor,
                    uint8_t mask[DX9_CURSOR_SIZE * DX9_CURSOR_SIZE / 8]);

unsigned Dx9CmdDestroyWindow (IDx9::DxContext * context);
unsigned Dx9CmdSetCursor (IDx9::DxContext * context, const DdiCmdSetCursor & cmd);
unsigned Dx9CmdGetWindow (IDx9::DxContext * context, const DdiCmdGetWindow & cmd);
// The input-method command of the UI, 0 to 6, for the device window.
unsigned Dx9CmdIme (IDx9::DxContext * context, const DdiCmdIme & cmd);

// ---------------------------------------------------------------------------
// Mode changes, frame end and device state (dx9mode.cpp, dx9frame.cpp, dx9state.cpp)
// ---------------------------------------------------------------------------

// The Direct3D calls whose failures the back end handles, and the limiter's
// clock and sleep: the real ones by default; tests wrap them to inject faults.
struct Dx9Calls {
    HRESULT (*createDevice) (IDirect3D9 * d3d, UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags,
                             D3DPRESENT_PARAMETERS * settings, IDirect3DDevice9 ** device);
    HRESULT (*reset) (IDirect3DDevice9 * device, D3DPRESENT_PARAMETERS * settings);
    HRESULT (*present) (IDirect3DDevice9 * device);
    HRESULT (*setRenderTarget) (IDirect3DDevice9 * device, DWORD index, IDirect3DSurface9 * surface);
    HRESULT (*createDepthStencil) (IDirect3DDevice9 * device, UINT width, UINT height, D3DFORMAT format,
                                   IDirect3DSurface9 ** surface);
    uint64_t (*now) ();  // 100-ns units
    void (*sleep) (unsigned milliseconds);
};
Dx9Calls & Dx9GetCalls ();
const Dx9Calls & Dx9RealCalls ();

bool     Dx9ApplyModeChanges (IDx9::DxContext * context, uint32_t bits);
bool     Dx9DeviceCreateOrReset (IDx9::DxContext * context);
HRESULT  Dx9CreateDevice (IDx9::DxContext * context, DWORD flags, D3DPRESENT_PARAMETERS * settings);
unsigned Dx9BeginScene (IDx9::DxContext * context);
void     Dx9EndScene (IDx9::DxContext * context);
void     Dx9ApplyGamma (IDx9::DxContext * context);
// The ramp for a 16.16 gamma metric; flips the low bit of entry 255 when
// the ramp would equal current, so that the driver sees a change.
void     Dx9GammaRamp (int gamma, const D3DGAMMARAMP & current, D3DGAMMARAMP * ramp);
// Frames of at most this many milliseconds for a frame-rate cap; 0 for none.
unsigned Dx9MinFrameMs (int framesPerSecond);
// The refresh period in 100-ns units that presents are held to while they
// should wait for the retrace (vsync), of refresh, else the desktop's, else
// 60 Hz; 0 without vsync.
uint64_t Dx9RetracePeriod (bool vsync, unsigned refresh, unsigned desktopRefresh);
unsigned Dx9CmdApplyChanges (IDx9::DxContext * context, const DdiCmdValue & cmd);
unsigned Dx9CmdResetDevice (IDx9::DxContext * context);

// Pixel format of read-back data for a display format (asserts on others).
int      Dx9ReadBackFormat (D3DFORMAT format);
unsigned Dx9CmdPresent (IDx9::DxContext * context, const DdiCmdValue & cmd);
unsigned Dx9CmdReadBack (IDx9::DxContext * context, const DdiCmdReadBack & cmd);
unsigned Dx9CmdCopyToTexture (IDx9::DxContext * context, const DdiCmdId & cmd);

unsigned Dx9CmdClear (IDx9::DxContext * context, const DdiCmdClear & cmd);
unsigned Dx9CmdSetClipPlanes (IDx9::DxContext * context, const DdiCmdSetClipPlanes & cmd);
unsigned Dx9ApplyClipPlanes (IDx9::DxContext * context, const float * matrix);
void     Dx9SetClipTransform (IDx9::DxContext * context, const float * matrix, unsigned transformId);
unsigned Dx9CmdDisableCaps (IDx9::DxContext * context, const DdiCmdValue & cmd);
void     Dx9WriteCapsMetric (const IDx9::DxContext * context);
unsigned Dx9CmdSetFog (IDx9::DxContext * context, const DdiCmdSetFog & cmd);
unsigned Dx9CmdSetFadeRange (IDx9::DxContext * context, const DdiCmdSetFadeRange & cmd);
unsigned Dx9CmdSetRenderTarget (IDx9::DxContext * context, const DdiCmdSetRenderTarget & cmd);
unsigned Dx9CmdSetViewport (IDx9::DxContext * context, const DdiCmdSetViewport & cmd);
unsigned Dx9ApplyViewport (IDx9::DxContext * context);
// The D3DVIEWPORT9 of a 0..1 rectangle (y up) on a target.
D3DVIEWPORT9 Dx9ViewportRect (const float viewport[4], unsigned width, unsigned height);
unsigned Dx9CmdSetLight (IDx9::DxContext * context, const DdiCmdSetLight & cmd);

// ---------------------------------------------------------------------------
// DDI entry (dx9ddi.cpp)
// ---------------------------------------------------------------------------

// Runs one packet; consumed gets the bytes the walk must skip.
unsigned DdiDispatchCommand (unsigned deviceId, IDx9::DxContext * context, const DdiCommand * cmd,
                             unsigned * consumed);
// The table of the latest DDI_CMD_CREATE_DEVICE.
const DdiCallbacks & Dx9Callbacks ();
// The context of a device id, or null; for the tests.
IDx9::DxContext * Dx9DeviceTableGet (unsigned deviceId);
unsigned          Dx9DeviceTableCount ();

// Command handlers of the adapter list (dx9enum.cpp).
unsigned Dx9CmdQueryAdapter (const DdiCmdQueryAdapter & cmd);
unsigned Dx9CmdEnumMode (const DdiCmdEnumMode & cmd);
unsigned Dx9CmdDeviceInfo (const IDx9::DxContext * context, const DdiCmdDeviceInfo & cmd);

// ---------------------------------------------------------------------------
// Direct3D binding and vertex formats (dx9bind.cpp, dx9fvf.cpp)
// ---------------------------------------------------------------------------

// Null when Direct3D 9 is not available; binds on demand, counts nothing.
IDirect3D9 * Dx9GetDirect3D ();
// Binds when unbound and counts a reference even on failure; true when bound.
bool         Dx9BindAcquire ();
// Drops a reference; the last one frees the adapter list and d3d9.dll.
void         Dx9Unbind ();
unsigned     Dx9BindRefCount ();
bool         Dx9BindIsLoaded ();
// Runs inside the binding's guard after d3d9.dll is loaded; for the tests.
void         Dx9BindSetTestHook (void (*hook) ());

// Runs fn(arg) with processor faults on this thread caught: false when one
// was. Frames of fn are abandoned without destructors; fn must own nothing
// that needs one.
bool Dx9GuardRun (void (*fn) (void * arg), void * arg);

[[noreturn]] void Dx9CheckResult (HRESULT result, const char file[], int line);
#define DX9_CHECK(expr)                                    \
    do {                                                   \
        HRESULT dx9Result_ = (expr);                       \
        if (FAILED(dx9Result_))                            \
            Dx9CheckResult(dx9Result_, __FILE__, __LINE__); \
    } while (0)

// The back end's own format bits beside Direct3D's flexible vertex formats.
enum : uint32_t {
    D3DFVF_TANGENT       = 0x10000,
    D3DFVF_BITANGENT     = 0x20000,
    D3DFVF_TANGENT_FRAME = 0x40000,
    D3DFVF_OWN_MASK      = 0x70000,
};

uint32_t Dx9FvfFromGrFvf (uint32_t grfvf);
// Bytes of one vertex of a core format.
unsigned Dx9FvfVertexSize (uint32_t grfvf);
void     Dx9SetVertexFormat (IDx9::DxContext * context, uint32_t fvf);
void     Dx9VertexDeclCacheClear (IDx9::DxContext * context);
unsigned Dx9VertexDeclCacheCount (const IDx9::DxContext * context);
