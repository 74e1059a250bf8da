// Form files: the input is the file. A root frame is bound to each of its
// forms by name, with a child for every control the form names, and the
// children are placed at two reference sizes: every placement stays finite
// and within reach of the 16-bit fields it comes from.
//
// The form tables live for the program's run; the target includes their
// source to clear them after each input, so that inputs do not meet.

#include "engine/frame/frform.cpp"

#include "testing/fuzz/fuzzfile.h"
#include "testing/fuzz/fuzzinput.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

CFrame                               s_root;
std::vector<std::unique_ptr<CFrame>> s_children;

void AddChild (const wchar_t name[]) {
    auto child = std::make_unique<CFrame>();
    child->msg.m_id                   = (FrameId) s_children.size() + 1;
    child->msg.m_childCode            = (FrameChildCode) s_children.size();
    child->relation.m_frame           = child.get();
    child->relation.m_keyForm.m_hash  = StrHashI(name);
    s_root.relation.m_children.LinkTail(&child->relation);
    s_children.push_back(std::move(child));
}

bool Reachable (const MathVec2 & v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::fabs(v.x) < 1e6f && std::fabs(v.y) < 1e6f;
}

void Place () {
    const MathVec2 references[] = { { 0, 0 }, { 1280, 1024 } };
    for (const auto & child : s_children) {
        if (child->form.m_ctlSpec < 0)
            continue;
        FUZZ_CHECK((unsigned) child->form.m_ctlSpec < s_ctlSpecs.Count());
        for (const MathVec2 & reference : references) {
            MathVec2 size = FrameFormSize(child.get(), reference);
            FUZZ_CHECK(Reachable(size) && size.x >= 0 && size.y >= 0);
            FUZZ_CHECK(Reachable(FrameFormPos(child.get(), reference, { 10, 20 }, size)));
        }
        FrameFormDefaultSize(child.get());
    }
}

void Clear () {
    s_children.clear();
    s_root.form = {};
    s_dlgSpecs.SetCount(0);
    s_ctlSpecs.SetCount(0);
    s_controlNames.clear();
    s_missingLogged.clear();
}

} // namespace

MathVec2 FrameGetScreenSize () {
    return { 1280, 1024 };
}

CFrame * FrameRelationRoot () {
    return &s_root;
}

CFrame * FrameLookup (FrameId id) {
    return id && id <= s_children.size() ? s_children[id - 1].get() : nullptr;
}

FrameId FrameGetChild (FrameId, FrameChildCode code) {
    return code >= 0 && (size_t) code < s_children.size() ? (FrameId) code + 1 : 0;
}

CFrame * FrameRelationFindControl (const CFrame *, uint32_t nameHash) {
    for (const auto & child : s_children)
        if (child->relation.m_keyForm.m_hash == nameHash)
            return child.get();
    return nullptr;
}

void FrameInvalidateLayout (FrameId) {}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    static FuzzFile file("forms.ini");
    file.Write(data, size);
    FrameLoadForms(file.wide.data());

    HProfile profile = ProfileCreate();
    if (ProfileLoad(profile, file.wide.data())) {
        HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
        while (const wchar_t * section = ProfileSectionEnumNext(sections)) {
            HProfKeyEnum keys = ProfileKeyEnumCreate(profile, section);
            while (const wchar_t * key = ProfileKeyEnumNext(keys))
                AddChild(key);
            HandleClose(keys);
            FrameSetForm(0, section);
            if (s_root.form.m_formHash != 0xffffffff)
                FrameFormBoundSize(&s_root);
            Place();
            for (const auto & child : s_children)
                child->relation.m_childLink.Unlink();
            s_children.clear();
        }
        HandleClose(sections);
    }
    HandleClose(profile);
    Clear();
    return 0;
}
