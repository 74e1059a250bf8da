#include "testing/world/win32/play/bench/worldprofile.h"

#include "engine/gr/dx9/dx9local.h"
#include "testing/world/win32/play/worldplay.h"

#include <d3d9.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// The device's methods by their place in its interface.
enum : unsigned {
    SLOT_PRESENT                = 17,
    SLOT_CLEAR                  = 43,
    SLOT_DRAW_PRIMITIVE         = 81,
    SLOT_DRAW_INDEXED_PRIMITIVE = 82,
    SLOT_DRAW_PRIMITIVE_UP      = 83,
    SLOTS                       = 84,
};

using PresentCall     = HRESULT(STDMETHODCALLTYPE *) (IDirect3DDevice9 *, const RECT *, const RECT *, HWND,
                                                       const RGNDATA *);
using ClearCall       = HRESULT(STDMETHODCALLTYPE *) (IDirect3DDevice9 *, DWORD, const D3DRECT *, DWORD, D3DCOLOR,
                                                     float, DWORD);
using DrawCall        = HRESULT(STDMETHODCALLTYPE *) (IDirect3DDevice9 *, D3DPRIMITIVETYPE, UINT, UINT);
using DrawIndexedCall = HRESULT(STDMETHODCALLTYPE *) (IDirect3DDevice9 *, D3DPRIMITIVETYPE, INT, UINT, UINT, UINT,
                                                      UINT);
using DrawUpCall      = HRESULT(STDMETHODCALLTYPE *) (IDirect3DDevice9 *, D3DPRIMITIVETYPE, UINT, const void *, UINT);

struct ProfileCall {
    std::string what;
    std::string target;  // its render target's size
    double      pixels = 0;
    double      us     = 0;
    double      callUs = 0;  // of it, in the call itself
    unsigned    count  = 0;
};

struct ProfileState {
    void **                         table       = nullptr;  // the device's methods
    void *                          real[SLOTS] = {};
    IDirect3DQuery9 *               done        = nullptr;
    IDirect3DQuery9 *               occluded    = nullptr;
    unsigned                        index       = 0;  // of the call in its frame
    unsigned                        frames      = 0;
    std::map<unsigned, ProfileCall> calls;
} s_profile;

double ProfileNowUs () {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1e6 * (double) now.QuadPart / (double) frequency.QuadPart;
}

void ProfileWait (IDirect3DQuery9 * query, void * data, DWORD bytes) {
    while (query && query->GetData(data, bytes, D3DGETDATA_FLUSH) == S_FALSE)
        YieldProcessor();
}

// The state a draw's cost depends on.
std::string ProfileDescribe (IDirect3DDevice9 * device, const char kind[], unsigned primitives, std::string * size) {
    DWORD blend = 0, source = 0, dest = 0, z = 0, zWrite = 0, alphaTest = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    device->GetRenderState(D3DRS_SRCBLEND, &source);
    device->GetRenderState(D3DRS_DESTBLEND, &dest);
    device->GetRenderState(D3DRS_ZENABLE, &z);
    device->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
    device->GetRenderState(D3DRS_ALPHATESTENABLE, &alphaTest);
    IDirect3DSurface9 * target = nullptr, *backBuffer = nullptr;
    D3DSURFACE_DESC     desc   = {};
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (SUCCEEDED(device->GetRenderTarget(0, &target)) && target)
        target->GetDesc(&desc);
    *size = std::to_string(desc.Width) + "x" + std::to_string(desc.Height) + (target == backBuffer ? " back" : "");
    if (target)
        target->Release();
    if (backBuffer)
        backBuffer->Release();
    IDirect3DPixelShader9 * shader = nullptr;
    device->GetPixelShader(&shader);
    if (shader)
        shader->Release();
    // The first texture's filters, and every bound texture's size, levels and format.
    DWORD       minFilter = 0, mipFilter = 0, anisotropy = 0, fog = 0, writes = 0, zFunc = 0;
    std::string textures;
    for (DWORD stage = 0; stage < 8; ++stage) {
        IDirect3DBaseTexture9 * texture = nullptr;
        if (FAILED(device->GetTexture(stage, &texture)) || !texture)
            continue;
        D3DSURFACE_DESC level = {};
        if (texture->GetType() == D3DRTYPE_TEXTURE)
            ((IDirect3DTexture9 *) texture)->GetLevelDesc(0, &level);
        char format[8];
        if (level.Format > 0xff)
            snprintf(format, sizeof(format), "%.4s", (const char *) &level.Format);
        else
            snprintf(format, sizeof(format), "%u", (unsigned) level.Format);
        char text[48];
        snprintf(text, sizeof(text), " %ux%u/%u %s", level.Width, level.Height, (unsigned) texture->GetLevelCount(),
                 format);
        textures += text;
        texture->Release();
    }
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &minFilter);
    device->GetSamplerState(0, D3DSAMP_MIPFILTER, &mipFilter);
    device->GetSamplerState(0, D3DSAMP_MAXANISOTROPY, &anisotropy);
    device->GetRenderState(D3DRS_FOGENABLE, &fog);
    device->GetRenderState(D3DRS_COLORWRITEENABLE, &writes);
    device->GetRenderState(D3DRS_ZFUNC, &zFunc);
    DWORD stages = 0;
    for (DWORD op = 0; stages < 8; ++stages) {
        device->GetTextureStageState(stages, D3DTSS_COLOROP, &op);
        if (op == D3DTOP_DISABLE)
            break;
    }
    char text[320];
    snprintf(text, sizeof(text), "%-8s %4ux%-4u %-6s z%u%s/%u%s w%x %s%u%s %4u tri f%u/%u/%u tex%s", kind,
             desc.Width, desc.Height, blend ? (std::to_string(source) + "/" + std::to_string(dest)).c_str() : "opaque",
             z, zWrite ? "w" : "", zFunc, alphaTest ? " at" : "", writes, shader ? "ps" : "ff", shader ? 0 : stages,
             fog ? " fog" : "", primitives, minFilter, mipFilter, anisotropy,
             textures.empty() ? " none" : textures.c_str());
    return text;
}

