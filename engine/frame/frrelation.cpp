// The shape of the frame tree: parents, child codes, sibling and drawing
// order, and the popup and overlay sets that live above the tree. A child is
// found by a hash lookup on (parent, code); sibling walks skip iteration
// markers, which other parts park in the lists to walk them safely while
// frames come and go.

#include "engine/frame/frlocal.h"
#include "engine/frame/frparts.h"
#include "base/rtl/crc.h"
#include "base/rtl/error.h"
#include "base/rtl/str.h"

namespace {

constexpr FrameChildCode CODE_TOOLTIP = -1;
constexpr FrameChildCode CODE_DRAG    = -2;

THash<FrameCodeNode, FrameCodeKey> s_codeTable(&FrameCodeNode::m_link);
THash<FrameFormNode, FrameFormKey> s_controlTable(&FrameFormNode::m_link);
// Bottom to top: the last popup is the active one.
FrameRelationList s_popupTable(&FrameRelation::m_popupLink);
FrameRelationList s_overlayTable(&FrameRelation::m_overlayLink);

uint32_t HashKey (const void * parent, uint32_t word) {
    // Field by field, so padding never enters the hash.
    unsigned char bytes[sizeof(parent) + sizeof(word)];
    MemCopy(bytes, &parent, sizeof(parent));
    MemCopy(bytes + sizeof(parent), &word, sizeof(word));
    return Hash32Compute(bytes, sizeof(bytes));
}

FrameRelation * SkipMarkers (const FrameRelationList & list, FrameRelation * node, bool forward) {
    while (node && node->IsMarker())
        node = forward ? list.Next(node) : list.Prev(node);
    return node;
}

// Before the first sibling of a greater layer: the top of its own layer.
void LinkByLayer (FrameRelation * parent, FrameRelation * relation) {
    FrameRelationList & depth = parent->m_depth;
    FrameRelation *        above = depth.Head();
    while (above && (above->IsMarker() || above == relation || above->m_layer <= relation->m_layer))
        above = depth.Next(above);
    if (above)
        depth.Link(relation, LIST_LINK_BEFORE, above);
    else
        depth.LinkTail(relation);
}

FrameRelation * RootChild (FrameChildCode code) {
    CFrame * root = FrameRelationRoot();
    if (!root)
        return nullptr;
    FrameCodeNode * node = s_codeTable.Find({ &root->relation, code });
    return node ? node->m_relation : nullptr;
}

// Orders the set for an activation and reports whether anything moved.
bool ReorderPopups (FrameRelation * popup) {
    FrameRelation * tooltip = RootChild(CODE_TOOLTIP);
    FrameRelation * drag    = RootChild(CODE_DRAG);
    FrameRelation * last    = s_popupTable.Tail();
    if (popup == tooltip) {
        if (popup == last)
            return false;
        s_popupTable.LinkTail(popup);
        return true;
    }
    if (popup == drag) {
        FrameRelation * belowLast = last ? s_popupTable.Prev(last) : nullptr;
        if (!belowLast || belowLast == drag)
            return false;
        s_popupTable.Link(belowLast, LIST_LINK_AFTER, last);
        return true;
    }
    FrameRelation * target = last;
    while (target && (target == popup || target == tooltip || target == drag))
        target = s_popupTable.Prev(target);
    if (!target || s_popupTable.Prev(popup) == target)
        return false;
    s_popupTable.Link(popup, LIST_LINK_AFTER, target);
    return true;
}

void ActivatePopup (FrameRelation * popup) {
    if (FrameRelation * active = s_popupTable.Tail())
        FrameMsgSend(active->m_frame, FRAME_MSG_ACTIVATE, FrameMsgFromValue(0), nullptr);
    if (!popup)
        return;
    bool moved = ReorderPopups(popup);
    FrameMsgSend(popup->m_frame, FRAME_MSG_ACTIVATE, FrameMsgFromValue(1), nullptr);
    if (moved)
        FramePartCacheInvalidateLists();
}

} // namespace

uint32_t FrameCodeKey::GetHash () const {
    return HashKey(m_parent, (uint32_t) m_code);
}

uint32_t FrameFormKey::GetHash () const {
    return HashKey(m_parent, m_hash);
}

