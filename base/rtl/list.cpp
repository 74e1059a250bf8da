#include "base/rtl/list.h"

void TLink::Unlink () {
    // The previous link's next word is this link's element (or, for a link
    // reset by its list, the tagged terminator form of itself), so the
    // difference is the link offset of whichever list holds it.
    TLink *      prev       = m_prevLink;
    unsigned_ptr linkOffset = (unsigned_ptr)this - (unsigned_ptr)Untag(prev->m_nextNode);
    TLink *      next       = (TLink *)((unsigned_ptr)Untag(m_nextNode) + linkOffset);
    next->m_prevLink = prev;
    prev->m_nextNode = m_nextNode;
    SelfLink();
}

void TListBase::SetLinkOffset (unsigned linkOffset) {
    ASSERT(!Head());
    m_linkOffset = linkOffset;
    m_terminator.Reset(linkOffset);
}

void TListBase::Link (void * node, unsigned linkType, void * existingNode) {
    ASSERT(node != existingNode);
    ASSERT(m_linkOffset != LINK_OFFSET_UNINIT);
    ASSERT((linkType == LIST_LINK_AFTER) || (linkType == LIST_LINK_BEFORE));

    TLink * link = GetLink(node);
    link->Unlink();
    TLink * existing = existingNode ? GetLink(existingNode) : &m_terminator;

    if (linkType == LIST_LINK_AFTER) {
        const unsigned_ptr linkOffset     = m_linkOffset;
        auto               CalcLinkOffset = [existing] {
            return (unsigned_ptr)existing - (unsigned_ptr)TLink::Untag(existing->m_prevLink->m_nextNode);
        };
        link->m_prevLink = existing;
        link->m_nextNode = existing->m_nextNode;
        ASSERT(linkOffset == CalcLinkOffset());
        existing->NextLink(m_linkOffset)->m_prevLink = link;
        existing->m_nextNode = node;
    } else {
        TLink * prev = existing->m_prevLink;
        link->m_prevLink = prev;
        link->m_nextNode = prev->m_nextNode;
        prev->m_nextNode = node;
        existing->m_prevLink = link;
    }
}

void TListBase::UnlinkAll () {
    unsigned linkOffset = m_linkOffset == LINK_OFFSET_UNINIT ? 0 : m_linkOffset;
    for (TLink * link = m_terminator.m_prevLink; link != &m_terminator;) {
        TLink * prev = link->m_prevLink;
        link->Reset(linkOffset);
        link = prev;
    }
    m_terminator.Reset(linkOffset);
}

void TListBase::Splice (TListBase * list, void * afterNode, void * beforeNode, unsigned linkType, void * existingNode) {
    ASSERT(m_linkOffset != LINK_OFFSET_UNINIT);
    ASSERT(m_linkOffset == list->m_linkOffset);
    TLink * sourceTerminator = &list->m_terminator;
    ASSERT(sourceTerminator != &m_terminator);

    TLink * afterLink  = afterNode ? GetLink(afterNode) : sourceTerminator;
    TLink * beforeLink = beforeNode ? GetLink(beforeNode) : sourceTerminator;
    if (beforeLink->m_prevLink == afterLink)
        return;

    TLink * firstLink = afterLink->NextLink(m_linkOffset);
    ASSERT(firstLink != beforeLink);
    void * firstNode = TermCheck(afterLink->m_nextNode) ? nullptr : afterLink->m_nextNode;
    ASSERT(firstNode);
    TLink * lastLink     = beforeLink->m_prevLink;
    void *  lastNextNode = lastLink->m_nextNode;
    ASSERT(lastNextNode);

    // Close the source over the gap.
    afterLink->m_nextNode  = lastNextNode;
    beforeLink->m_prevLink = afterLink;

    TLink * existing = existingNode ? GetLink(existingNode) : &m_terminator;
    TLink * prevLink;
    TLink * nextLink;
    switch (linkType) {
        case LIST_LINK_AFTER:
            prevLink = existing;
            nextLink = existing->NextLink(m_linkOffset);
            break;
        case LIST_LINK_BEFORE:
            prevLink = existing->m_prevLink;
            nextLink = existing;
            break;
        default:
            ASSERT_SWITCH(linkType);
    }
    firstLink->m_prevLink = prevLink;
    lastLink->m_nextNode  = prevLink->m_nextNode;
    prevLink->m_nextNode  = firstNode;
    nextLink->m_prevLink  = lastLink;
}

//============================================================================
// Ring
//============================================================================
void RingInit (RingLink * link) {
    link->m_prev  = link;
    link->m_next  = link;
    link->m_owner = nullptr;
}

void RingInsert (RingLink * ring, RingLink * link) {
    ASSERT(link->m_next == link);
    link->m_prev         = ring;
    link->m_next         = ring->m_next;
    ring->m_next->m_prev = link;
    ring->m_next         = link;
}

void RingDetachAll (RingLink * ring) {
    RingLink * link = ring;
    do {
        RingLink * next = link->m_next;
        RingInit(link);
        link = next;
    } while (link != ring);
}

void RingSetOwner (RingLink * ring, void * owner) {
    RingLink * link = ring;
    do {
        link->m_owner = owner;
        link = link->m_next;
    } while (link != ring);
}