template <class Call>
HRESULT ProfileDraw (IDirect3DDevice9 * device, const char kind[], unsigned primitives, Call call) {
    ProfileState &    s = s_profile;
    std::string       target;
    const std::string what = ProfileDescribe(device, kind, primitives, &target);
    if (s.occluded)
        s.occluded->Issue(D3DISSUE_BEGIN);
    const double start  = ProfileNowUs();
    HRESULT      result = call();
    const double called = ProfileNowUs();
    if (s.occluded)
        s.occluded->Issue(D3DISSUE_END);
    s.done->Issue(D3DISSUE_END);
    ProfileWait(s.done, nullptr, 0);
    const double us     = ProfileNowUs() - start;
    DWORD        pixels = 0;
    ProfileWait(s.occluded, &pixels, sizeof(pixels));
    ProfileCall & entry = s.calls[s.index++];
    entry.what          = what;
    entry.target        = target;
    entry.pixels += pixels;
    entry.us += us;
    entry.callUs += called - start;
    ++entry.count;
    return result;
}

HRESULT STDMETHODCALLTYPE ProfileDrawPrimitive (IDirect3DDevice9 * device, D3DPRIMITIVETYPE type, UINT first,
                                                UINT count) {
    return ProfileDraw(device, "draw", count, [&] {
        return ((DrawCall) s_profile.real[SLOT_DRAW_PRIMITIVE])(device, type, first, count);
    });
}

HRESULT STDMETHODCALLTYPE ProfileDrawIndexed (IDirect3DDevice9 * device, D3DPRIMITIVETYPE type, INT base,
                                              UINT least, UINT vertices, UINT first, UINT count) {
    return ProfileDraw(device, "indexed", count, [&] {
        return ((DrawIndexedCall) s_profile.real[SLOT_DRAW_INDEXED_PRIMITIVE])(device, type, base, least, vertices,
                                                                              first, count);
    });
}

HRESULT STDMETHODCALLTYPE ProfileDrawUp (IDirect3DDevice9 * device, D3DPRIMITIVETYPE type, UINT count,
                                         const void * data, UINT stride) {
    return ProfileDraw(device, "user", count, [&] {
        return ((DrawUpCall) s_profile.real[SLOT_DRAW_PRIMITIVE_UP])(device, type, count, data, stride);
    });
}

HRESULT STDMETHODCALLTYPE ProfileClear (IDirect3DDevice9 * device, DWORD rects, const D3DRECT * rect, DWORD flags,
                                        D3DCOLOR color, float z, DWORD stencil) {
    return ProfileDraw(device, flags & D3DCLEAR_TARGET ? "clear" : "clear z", 0, [&] {
        return ((ClearCall) s_profile.real[SLOT_CLEAR])(device, rects, rect, flags, color, z, stencil);
    });
}

HRESULT STDMETHODCALLTYPE ProfilePresent (IDirect3DDevice9 * device, const RECT * source, const RECT * dest,
                                          HWND window, const RGNDATA * region) {
    ProfileState & s      = s_profile;
    const double   start  = ProfileNowUs();
    HRESULT        result = ((PresentCall) s.real[SLOT_PRESENT])(device, source, dest, window, region);
    s.done->Issue(D3DISSUE_END);
    ProfileWait(s.done, nullptr, 0);
    ProfileCall & entry = s.calls[s.index];
    entry.what          = "present";
    entry.us += ProfileNowUs() - start;
    ++entry.count;
    s.index = 0;
    // The first frame began before the hooks: it is left out.
    if (!s.frames++)
        s.calls.clear();
    return result;
}

