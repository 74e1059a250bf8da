// Forms: named sets of control placements designed for a reference size,
// read from the UI form file or registered from tables, bound to frames by
// name, and the placement arithmetic the rect part asks for. The file is
// outside input: whatever is wrong in it is logged and loading goes on.

#include "engine/frame/frlocal.h"
#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "base/services/profile.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

struct FrameDlgSpec {
    uint32_t nameHash;
    uint16_t defWidth;
    uint16_t defHeight;
    uint16_t firstCtl;
    uint16_t ctlCount;
};

struct FrameCtlSpec {
    uint32_t key;       // control-name hash, or the child code for registered forms
    uint32_t formHash;
    uint32_t flags;
    int16_t  x;
    int16_t  y;
    uint16_t width;
    uint16_t height;
    uint16_t defWidth;
    uint16_t defHeight;
};

constexpr uint32_t FORM_FLAGS_H = FORM_FLAG_LEFT | FORM_FLAG_RIGHT;
constexpr uint32_t FORM_FLAGS_V = FORM_FLAG_TOP | FORM_FLAG_BOTTOM;
// Controls are addressed by 16-bit indexes.
constexpr unsigned MAX_CONTROLS = 0xffff;

TArray<FrameDlgSpec> s_dlgSpecs;  // sorted by name hash
TArray<FrameCtlSpec> s_ctlSpecs;  // each form's controls together, in load order

// The control names frames were created with, by hash, so that a control no
// form places can be named in the log; sorted by hash.
std::vector<std::pair<uint32_t, std::wstring>> s_controlNames;
// The (form, control) pairs already logged as missing: a screen binds its
// form again on every change, and one line each is enough.
std::vector<uint64_t> s_missingLogged;

