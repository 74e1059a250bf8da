// State blocks on the real device. A forwarding wrapper over the device's
// state calls records which calls a step makes; the device itself is asked
// what it holds afterwards.

#include "engine/gr/dx9/tests/dx9test.h"

#include "engine/gr/dx9/dx9sblk.h"

#include <vector>

namespace {

struct SblkCall {
    char     kind;  // 'r' render, 's' sampler, 't' stage
    unsigned unit;
    unsigned state;
    uint32_t value;
    bool operator== (const SblkCall &) const = default;
};

// Slots of IDirect3DDevice9's table, in its declared order.
constexpr unsigned SBLK_SLOTS                 = 119;
constexpr unsigned SBLK_SET_RENDER_STATE      = 57;
constexpr unsigned SBLK_SET_STAGE_STATE       = 67;
constexpr unsigned SBLK_SET_SAMPLER_STATE     = 69;

struct SblkSpy {
    void **               original = nullptr;
    void *                table[SBLK_SLOTS];
    std::vector<SblkCall> calls;
};
SblkSpy s_sblkSpy;

using SblkSet = HRESULT(STDMETHODCALLTYPE *)(IDirect3DDevice9 *, DWORD, DWORD, DWORD);

HRESULT STDMETHODCALLTYPE SblkSetRender (IDirect3DDevice9 * device, D3DRENDERSTATETYPE state, DWORD value) {
    s_sblkSpy.calls.push_back({ 'r', 0, (unsigned) state, value });
    using Fn = HRESULT(STDMETHODCALLTYPE *)(IDirect3DDevice9 *, D3DRENDERSTATETYPE, DWORD);
    return ((Fn) s_sblkSpy.original[SBLK_SET_RENDER_STATE])(device, state, value);
}

HRESULT STDMETHODCALLTYPE SblkSetStage (IDirect3DDevice9 * device, DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                        DWORD value) {
    s_sblkSpy.calls.push_back({ 't', (unsigned) stage, (unsigned) state, value });
    return ((SblkSet) s_sblkSpy.original[SBLK_SET_STAGE_STATE])(device, stage, state, value);
}

HRESULT STDMETHODCALLTYPE SblkSetSampler (IDirect3DDevice9 * device, DWORD sampler, D3DSAMPLERSTATETYPE state,
                                          DWORD value) {
    s_sblkSpy.calls.push_back({ 's', (unsigned) sampler, (unsigned) state, value });
    return ((SblkSet) s_sblkSpy.original[SBLK_SET_SAMPLER_STATE])(device, sampler, state, value);
}

class Dx9StateBlock : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        OpenDevice(32, 32);
        if (HasFatalFailure())
            return;
        // The wrapper: a copy of the device's table whose state setters log
        // and forward.
        void *** object    = (void ***) m_context->device;
        s_sblkSpy.original = *object;
        memcpy(s_sblkSpy.table, s_sblkSpy.original, sizeof(s_sblkSpy.table));
        s_sblkSpy.table[SBLK_SET_RENDER_STATE]  = (void *) SblkSetRender;
        s_sblkSpy.table[SBLK_SET_STAGE_STATE]   = (void *) SblkSetStage;
        s_sblkSpy.table[SBLK_SET_SAMPLER_STATE] = (void *) SblkSetSampler;
        *object = s_sblkSpy.table;
        s_sblkSpy.calls.clear();
    }
    void TearDown () override {
        if (m_context && s_sblkSpy.original)
            *(void ***) m_context->device = s_sblkSpy.original;
        s_sblkSpy.original = nullptr;
        Dx9CoreDeviceTest::TearDown();
    }
    std::vector<SblkCall> Take () {
        std::vector<SblkCall> calls = std::move(s_sblkSpy.calls);
        s_sblkSpy.calls.clear();
        return calls;
    }
    DWORD Render (D3DRENDERSTATETYPE state) {
        DWORD value = 0xDEADBEEF;
        m_context->device->GetRenderState(state, &value);
        return value;
    }
};

} // namespace