FrameRelation * FrameRelationList::Find (const FrameRelation * relation) const {
    for (FrameRelation * node = Head(); node; node = Next(node)) {
        if (node == relation)
            return node;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Linking
// ---------------------------------------------------------------------------

void FrameRelation::Link (CFrame * frame, FrameRelation * parent, FrameChildCode childCode, const wchar_t formControlName[]) {
    m_frame              = frame;
    m_parent             = parent;
    m_keyCode.m_parent   = parent;
    m_keyCode.m_code     = childCode;
    m_keyCode.m_relation = this;
    m_keyForm.m_parent   = parent;
    m_keyForm.m_hash     = formControlName ? StrHashI(formControlName) : 0;
    m_keyForm.m_relation = this;
    m_layer              = 0;
    ASSERT(m_keyCode.m_parent || !s_codeTable.Head());

    if (parent) {
        parent->m_children.LinkTail(this);
        LinkByLayer(parent, this);
    }
    s_codeTable.Add(&m_keyCode);
    if (formControlName && !s_controlTable.Find(m_keyForm))
        s_controlTable.Add(&m_keyForm);
}

void FrameRelation::Unlink () {
    ASSERT(!s_popupTable.Find(this));
    ASSERT(!s_overlayTable.Find(this));
    if (m_parent) {
        ASSERT(m_parent->m_children.Find(this));
        ASSERT(m_parent->m_depth.Find(this));
        m_parent->m_children.Unlink(this);
        m_parent->m_depth.Unlink(this);
    }
    s_codeTable.Remove(&m_keyCode);
    s_controlTable.Remove(&m_keyForm);
}

void FrameRelationAddToSets (CFrame * frame) {
    bool popup   = frame->styles & FRAME_STYLE_POPUP;
    bool overlay = frame->styles & FRAME_STYLE_OVERLAY;
    if (popup && overlay)
        ErrorAssert("A frame cannot be both a popup and an overlay.", __FILE__, __LINE__);
    if (popup) {
        s_popupTable.LinkTail(&frame->relation);
        ActivatePopup(&frame->relation);
    } else if (overlay) {
        s_overlayTable.LinkTail(&frame->relation);
    }
}

void FrameRelationRemoveFromSets (CFrame * frame) {
    FrameRelation * relation = &frame->relation;
    if (frame->styles & FRAME_STYLE_POPUP) {
        FrameRelation * thisNode = s_popupTable.Find(relation);
        ASSERT(thisNode);
        if (thisNode == s_popupTable.Tail())
            ActivatePopup(s_popupTable.Prev(thisNode));
        s_popupTable.Unlink(thisNode);
    } else if (frame->styles & FRAME_STYLE_OVERLAY) {
        FrameRelation * thisNode = s_overlayTable.Find(relation);
        ASSERT(thisNode);
        s_overlayTable.Unlink(thisNode);
    }
}

CFrame * FrameRelationRoot () {
    FrameCodeNode * first = s_codeTable.Head();
    return first ? first->m_relation->m_frame : nullptr;
}

CFrame * FrameRelationLastChild (const CFrame * frame) {
    const FrameRelationList & children = frame->relation.m_children;
    FrameRelation * child = SkipMarkers(children, children.Tail(), false);
    return child ? child->m_frame : nullptr;
}

CFrame * FrameRelationFindControl (const CFrame * parent, uint32_t nameHash) {
    FrameFormKey    key  = { parent ? &parent->relation : nullptr, nameHash };
    FrameFormNode * node = s_controlTable.Find(key);
    return node ? node->m_relation->m_frame : nullptr;
}

// ---------------------------------------------------------------------------
// Walks
// ---------------------------------------------------------------------------

FrameRelation * FrameRelationStep (const FrameRelation * parent, unsigned relation, const FrameRelation * from, bool * levelChanged) {
    const FrameRelationList & children = parent->m_children;
    const FrameRelationList & depth    = parent->m_depth;
    FrameRelation * found = nullptr;
    switch (relation) {
        case FRAME_REL_DEPTH_FIRST: found = SkipMarkers(depth, depth.Head(), true); break;
        case FRAME_REL_CHILD_FIRST: found = SkipMarkers(children, children.Head(), true); break;
        case FRAME_REL_DEPTH_NEXT:  found = SkipMarkers(depth, depth.Next(from), true); break;
        case FRAME_REL_CHILD_LAST:  found = SkipMarkers(children, children.Tail(), false); break;
        case FRAME_REL_DEPTH_PREV:  found = SkipMarkers(depth, depth.Prev(from), false); break;
        case FRAME_REL_CHILD_NEXT:  found = SkipMarkers(children, children.Next(from), true); break;
        case FRAME_REL_CHILD_PREV:  found = SkipMarkers(children, children.Prev(from), false); break;
        case FRAME_REL_DEPTH_LAST:  found = SkipMarkers(depth, depth.Tail(), false); break;
        default: ASSERT_SWITCH(relation);
    }
    if (levelChanged)
        *levelChanged = found && from && !from->IsMarker() && found->m_layer != from->m_layer;
    return found;
}

CFrame * FrameRelationMarkerStep (FrameRelation * parent, FrameRelation * marker, unsigned relation) {
    ASSERT(marker->IsMarker());
    FrameRelation * found = FrameRelationStep(parent, relation, marker, nullptr);
    if (!found)
        return nullptr;
    bool depthList = relation == FRAME_REL_DEPTH_FIRST || relation == FRAME_REL_DEPTH_NEXT
                  || relation == FRAME_REL_DEPTH_PREV || relation == FRAME_REL_DEPTH_LAST;
    bool after = relation == FRAME_REL_DEPTH_FIRST || relation == FRAME_REL_CHILD_FIRST
              || relation == FRAME_REL_DEPTH_NEXT || relation == FRAME_REL_CHILD_NEXT;
    FrameRelationList & list = depthList ? parent->m_depth : parent->m_children;
    list.Link(marker, after ? LIST_LINK_AFTER : LIST_LINK_BEFORE, found);
    return found->m_frame;
}

void FrameRelationCopyPopups (TArray<CFrame *> * frames) {
    for (FrameRelation * node = s_popupTable.Head(); node; node = s_popupTable.Next(node))
        frames->Add(node->m_frame);
}

void FrameRelationCopyOverlays (TArray<CFrame *> * frames) {
    for (FrameRelation * node = s_overlayTable.Head(); node; node = s_overlayTable.Next(node))
        frames->Add(node->m_frame);
}

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

FrameId FrameGetChild (FrameId parentId, FrameChildCode childCode) {
    CFrame * parent = parentId ? FrameLookup(parentId) : FrameRelationRoot();
    ASSERT(parent);
    FrameCodeNode * node = s_codeTable.Find({ &parent->relation, childCode });
    return node ? node->m_relation->m_frame->msg.m_id : 0;
}

FrameId FrameGetParent (FrameId frameId) {
    FrameRelation * parent = FrameGet(frameId)->relation.m_parent;
    return parent ? parent->m_frame->msg.m_id : 0;
}

FrameChildCode FrameGetChildCode (FrameId frameId) {
    return FrameGet(frameId)->msg.m_childCode;
}

FrameId FrameGetRelative (FrameId frameId, unsigned relation, FrameId fromId) {
    CFrame *        frame = FrameGet(frameId);
    const bool      usesFrom = relation == FRAME_REL_DEPTH_NEXT || relation == FRAME_REL_DEPTH_PREV
                            || relation == FRAME_REL_CHILD_NEXT || relation == FRAME_REL_CHILD_PREV;
    FrameRelation * from  = nullptr;
    if (usesFrom) {
        from = &FrameGet(fromId)->relation;
        if (from->GetParent() != &frame->relation)
            return 0;
    }
    FrameRelation * found = FrameRelationStep(&frame->relation, relation, from, nullptr);
    return found ? found->m_frame->msg.m_id : 0;
}

bool FrameIsAncestor (FrameId ancestorId, FrameId frameId) {
    CFrame * ancestor = FrameGet(ancestorId);
    if (!frameId)
        return false;
    for (const FrameRelation * node = &FrameLookup(frameId)->relation; node; node = node->m_parent) {
        if (node == &ancestor->relation)
            return true;
    }
    return false;
}

void FrameSetChildOrder (FrameId frameId, unsigned where, FrameId siblingId) {
    CFrame *        frame   = FrameGet(frameId);
    CFrame *        sibling = siblingId ? FrameLookup(siblingId) : nullptr;
    FrameRelation * parent  = frame->relation.GetParent();
    ASSERT(!sibling || sibling->relation.GetParent() == parent);
    if (!parent || sibling == frame)
        return;
    FrameRelation * existing = sibling ? &sibling->relation : nullptr;
    if (where == 0)
        parent->m_children.Link(&frame->relation, LIST_LINK_AFTER, existing);
    else if (where == 1)
        parent->m_children.Link(&frame->relation, LIST_LINK_BEFORE, existing);
}

void FrameSetLayer (FrameId frameId, int layer) {
    CFrame * frame = FrameGet(frameId);
    if (frame->relation.m_layer == layer)
        return;
    frame->relation.m_layer = layer;
    if (FrameRelation * parent = frame->relation.m_parent) {
        parent->m_depth.Unlink(&frame->relation);
        LinkByLayer(parent, &frame->relation);
    }
    FramePartCacheInvalidateLists();
}

void FrameActivate (FrameId frameId) {
    FrameRelation * node = &FrameGet(frameId)->relation;
    while (node && !(node->m_frame->styles & FRAME_STYLE_POPUP))
        node = node->m_parent;
    ActivatePopup(node);
}
