// The performance overlay: a framed plot of the current graph's recent
// samples with grid lines and value labels, a legend and a box of toggles.
// Text is rendered through GDI once per string list into a texture whose
// alpha is the glyph coverage.

#include "engine/gr/dx9/dx9perf.h"

#include <cmath>
#include <cstdio>

#include "base/rtl/error.h"
#include "engine/gr/grint.h"

using IDx9::DxContext;
using IDx9::DxPerfGraph;
using IDx9::DxPerfHud;
using IDx9::DxPerfText;
using IDx9::DxPerfTextVertex;
using IDx9::DxPerfVertex;

namespace {

constexpr unsigned DX9PERF_TEXT_WIDTH  = 128;
constexpr unsigned DX9PERF_ROW         = 16;
constexpr unsigned DX9PERF_MIN_WIDTH   = 192;
constexpr uint32_t DX9PERF_WHITE       = 0xFFFFFFFF;
constexpr uint32_t DX9PERF_GRID        = 0xFF7F7F7F;
constexpr uint32_t DX9PERF_UNSET       = 0xFFC0C0C0;
constexpr DWORD    DX9PERF_LINE_FVF    = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr DWORD    DX9PERF_TEXT_FVF    = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

unsigned Dx9perfPow2 (unsigned value) {
    unsigned result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

// Rows of 16 pixels, white with the coverage as alpha. No texture when
// Direct3D or GDI refuses: that text is not drawn.
void Dx9perfMakeText (IDirect3DDevice9 * device, DxPerfText * text, unsigned count, const wchar_t * const strings[],
                      unsigned height = 0) {
    if (!height)
        height = Dx9perfPow2(count * DX9PERF_ROW);
    text->height = height;
    if (FAILED(device->CreateTexture(DX9PERF_TEXT_WIDTH, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                     &text->texture, nullptr))) {
        text->texture = nullptr;
        return;
    }
    BITMAPINFO info              = {};
    info.bmiHeader.biSize        = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth       = DX9PERF_TEXT_WIDTH;
    info.bmiHeader.biHeight      = -(LONG) height;
    info.bmiHeader.biPlanes      = 1;
    info.bmiHeader.biBitCount    = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC      screen = GetDC(nullptr);
    HDC      dc     = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    void *   bits   = nullptr;
    HBITMAP  bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HFONT    font   = CreateFontW(DX9PERF_ROW, 0, 0, 0, 0, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Verdana");
    D3DLOCKED_RECT locked;
    if (dc && bitmap && bits && SUCCEEDED(text->texture->LockRect(0, &locked, nullptr, 0))) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HGDIOBJ oldFont   = font ? SelectObject(dc, font) : nullptr;
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkColor(dc, RGB(0, 0, 0));
        RECT all = { 0, 0, (LONG) DX9PERF_TEXT_WIDTH, (LONG) height };
        FillRect(dc, &all, (HBRUSH) GetStockObject(BLACK_BRUSH));
        for (unsigned i = 0; i < count; ++i)
            TextOutW(dc, 0, (int) (DX9PERF_ROW * i), strings[i], (int) wcslen(strings[i]));
        GdiFlush();
        for (unsigned y = 0; y < height; ++y) {
            const uint32_t * source = (const uint32_t *) bits + DX9PERF_TEXT_WIDTH * y;
            auto *           dest   = (uint32_t *) ((uint8_t *) locked.pBits + locked.Pitch * (int) y);
            for (unsigned x = 0; x < DX9PERF_TEXT_WIDTH; ++x)
                dest[x] = (source[x] >> 16 & 0xFF) << 24 | 0x00FFFFFF;
        }
        text->texture->UnlockRect(0);
        if (oldFont)
            SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
    }
    else {
        text->texture->Release();
        text->texture = nullptr;
    }
    if (font)
        DeleteObject(font);
    if (bitmap)
        DeleteObject(bitmap);
    if (dc)
        DeleteDC(dc);
}

void Dx9perfFreeText (DxPerfText * text) {
    if (text->texture)
        text->texture->Release();
    text->texture = nullptr;
}

// Two clockwise triangles of a 128 x 16 quad showing the row.
void Dx9perfQuad (DxPerfText * text, float x, float y, unsigned row, uint32_t color) {
    if (!text->height)
        return;
    float w  = (float) DX9PERF_TEXT_WIDTH, h = (float) DX9PERF_ROW;
    float v0 = (float) (row * DX9PERF_ROW) / (float) text->height;
    float v1 = (float) ((row + 1) * DX9PERF_ROW) / (float) text->height;
    const DxPerfTextVertex tl = { x, y, 0, 1, color, 0, v0 }, tr = { x + w, y, 0, 1, color, 1, v0 };
    const DxPerfTextVertex bl = { x, y + h, 0, 1, color, 0, v1 }, br = { x + w, y + h, 0, 1, color, 1, v1 };
    for (const DxPerfTextVertex & vertex : { tl, tr, bl, tr, br, bl })
        text->quads.Add(vertex);
}

void Dx9perfLine (DxPerfGraph * graph, float x0, float y0, float x1, float y1, uint32_t color) {
    graph->lines.Add({ x0, y0, 0, 1, color });
    graph->lines.Add({ x1, y1, 0, 1, color });
}

void Dx9perfFrame (DxPerfGraph * graph, float left, float top, float right, float bottom) {
    Dx9perfLine(graph, left, top, right, top, DX9PERF_WHITE);
    Dx9perfLine(graph, right, top, right, bottom, DX9PERF_WHITE);
    Dx9perfLine(graph, right, bottom, left, bottom, DX9PERF_WHITE);
    Dx9perfLine(graph, left, bottom, left, top, DX9PERF_WHITE);
}

DxPerfGraph * Dx9perfGraph (DxPerfHud * hud, unsigned id) {
    return id < hud->graphs.Count() ? hud->graphs[id] : nullptr;
}

void Dx9perfLayout (DxPerfGraph * graph, IDirect3DDevice9 * device, unsigned width, unsigned height) {
    bool resized    = width != graph->width || height != graph->height;
    graph->width    = width;
    graph->height   = height;
    graph->relayout = false;
    unsigned plot   = height * 60 / 100;
    graph->top      = (float) ((height - plot) / 2);
    graph->bottom   = graph->top + (float) plot;
    graph->left     = 4;
    graph->right    = (float) (width - 188);
    float top = graph->top, bottom = graph->bottom, right = graph->right;

    if (resized) {
        unsigned count = (width - DX9PERF_MIN_WIDTH) / 2;
        for (unsigned i = 0; i < graph->series.Count(); ++i) {
            TArray<DxPerfVertex> & line = *graph->series[i];
            line.SetCount(count);
            for (unsigned j = 0; j < count; ++j)
                line[j] = { (float) (2 * j + 4), bottom, 0, 1, graph->colors[i] };
        }
        graph->ring = 0;
    }

    graph->lines.SetCount(0);
    Dx9perfFrame(graph, graph->left, top, right, bottom);
    for (unsigned j = 1; j <= 9; ++j) {
        float y = top + (bottom - top) * (float) j / 10;
        Dx9perfLine(graph, 5, y, right, y, DX9PERF_GRID);
    }

    if (!graph->labels.height) {
        wchar_t         rows[10][16];
        const wchar_t * strings[10];
        for (unsigned j = 1; j <= 10; ++j) {
            Dx9PerfHudLabel(graph->minimum, graph->maximum, j, rows[j - 1]);
            strings[j - 1] = rows[j - 1];
        }
        Dx9perfMakeText(device, &graph->labels, 10, strings, 256);
    }
    graph->labels.quads.SetCount(0);
    for (unsigned j = 0; j < 10; ++j)
        Dx9perfQuad(&graph->labels, floorf(right) + 1, floorf(top + (bottom - top) * (float) j / 10) - 8, 9 - j,
                    DX9PERF_WHITE);

    float legendLeft = (float) (width - 124), legendRight = (float) (width - 4);
    float legendBottom = top + (float) (DX9PERF_ROW * graph->series.Count());
    Dx9perfFrame(graph, legendLeft, top, legendRight, legendBottom);
    graph->names.quads.SetCount(0);
    for (unsigned i = 0; i < graph->series.Count(); ++i)
        Dx9perfQuad(&graph->names, floorf(legendLeft) + 2, floorf(top) + (float) (DX9PERF_ROW * i), i,
                    graph->colors[i]);

    float boxTop = legendBottom + 20, boxBottom = boxTop + (float) (20 * graph->toggleCount);
    graph->toggleNames.quads.SetCount(0);
    if (graph->toggleCount) {
        Dx9perfFrame(graph, legendLeft, boxTop, legendRight, boxBottom);
        for (unsigned k = 0; k < graph->toggleCount; ++k) {
            float y = floorf(boxTop) + 2 + (float) (20 * k), x = legendLeft + 2;
            Dx9perfFrame(graph, x, y, x + 16, y + 16);
            bool set = (graph->toggles >> k & 1) != 0;
            if (set) {
                Dx9perfLine(graph, x + 1, y + 8, x + 16.0f / 3, y + 14, DX9PERF_WHITE);
                Dx9perfLine(graph, x + 16.0f / 3, y + 14, x + 15, y + 1, DX9PERF_WHITE);
            }
            Dx9perfQuad(&graph->toggleNames, floorf(legendLeft) + 20, y, k, set ? DX9PERF_WHITE : DX9PERF_UNSET);
        }
    }

    graph->titles.quads.SetCount(0);
    Dx9perfQuad(&graph->titles, 5, floorf(top) - 16, 0, DX9PERF_WHITE);
    Dx9perfQuad(&graph->titles, floorf(legendLeft) + 1, floorf(top) - 16, 1, DX9PERF_WHITE);
    if (boxBottom > boxTop)
        Dx9perfQuad(&graph->titles, floorf(legendLeft) + 1, floorf(boxTop) - 16, 2, DX9PERF_WHITE);
}

void Dx9perfDrawText (IDirect3DDevice9 * device, const DxPerfText & text) {
    if (!text.texture || !text.quads.Count())
        return;
    device->SetTexture(0, text.texture);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, text.quads.Count() / 3, text.quads.Ptr(), sizeof(DxPerfTextVertex));
}

void Dx9perfDestroyGraph (DxPerfGraph * graph) {
    Dx9perfFreeText(&graph->titles);
    Dx9perfFreeText(&graph->labels);
    Dx9perfFreeText(&graph->names);
    Dx9perfFreeText(&graph->toggleNames);
    for (TArray<DxPerfVertex> * line : graph->series)
        delete line;
    delete graph;
}

DxPerfGraph * Dx9perfCreateGraph (DxContext * context, DxPerfHud * hud, unsigned id) {
    const DdiCallbacks &    core = Dx9Callbacks();
    const wchar_t *         title = nullptr;
    unsigned                seriesCount = 0, toggleCount = 0;
    const wchar_t * const * seriesNames = nullptr;
    const wchar_t * const * toggleNames = nullptr;
    const uint32_t *        colors      = nullptr;
    float                   range[2]    = {};
    uint32_t                toggles     = 0;
    core.DdiPerfGraphGetData(id, &title, &seriesCount, &seriesNames, &colors, range, &toggleCount, &toggleNames,
                             &toggles);
    if (!seriesCount)
        return nullptr;
    auto * graph        = new DxPerfGraph;
    graph->graphId      = id;
    graph->minimum      = range[0];
    graph->maximum      = range[1];
    graph->toggles      = toggles;
    graph->toggleCount  = toggleCount < 32 ? toggleCount : 32;
    for (unsigned i = 0; i < seriesCount; ++i) {
        graph->colors.Add(colors[i]);
        graph->series.Add(new TArray<DxPerfVertex>(9));
    }
    const wchar_t * titles[3] = { title ? title : L"", L"Legend", L"Toggles" };
    Dx9perfMakeText(hud->device, &graph->titles, 3, titles);
    Dx9perfMakeText(hud->device, &graph->names, seriesCount, seriesNames);
    if (graph->toggleCount)
        Dx9perfMakeText(hud->device, &graph->toggleNames, graph->toggleCount, toggleNames);
    unsigned count = hud->graphs.Count();
    if (id >= count) {
        hud->graphs.SetCount(id + 1);
        hud->graphs.ZeroRange(count, id + 1 - count);
    }
    hud->graphs[id] = graph;
    if (core.DdiIdMarkDevice)
        core.DdiIdMarkDevice(context->deviceIndex, DDI_ID_PERF_GRAPH, id);
    return graph;
}

} // namespace