TEST_F(Dx9StateBlock, TheWrapperSeesTheDevicesStateCalls) {
    m_context->device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    m_context->device->SetSamplerState(2, D3DSAMP_ADDRESSW, D3DTADDRESS_CLAMP);
    m_context->device->SetTextureStageState(1, D3DTSS_RESULTARG, D3DTA_TEMP);
    EXPECT_EQ((std::vector<SblkCall>{ { 'r', 0, D3DRS_FOGENABLE, FALSE },
                                      { 's', 2, D3DSAMP_ADDRESSW, D3DTADDRESS_CLAMP },
                                      { 't', 1, D3DTSS_RESULTARG, D3DTA_TEMP } }),
              Take());
}

TEST_F(Dx9StateBlock, RenderBlockPutsBackWhatTheNextBlockLeavesOut) {
    const uint32_t blend[] = { 0x08180000, 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1 };
    Dx9StateApplyRenderBlock(m_context, arrsize(blend), blend);
    EXPECT_EQ((std::vector<SblkCall>{ { 'r', 0, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA },
                                      { 'r', 0, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA },
                                      { 'r', 0, D3DRS_ALPHABLENDENABLE, 1 } }),
              Take());
    const uint32_t source[] = { 0x00080000, 0, D3DBLEND_SRCALPHA };
    Dx9StateApplyRenderBlock(m_context, arrsize(source), source);
    EXPECT_EQ((std::vector<SblkCall>{ { 'r', 0, D3DRS_DESTBLEND, D3DBLEND_ZERO },
                                      { 'r', 0, D3DRS_ALPHABLENDENABLE, 0 } }),
              Take());
    EXPECT_EQ((DWORD) D3DBLEND_SRCALPHA, Render(D3DRS_SRCBLEND));
    EXPECT_EQ((DWORD) D3DBLEND_ZERO, Render(D3DRS_DESTBLEND));
    EXPECT_EQ(0x00080000u, m_context->rsNonDefault[0]);

    // States 32 to 63 take the second mask word.
    const uint32_t stencil[] = { 0, 1u << (D3DRS_STENCILFUNC - 32), D3DCMP_EQUAL };
    Dx9StateApplyRenderBlock(m_context, arrsize(stencil), stencil);
    EXPECT_EQ((std::vector<SblkCall>{ { 'r', 0, D3DRS_SRCBLEND, D3DBLEND_ONE },
                                      { 'r', 0, D3DRS_STENCILFUNC, D3DCMP_EQUAL } }),
              Take());
}

TEST_F(Dx9StateBlock, StageAndSamplerBlocksResetToTheirDefaults) {
    const uint32_t listed[] = { 1u << D3DTSS_TEXCOORDINDEX | 1u << D3DTSS_COLOROP, D3DTOP_ADD, 0 };
    Dx9StateApplyStageBlock(m_context, 3, arrsize(listed), listed);
    Take();
    const uint32_t empty[] = { 0 };
    Dx9StateApplyStageBlock(m_context, 3, arrsize(empty), empty);
    EXPECT_EQ((std::vector<SblkCall>{ { 't', 3, D3DTSS_COLOROP, D3DTOP_DISABLE },
                                      { 't', 3, D3DTSS_TEXCOORDINDEX, 3 } }),
              Take());
    Dx9StateApplyStageBlock(m_context, 0, arrsize(listed), listed);
    Dx9StateApplyStageBlock(m_context, 0, arrsize(empty), empty);
    std::vector<SblkCall> calls = Take();
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ((SblkCall{ 't', 0, D3DTSS_COLOROP, D3DTOP_MODULATE }), calls[2]);

    const uint32_t filter[] = { 1u << D3DSAMP_MAGFILTER | 1u << D3DSAMP_MINFILTER, D3DTEXF_LINEAR, D3DTEXF_POINT };
    Dx9StateApplySamplerBlock(m_context, 6, arrsize(filter), filter);
    Dx9StateApplySamplerBlock(m_context, 6, arrsize(filter), filter);
    const uint32_t clamp[] = { 1u << D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP };
    Dx9StateApplySamplerBlock(m_context, 6, arrsize(clamp), clamp);
    EXPECT_EQ((std::vector<SblkCall>{ { 's', 6, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR },
                                      { 's', 6, D3DSAMP_MINFILTER, D3DTEXF_POINT },
                                      { 's', 6, D3DSAMP_MAGFILTER, D3DTEXF_POINT },
                                      { 's', 6, D3DSAMP_MINFILTER, D3DTEXF_POINT },
                                      { 's', 6, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP } }),
              Take());
}

