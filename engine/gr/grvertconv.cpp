// The fast vertex converters: one loop per registered format pair, each the
// shared per-vertex conversion with its plan fixed at compile time.

#include "engine/gr/grvertlocal.h"

GR_CONVERTER_ANCHOR(GrVertConv);

namespace {

template <uint32_t DEST, uint32_t SOURCE, bool TRANSFORM>
class CFvfFastConverter final : public GrFvfConverter {
public:
    CFvfFastConverter () : GrFvfConverter(DEST, SOURCE, TRANSFORM) {}

    void Convert (void * destBegin, void * destEnd, const void * source, unsigned count,
                  const GrMatrix * matrices) const override {
        static constexpr FvfPlan PLAN = FvfMakePlan(DEST, SOURCE, TRANSFORM);
        uint8_t *       dest     = (uint8_t *) destBegin;
        const uint8_t * destTerm = (const uint8_t *) destEnd;
        const uint8_t * s        = (const uint8_t *) source;
        for (unsigned i = 0; i < count; ++i, dest += PLAN.dest.size, s += PLAN.source.size)
            FvfConvertVertex(PLAN, dest, s, matrices);
        ASSERT(dest == destTerm);
    }
};

// Position, group, normal, tangent and bitangent, tangent frame, texture sets.
constexpr uint32_t P  = GR_FVF_POSITION;
constexpr uint32_t G  = GR_FVF_GROUP;
constexpr uint32_t N  = GR_FVF_NORMAL;
constexpr uint32_t TB = GR_FVF_TANGENT | GR_FVF_BITANGENT;
constexpr uint32_t F  = GR_FVF_TANGENT_FRAME;
constexpr uint32_t T1 = GR_FVF_TEXCOORDS(1);
constexpr uint32_t T2 = GR_FVF_TEXCOORDS(2);
constexpr uint32_t T3 = GR_FVF_TEXCOORDS(3);
constexpr uint32_t T4 = GR_FVF_TEXCOORDS(4);

// In registration order: {destination, source, transform}.
CFvfFastConverter<P, P | N, false>                       s_conv00;
CFvfFastConverter<P | N, P, false>                       s_conv01;
CFvfFastConverter<P | N, P | G | N, true>                s_conv02;
CFvfFastConverter<P | T1, P | N | T1, false>             s_conv03;
CFvfFastConverter<P | N | T1, P | T1, false>             s_conv04;
CFvfFastConverter<P | N | T1, P | N | T1, true>          s_conv05;
CFvfFastConverter<P | T1, P | G | T1, true>              s_conv06;
CFvfFastConverter<P | N | T1, P | G | N | T1, true>      s_conv07;
CFvfFastConverter<P | T2, P | N | T2, false>             s_conv08;
CFvfFastConverter<P | N | T2, P | T2, false>             s_conv09;
CFvfFastConverter<P | N | T2, P | N | T2, true>          s_conv10;
CFvfFastConverter<P | N | T2, P | G | N | T2, true>      s_conv11;
CFvfFastConverter<P | T3, P | N | T3, false>             s_conv12;
CFvfFastConverter<P | N | T3, P | T3, false>             s_conv13;
CFvfFastConverter<P | N | T3, P | N | T3, true>          s_conv14;
CFvfFastConverter<P | N | T3, P | G | N | T3, true>      s_conv15;
CFvfFastConverter<P | T4, P | N | T4, false>             s_conv16;
CFvfFastConverter<P | N | T4, P | T4, false>             s_conv17;
CFvfFastConverter<P | N | T4, P | N | T4, true>          s_conv18;
CFvfFastConverter<P | N | T4, P | G | N | T4, true>      s_conv19;
CFvfFastConverter<P | N, P | N | T1, false>              s_conv20;
CFvfFastConverter<P | N, P | N | T2, false>              s_conv21;
CFvfFastConverter<P | N, P | N | T3, false>              s_conv22;
CFvfFastConverter<P | N, P | N | T4, false>              s_conv23;
CFvfFastConverter<P | N, P | G | N | T1, true>           s_conv24;
CFvfFastConverter<P | N, P | G | N | T2, true>           s_conv25;
CFvfFastConverter<P | N, P | G | N | T3, true>           s_conv26;
CFvfFastConverter<P | N, P | G | N | T4, true>           s_conv27;
CFvfFastConverter<P | N | T3, P | N | T1, false>         s_conv28;
CFvfFastConverter<P | N | T3, P | N | T2, false>         s_conv29;
CFvfFastConverter<P | N | T1, P | N | T2, false>         s_conv30;
CFvfFastConverter<P | N | T3, P | N | T1, true>          s_conv31;
CFvfFastConverter<P | N | T3, P | N | T2, true>          s_conv32;
CFvfFastConverter<P | N | T1, P | N | T2, true>          s_conv33;
CFvfFastConverter<P | F | T1, P | N | TB | T1, false>    s_conv34;
CFvfFastConverter<P | F | T2, P | N | TB | T2, false>    s_conv35;
CFvfFastConverter<P | F | T2, P | G | N | TB | T2, true> s_conv36;
CFvfFastConverter<P | G | F | T2, P | G | N | TB | T2, false> s_conv37;
CFvfFastConverter<P | F | T3, P | N | TB | T3, false>    s_conv38;
CFvfFastConverter<P | F | T3, P | G | N | TB | T3, true> s_conv39;
CFvfFastConverter<P | G | F | T3, P | G | N | TB | T3, false> s_conv40;
CFvfFastConverter<P | F | T4, P | G | N | TB | T4, true> s_conv41;
CFvfFastConverter<P | G | F | T4, P | G | N | TB | T4, false> s_conv42;
CFvfFastConverter<P | F | T4, P | N | TB | T4, false>    s_conv43;

} // namespace