void Dx9PerfHudLabel (float minimum, float maximum, unsigned j, wchar_t text[16]) {
    float range = maximum - minimum;
    swprintf(text, 16, fmodf(range, 10) < 0.01f ? L"%0.0f" : L"%0.2f", (double) (minimum + range * (float) j / 10));
}

DxPerfHud * Dx9PerfHudCreate (IDirect3DDevice9 * device) {
    auto * hud   = new DxPerfHud;
    hud->device  = device;
    hud->graphs.Add(nullptr);
    return hud;
}

void Dx9PerfHudDestroy (DxPerfHud * hud) {
    for (DxPerfGraph * graph : hud->graphs) {
        if (graph)
            Dx9perfDestroyGraph(graph);
    }
    delete hud;
}

void Dx9PerfHudSetVisible (DxPerfHud * hud, bool visible) {
    hud->visible = visible;
}

void Dx9PerfHudSample (DxContext * context, const DdiCmdPerfGraphSample & cmd) {
    auto * hud = (DxPerfHud *) context->perfHud;
    if (!hud || !cmd.graphId)
        return;
    DxPerfGraph * graph = Dx9perfGraph(hud, cmd.graphId);
    if (!graph && !(graph = Dx9perfCreateGraph(context, hud, cmd.graphId)))
        return;
    unsigned count = graph->series[0]->Count();
    if (!count || graph->ring >= count)
        return;
    float range = graph->maximum - graph->minimum;
    for (unsigned i = 0; i < graph->series.Count(); ++i) {
        // A range of nothing plots every sample at the bottom.
        float t = range != 0 ? (cmd.samples[i] - graph->minimum) / range : 0;
        t       = t < 0 ? 0 : t > 1 ? 1 : t;
        (*graph->series[i])[graph->ring].y = graph->top + (1 - t) * (graph->bottom - graph->top);
    }
    if (++graph->ring == count)
        graph->ring = 0;
}