void ProfileSwap (unsigned slot, void * hook) {
    ProfileState & s = s_profile;
    DWORD          was;
    VirtualProtect(&s.table[slot], sizeof(void *), PAGE_READWRITE, &was);
    if (hook) {
        s.real[slot]  = s.table[slot];
        s.table[slot] = hook;
    } else {
        s.table[slot] = s.real[slot];
    }
    VirtualProtect(&s.table[slot], sizeof(void *), was, &was);
}

const unsigned PROFILE_SLOTS[] = { SLOT_PRESENT, SLOT_CLEAR, SLOT_DRAW_PRIMITIVE, SLOT_DRAW_INDEXED_PRIMITIVE,
                                   SLOT_DRAW_PRIMITIVE_UP };

bool ProfileStart () {
    IDirect3DDevice9 * device = nullptr;
    for (unsigned id = 0; id < Dx9DeviceTableCount() && !device; ++id)
        if (IDx9::DxContext * context = Dx9DeviceTableGet(id))
            device = context->device;
    ProfileState & s = s_profile;
    if (!device || FAILED(device->CreateQuery(D3DQUERYTYPE_EVENT, &s.done)))
        return false;
    if (FAILED(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &s.occluded)))
        s.occluded = nullptr;
    s.table = *(void ***) device;
    void * hooks[] = { (void *) ProfilePresent, (void *) ProfileClear, (void *) ProfileDrawPrimitive,
                       (void *) ProfileDrawIndexed, (void *) ProfileDrawUp };
    for (unsigned i = 0; i < std::size(PROFILE_SLOTS); ++i)
        ProfileSwap(PROFILE_SLOTS[i], hooks[i]);
    s.index  = 0;
    s.frames = 0;
    s.calls.clear();
    return true;
}

void ProfileStop () {
    ProfileState & s = s_profile;
    for (unsigned slot : PROFILE_SLOTS)
        ProfileSwap(slot, nullptr);
    s.done->Release();
    if (s.occluded)
        s.occluded->Release();
    s.done = s.occluded = nullptr;
}

} // namespace

void WorldProfileFrames (const char page[], unsigned frames) {
    if (!WorldPlayOnContext<bool>(ProfileStart))
        return;
    while (WorldPlayOnContext<unsigned>([] { return s_profile.frames; }) < frames + 1) {
    }
    const std::map<unsigned, ProfileCall> calls = WorldPlayOnContext<std::map<unsigned, ProfileCall>>([] {
        ProfileStop();
        return s_profile.calls;
    });
    std::vector<std::pair<unsigned, ProfileCall>> sorted(calls.begin(), calls.end());
    double total = 0;
    for (auto & [index, call] : sorted) {
        call.pixels /= call.count;
        call.us /= call.count;
        call.callUs /= call.count;
        total += call.us;
    }
    // A pass: the calls in a row into one render target (the present its own).
    printf("passes of %s, in order (calls, render target and whether it is the back buffer, calls, pixels, "
           "time):\n", page);
    for (size_t first = 0; first < sorted.size();) {
        size_t end    = first;
        double pixels = 0, us = 0;
        for (; end < sorted.size() && sorted[end].second.target == sorted[first].second.target; ++end) {
            pixels += sorted[end].second.pixels;
            us += sorted[end].second.us;
        }
        const std::string & target = sorted[first].second.target;
        printf("  %3u-%-3u  %-14s  %3zu calls  %9.0f px %7.2f ms\n", sorted[first].first, sorted[end - 1].first,
               target.empty() ? "present" : target.c_str(), end - first, pixels, us / 1000);
        first = end;
    }
    std::sort(sorted.begin(), sorted.end(), [] (const auto & a, const auto & b) { return a.second.us > b.second.us; });
    printf("profile of %s: %zu calls a frame, %.1f ms, over %u frames (call, kind, target, blend, depth and its "
           "test, alpha test, colour writes, shader or fixed stages, fog, triangles, the first texture's min/mip "
           "filters and anisotropy, each bound texture's size, levels and format, pixels, time, of it in the call "
           "before the draw is waited for)\n", page, sorted.size(), total / 1000, frames);
    for (const auto & [index, call] : sorted)
        printf("  %3u  %-120s %9.0f px %7.2f ms %7.2f\n", index, call.what.c_str(), call.pixels, call.us / 1000,
               call.callUs / 1000);
}
