// Markup of the marked-up text control: a flag byte (bit 0: images are
// placed; bits 1-2: the image count), a layout width byte, then the markup
// as UTF-16. The layout stand-in breaks lines at the width so that text
// wraps, is left over and ends walks early.

#include "engine/controls/ctltextmlwalk.h"
#include "testing/fuzz/fuzzfile.h"
#include "testing/fuzz/fuzzinput.h"

#include <vector>

namespace {

class FuzzMlWalker : public CtlTextMl::IWalker {
public:
    explicit FuzzMlWalker (bool images) : m_images(images) {}
    float StyleHeight (int style) override { return 10.0f + (float) (style & 7); }
    int   FindStyle (const wchar_t name[]) override { return name[0] == L'T' ? 3 : -1; }
    float Snap (float value) override { return value; }
    bool  FileExists (uint32_t fileId) override { return fileId & 1; }
    bool  PlacesImages () override { return m_images; }
    void  Snippet (const CtlTextMl::State & state, CtlTextMl::Snippet * snippet) override {
        FUZZ_CHECK(snippet->chars && snippet->text[snippet->chars - 1]);
        FUZZ_CHECK(state.indent < 0x10000);
        const float width = snippet->rect.x1 - snippet->rect.x0 - snippet->offset.x;
        unsigned    fit   = width > 0 ? (unsigned) width : 0;
        snippet->used     = fit < snippet->chars ? fit : snippet->chars;
        snippet->bounds   = { snippet->rect.x0, snippet->rect.y1 - 10, snippet->rect.x1, snippet->rect.y1 };
        snippet->offset.x += (float) snippet->used;
        if (snippet->used < snippet->chars) {
            snippet->offset.x = 0;
            snippet->offset.y -= 12;
        }
    }
    void PlaceImage (const CtlTextMl::State &, const CtlTextMl::Image & image) override {
        FUZZ_CHECK(image.box.x1 >= image.box.x0 && image.box.y1 >= image.box.y0);
    }

private:
    bool m_images;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput      in(data, size);
    const uint32_t flags = in.U8();
    const float    width = (float) in.U8();
    size_t          bytes;
    const uint8_t * p = in.Rest(&bytes);
    std::vector<wchar_t> text;
    for (size_t i = 0; i + 1 < bytes; i += 2)
        if (wchar_t c = wchar_t(p[i] | p[i + 1] << 8))
            text.push_back(c);
    text.push_back(0);

    FuzzMlWalker            walker(flags & 1);
    const CtlTextMl::Bullet bullet = { { 16, 16 }, { 0, 0 }, { 8, 8 }, { 0, 0 } };
    const CtlTextMl::Walk   walk   = { CtlTextMl::BaseState(), 10, { 0, 0, width, 400 }, text.data(),
                                       (flags >> 1) & 3, (flags & 8) ? &bullet : nullptr, &walker };
    CtlTextMl::Markup(walk);
    return 0;
}