void Dx9PerfHudDestroyGraph (DxContext * context, unsigned graphId) {
    auto *        hud   = (DxPerfHud *) context->perfHud;
    DxPerfGraph * graph = hud ? Dx9perfGraph(hud, graphId) : nullptr;
    if (!graph)
        return;
    Dx9perfDestroyGraph(graph);
    hud->graphs[graphId] = nullptr;
    if (hud->current == graphId) {
        Dx9PerfHudCycle(hud, false);
        if (hud->current == graphId)
            hud->current = 0;
    }
}

void Dx9PerfHudCycle (DxPerfHud * hud, bool backwards) {
    unsigned count = hud->graphs.Count();
    unsigned id    = hud->current;
    do {
        id = backwards ? (id ? id - 1 : count - 1) : (id + 1) % count;
        if (hud->graphs[id]) {
            hud->current = id;
            return;
        }
    } while (id != hud->current);
}

void Dx9PerfHudKey (DxPerfHud * hud, unsigned character) {
    DxPerfGraph * graph = Dx9perfGraph(hud, hud->current);
    if (!graph)
        return;
    unsigned bit;
    if (character >= '0' && character <= '9')
        bit = character - '0';
    else if (character >= 'a' && character <= 'z')
        bit = (character - 'a' + 10) % 32;
    else
        return;
    graph->toggles ^= 1u << bit;
    graph->relayout = true;
    if (const auto set = Dx9Callbacks().DdiPerfGraphSetToggle)
        set(graph->graphId, graph->toggles);
}