// The index where the hash is or would go.
unsigned LowerBound (uint32_t hash) {
    unsigned lo = 0, hi = s_dlgSpecs.Count();
    while (lo < hi) {
        unsigned mid = (lo + hi) / 2;
        if (s_dlgSpecs[mid].nameHash < hash)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

FrameDlgSpec * FindForm (uint32_t hash) {
    unsigned index = LowerBound(hash);
    return index < s_dlgSpecs.Count() && s_dlgSpecs[index].nameHash == hash ? &s_dlgSpecs[index] : nullptr;
}

FrameDlgSpec * InsertForm (uint32_t hash, unsigned defWidth, unsigned defHeight) {
    unsigned index = LowerBound(hash);
    s_dlgSpecs.Insert(index, { hash, (uint16_t) defWidth, (uint16_t) defHeight, (uint16_t) s_ctlSpecs.Count(), 0 });
    return &s_dlgSpecs[index];
}

uint32_t ParseFlags (const wchar_t text[]) {
    uint32_t flags = 0;
    for (; *text; ++text) {
        switch (*text) {
            case 'B': case 'b': flags |= FORM_FLAG_BOTTOM; break;
            case 'L': case 'l': flags |= FORM_FLAG_LEFT;   break;
            case 'R': case 'r': flags |= FORM_FLAG_RIGHT;  break;
            case 'T': case 't': flags |= FORM_FLAG_TOP;    break;
            case 'S': case 's': flags |= FORM_FLAG_SCREEN; break;
        }
    }
    return flags;
}

const FrameCtlSpec * PlacementOf (const CFrame * frame) {
    if (frame->form.m_ctlSpec < 0)
        return nullptr;
    const unsigned m_ctlSpec = (unsigned) frame->form.m_ctlSpec;
    ASSERT(m_ctlSpec < s_ctlSpecs.Count());
    return &s_ctlSpecs[m_ctlSpec];
}

// The reference area: the parent's size, or the whole screen in pixels.
MathVec2 Reference (const FrameCtlSpec & placement, const MathVec2 & parent) {
    if (!(placement.flags & FORM_FLAG_SCREEN))
        return parent;
    MathVec2 screen = FrameGetScreenSize();
    return { MathRoundF(screen.x), MathRoundF(screen.y) };
}

FrameIntSize DefSizeOf (const FrameCtlSpec & placement) {
    const FrameDlgSpec * form = FindForm(placement.formHash);
    return form ? FrameIntSize{ form->defWidth, form->defHeight } : FrameIntSize{};
}

void LoadSection (HProfile profile, const wchar_t section[]) {
    const uint32_t formHash = StrHashI(section);
    if (FindForm(formHash)) {
        LogPrintfW(LOG_ERROR, L"Frame: Form '%s' hashes to same value as an existing form.", section);
        return;
    }
    const unsigned defWidth  = ProfileGetUnsigned(profile, section, L"DefSize", 0, 0);
    const unsigned defHeight = ProfileGetUnsigned(profile, section, L"DefSize", 0, 1);
    const unsigned first     = s_ctlSpecs.Count();
    InsertForm(formHash, defWidth, defHeight);

    HProfKeyEnum keys = ProfileKeyEnumCreate(profile, section);
    while (const wchar_t * key = ProfileKeyEnumNext(keys)) {
        if (!StrCmpI(key, L"DefSize"))
            continue;
        const uint32_t hash = StrHashI(key);
        bool duplicate = false;
        for (unsigned i = first; i < s_ctlSpecs.Count() && !duplicate; ++i)
            duplicate = s_ctlSpecs[i].key == hash;
        if (duplicate) {
            LogPrintfW(LOG_ERROR, L"Frame: Control key '%s' in form '%s' hashes to the same value as another key in the same section.",
                       key, section);
            continue;
        }
        if (s_ctlSpecs.Count() >= MAX_CONTROLS) {
            LogPrintfW(LOG_ERROR, L"Frame: Control key '%s' in form '%s' is beyond the control table.", key, section);
            continue;
        }
        FrameCtlSpec placement;
        placement.key       = hash;
        placement.formHash  = formHash;
        placement.flags     = ParseFlags(ProfileGetString(profile, section, key, L"", 4));
        placement.x         = (int16_t) ProfileGetInt(profile, section, key, 0, 0);
        placement.y         = (int16_t) ProfileGetInt(profile, section, key, 0, 1);
        placement.width     = (uint16_t) ProfileGetUnsigned(profile, section, key, 0, 2);
        placement.height    = (uint16_t) ProfileGetUnsigned(profile, section, key, 0, 3);
        placement.defWidth  = (uint16_t) ProfileGetUnsigned(profile, section, key, 0, 5);
        placement.defHeight = (uint16_t) ProfileGetUnsigned(profile, section, key, 0, 6);
        s_ctlSpecs.Add(placement);

        if (!(placement.flags & FORM_FLAG_SCREEN)) {
            if ((placement.flags & FORM_FLAGS_H) != FORM_FLAG_LEFT && !defWidth)
                LogPrintfW(LOG_ERROR, L"Control '%s' in form '%s' requires a non-zero 'DefSize' width value", key, section);
            if ((placement.flags & FORM_FLAGS_V) != FORM_FLAG_TOP && !defHeight)
                LogPrintfW(LOG_ERROR, L"Control '%s' in form '%s' requires a non-zero 'DefSize' height value", key, section);
        }
    }
    HandleClose(keys);
    // Inserting the form may have moved its record: find it again.
    FindForm(formHash)->ctlCount = (uint16_t) (s_ctlSpecs.Count() - first);
}

// Where the name of the hash is or would go.
auto ControlNameAt (uint32_t hash) {
    return std::lower_bound(s_controlNames.begin(), s_controlNames.end(), hash,
                            [] (const auto & entry, uint32_t h) { return entry.first < h; });
}

const wchar_t * ControlName (uint32_t hash) {
    auto at = ControlNameAt(hash);
    return at != s_controlNames.end() && at->first == hash ? at->second.c_str() : L"?";
}

// True the first time the pair is seen.
bool FirstMissing (uint32_t formHash, uint32_t controlHash) {
    const uint64_t pair = (uint64_t) formHash << 32 | controlHash;
    auto           at   = std::lower_bound(s_missingLogged.begin(), s_missingLogged.end(), pair);
    if (at != s_missingLogged.end() && *at == pair)
        return false;
    s_missingLogged.insert(at, pair);
    return true;
}

bool FormPlaces (const FrameDlgSpec & form, uint32_t controlHash) {
    for (unsigned i = form.firstCtl; i < (unsigned) form.firstCtl + form.ctlCount; ++i)
        if (!(s_ctlSpecs[i].flags & FORM_FLAG_REGISTERED) && s_ctlSpecs[i].key == controlHash)
            return true;
    return false;
}

// A named child that the file's form does not place collapses to its
// measured size at the parent's corner: each is logged once.
void LogUnplacedControls (const CFrame * frame, const FrameDlgSpec & form, const wchar_t formName[]) {
    const FrameRelationList & children = frame->relation.m_children;
    for (FrameRelation * child = children.Head(); child; child = children.Next(child)) {
        const uint32_t hash = child->IsMarker() ? 0 : child->m_keyForm.m_hash;
        if (hash && !FormPlaces(form, hash) && FirstMissing(form.nameHash, hash))
            LogPrintfW(LOG_ERROR, L"Frame: Form '%s' has no control '%s'.", formName, ControlName(hash));
    }
}

} // namespace

void FrameFormNoteControlName (const wchar_t name[]) {
    const uint32_t hash = StrHashI(name);
    auto           at   = ControlNameAt(hash);
    if (at == s_controlNames.end() || at->first != hash)
        s_controlNames.insert(at, { hash, name });
}

void FrameFormBindNewControl (CFrame * frame, const CFrame * parent, const wchar_t name[]) {
    if (!parent || parent->form.m_formHash == 0xffffffff)
        return;
    const FrameDlgSpec * form = FindForm(parent->form.m_formHash);
    if (!form)
        return;
    const uint32_t hash = StrHashI(name);
    for (unsigned i = form->firstCtl; i < form->firstCtl + form->ctlCount; ++i) {
        if (!(s_ctlSpecs[i].flags & FORM_FLAG_REGISTERED) && s_ctlSpecs[i].key == hash) {
            frame->form.m_ctlSpec = (int) i;
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Placement
// ---------------------------------------------------------------------------

MathVec2 FrameFormSize (const CFrame * frame, const MathVec2 & reference) {
    const FrameCtlSpec * placement = PlacementOf(frame);
    if (!placement)
        return {};
    const MathVec2     ref = Reference(*placement, reference);
    const FrameIntSize def = DefSizeOf(*placement);
    MathVec2 size = { (float) placement->width, (float) placement->height };
    if (size.x != 0 && (placement->flags & FORM_FLAGS_H) == FORM_FLAGS_H)
        size.x = std::max(size.x + ref.x - def.width, 1.0f);
    if (size.y != 0 && (placement->flags & FORM_FLAGS_V) == FORM_FLAGS_V)
        size.y = std::max(size.y + ref.y - def.height, 1.0f);
    return size;
}

MathVec2 FrameFormPos (const CFrame * frame, const MathVec2 & reference, const MathVec2 & parentScreenPos,
                       const MathVec2 & size) {
    const FrameCtlSpec * placement = PlacementOf(frame);
    if (!placement)
        return {};
    const MathVec2     ref  = Reference(*placement, reference);
    const FrameIntSize def  = DefSizeOf(*placement);
    const int          refW = (int) ref.x, refH = (int) ref.y;
    const int          w    = (int) size.x, h = (int) size.y;
    MathVec2 pos;
    if (placement->flags & FORM_FLAG_LEFT)
        pos.x = placement->x;
    else if (placement->flags & FORM_FLAG_RIGHT)
        pos.x = (float) (placement->x + placement->width + refW - def.width - w);
    else
        pos.x = (float) (placement->width / 2 + refW / 2 + placement->x - def.width / 2 - w / 2);
    if (placement->flags & FORM_FLAG_TOP)
        pos.y = placement->y;
    else if (placement->flags & FORM_FLAG_BOTTOM)
        pos.y = (float) (placement->y + placement->height + refH - def.height - h);
    else
        pos.y = (float) (placement->height / 2 + refH / 2 + placement->y - def.height / 2 - h / 2);
    if (placement->flags & FORM_FLAG_SCREEN) {
        pos.x -= parentScreenPos.x;
        pos.y -= parentScreenPos.y;
    }
    return pos;
}

FrameIntSize FrameFormDefaultSize (const CFrame * frame) {
    const FrameCtlSpec * placement = PlacementOf(frame);
    return placement ? FrameIntSize{ placement->defWidth, placement->defHeight } : FrameIntSize{};
}

FrameIntSize FrameFormBoundSize (const CFrame * frame) {
    if (frame->form.m_formHash == 0xffffffff)
        return {};
    const FrameDlgSpec * dlgSpec = FindForm(frame->form.m_formHash);
    ASSERT(dlgSpec);
    return { dlgSpec->defWidth, dlgSpec->defHeight };
}

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

void FrameLoadForms (const wchar_t filename[]) {
    ASSERT(filename);
    HProfile profile = ProfileCreate();
    if (!ProfileLoad(profile, filename)) {
        if (uint32_t fileId = ExtractArchiveFileId(filename, nullptr))
            LogPrintf(LOG_ERROR, "Frame: Failed to load form file %#08x", fileId);
        else
            LogPrintfW(LOG_ERROR, L"Frame: Failed to load form file %s", filename);
        HandleClose(profile);
        return;
    }
    HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
    while (const wchar_t * section = ProfileSectionEnumNext(sections))
        LoadSection(profile, section);
    HandleClose(sections);
    HandleClose(profile);
}

void FrameRegisterForm (FrameId frameId, const wchar_t formName[], const FrameIntSize & defSize,
                        unsigned formControlCount, const FrameFormControl formControls[]) {
    ASSERT(formName);
    ASSERT(formControlCount);
    ASSERT(formControls);
    ASSERT(s_ctlSpecs.Count() + formControlCount <= MAX_CONTROLS);
    const uint32_t hash = StrHashI(formName);
    if (!FindForm(hash)) {
        InsertForm(hash, (unsigned) defSize.width, (unsigned) defSize.height)->ctlCount = (uint16_t) formControlCount;
        for (unsigned i = 0; i < formControlCount; ++i) {
            const FrameFormControl & c = formControls[i];
            s_ctlSpecs.Add({ (uint32_t) c.childCode, hash, (uint32_t) c.flags | FORM_FLAG_REGISTERED, (int16_t) c.x,
                             (int16_t) c.y, (uint16_t) c.width, (uint16_t) c.height, (uint16_t) c.defWidth,
                             (uint16_t) c.defHeight });
        }
    }
    FrameSetForm(frameId, formName);
}

void FrameSetForm (FrameId frameId, const wchar_t formName[]) {
    ASSERT(formName);
    CFrame * frame = frameId ? FrameLookup(frameId) : FrameRelationRoot();
    ASSERT(frame);
    const uint32_t       hash = StrHashI(formName);
    const FrameDlgSpec * form = FindForm(hash);
    if (!form) {
        if (FirstMissing(hash, 0))
            LogPrintfW(LOG_ERROR, L"Frame: No form '%s'.", formName);
        return;
    }
    frame->form.m_formHash = form->nameHash;
    const unsigned first = form->firstCtl, count = form->ctlCount;
    for (unsigned i = first; i < first + count; ++i) {
        const FrameCtlSpec & placement = s_ctlSpecs[i];
        CFrame * child;
        if (placement.flags & FORM_FLAG_REGISTERED) {
            FrameId childId = FrameGetChild(frame->msg.m_id, (FrameChildCode) placement.key);
            child = childId ? FrameLookup(childId) : nullptr;
        } else {
            child = FrameRelationFindControl(frame, placement.key);
        }
        if (!child)
            continue;
        child->form.m_ctlSpec = (int) i;
        FrameInvalidateLayout(child->msg.m_id);
    }
    // Forms registered from tables place children by code, not by name.
    if (!count || !(s_ctlSpecs[first].flags & FORM_FLAG_REGISTERED))
        LogUnplacedControls(frame, *form, formName);
}