TEST_F(Dx9StateBlock, SingleRenderStateTracksItsDefault) {
    Dx9StateSetRenderState(m_context, D3DRS_CULLMODE, D3DCULL_CCW);
    EXPECT_TRUE(Take().empty());
    Dx9StateSetRenderState(m_context, D3DRS_CULLMODE, D3DCULL_NONE);
    EXPECT_EQ(1u << D3DRS_CULLMODE, m_context->rsNonDefault[0]);
    Dx9StateSetRenderState(m_context, D3DRS_CULLMODE, D3DCULL_NONE);
    Dx9StateSetRenderState(m_context, D3DRS_CULLMODE, D3DCULL_CCW);
    EXPECT_EQ((std::vector<SblkCall>{ { 'r', 0, D3DRS_CULLMODE, D3DCULL_NONE },
                                      { 'r', 0, D3DRS_CULLMODE, D3DCULL_CCW } }),
              Take());
    EXPECT_EQ(0u, m_context->rsNonDefault[0]);
    EXPECT_EQ((DWORD) D3DCULL_CCW, Render(D3DRS_CULLMODE));
}

TEST_F(Dx9StateBlock, ResetLeavesEveryDefaultAndNothingMarked) {
    const uint32_t blend[] = { 0x08180000, 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1 };
    Dx9StateApplyRenderBlock(m_context, arrsize(blend), blend);
    Take();
    EXPECT_EQ(DDI_OK, SendOne(DeviceId(), DDI_CMD_RESET_DEVICE));
    EXPECT_EQ(0u, m_context->rsNonDefault[0]);
    EXPECT_EQ((DWORD) D3DBLEND_ONE, Render(D3DRS_SRCBLEND));
    EXPECT_EQ((DWORD) 0, Render(D3DRS_ALPHABLENDENABLE));
    std::vector<SblkCall> calls = Take();
    unsigned stage7 = 0;
    for (const SblkCall & call : calls) {
        EXPECT_FALSE(call.kind == 't' && call.unit && call.state == D3DTSS_TEXCOORDINDEX) << call.unit;
        stage7 += call.kind == 't' && call.unit == 7;
    }
    EXPECT_GT(stage7, 0u);

    Dx9StateSetOverlay(m_context);
    EXPECT_EQ(0x08180000u, m_context->rsNonDefault[0]);
    EXPECT_EQ(0x60u, m_context->samplerNonDefault[0]);
    EXPECT_EQ(0x3eu, m_context->tssNonDefault[0]);
    EXPECT_EQ(0u, m_context->samplerNonDefault[1]);
}

TEST_F(Dx9StateBlock, MalformedOrUnresettableBlocks) {
    const uint32_t shortBlock[] = { 0x00080000, 0 };
    EXPECT_ASSERT(Dx9StateApplyRenderBlock(m_context, arrsize(shortBlock), shortBlock), "count == 2 + bits");
    const uint32_t oneWord[] = { 0 };
    EXPECT_ASSERT(Dx9StateApplyRenderBlock(m_context, 1, oneWord), "count >= 2");
    EXPECT_ASSERT(Dx9StateDefaultRender(D3DRS_ZENABLE), "result != NODEF");

    const uint32_t depth[] = { 1u << D3DRS_ZENABLE, 0, 1 };
    const uint32_t blend[] = { 0x08180000, 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1 };
    EXPECT_FALSE(Dx9StateRenderBlockValid(arrsize(depth), depth)) << "its reset would be fatal";
    EXPECT_FALSE(Dx9StateRenderBlockValid(arrsize(shortBlock), shortBlock));
    EXPECT_FALSE(Dx9StateRenderBlockValid(1, oneWord));
    EXPECT_TRUE(Dx9StateRenderBlockValid(arrsize(blend), blend));
}