void Dx9PerfHudDraw (DxPerfHud * hud, IDirect3DDevice9 * device) {
    if (!hud->visible)
        return;
    if (!Dx9perfGraph(hud, hud->current))
        Dx9PerfHudCycle(hud, false);
    DxPerfGraph * graph = Dx9perfGraph(hud, hud->current);
    if (!graph)
        return;
    IDirect3DSurface9 * backBuffer = nullptr;
    D3DSURFACE_DESC     desc;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return;
    HRESULT described = backBuffer->GetDesc(&desc);
    backBuffer->Release();
    // The plot needs room beside the legend; narrower frames go without.
    if (FAILED(described) || desc.Width < DX9PERF_MIN_WIDTH)
        return;
    if (desc.Width != graph->width || desc.Height != graph->height || graph->relayout)
        Dx9perfLayout(graph, device, desc.Width, desc.Height);

    device->BeginScene();
    device->SetFVF(DX9PERF_LINE_FVF);
    device->DrawPrimitiveUP(D3DPT_LINELIST, graph->lines.Count() / 2, graph->lines.Ptr(), sizeof(DxPerfVertex));
    for (TArray<DxPerfVertex> * line : graph->series) {
        if (line->Count() > 1)
            device->DrawPrimitiveUP(D3DPT_LINESTRIP, line->Count() - 1, line->Ptr(), sizeof(DxPerfVertex));
    }
    device->SetFVF(DX9PERF_TEXT_FVF);
    Dx9perfDrawText(device, graph->labels);
    Dx9perfDrawText(device, graph->titles);
    Dx9perfDrawText(device, graph->names);
    Dx9perfDrawText(device, graph->toggleNames);
    device->SetTexture(0, nullptr);
    device->EndScene();
}

unsigned Dx9CmdPerfHud (DxContext * context, const DdiCmdValue & cmd) {
    if (!context->device)
        return DDI_ERR_NO_DEVICE;
    if (context->devLost)
        return DDI_ERR_DEVICE_LOST;
    auto * hud = (DxPerfHud *) context->perfHud;
    if (!cmd.value) {
        if (hud)
            Dx9PerfHudSetVisible(hud, false);
    }
    else if (!hud) {
        context->perfHud = Dx9PerfHudCreate(context->device);
    }
    else {
        Dx9PerfHudSetVisible(hud, true);
    }
    return DDI_OK;
}
