#include "base/rtl/btree.h"

#include <cstring>

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

struct BTree::Split {
    void *      item;   // separator moving up
    BTreeNode * right;  // new node to the separator's right
};

static bool IsLeaf (const BTreeNode * node) { return !node->m_children[0]; }

static BTreeNode * NewNode () {
    return (BTreeNode *)MEM_ALLOC_ZERO(sizeof(BTreeNode));
}

BTree::BTree (FBTreeCompare compare, unsigned itemBytes)
: m_root(nullptr)
, m_compare(compare)
, m_itemBytes(itemBytes)
, m_iterators(0) {
    ASSERT(compare);
    PoolInit(&m_pool);
}

void * BTree::NewItem (const void * item) {
    void * copy = PoolAlloc(&m_pool, m_itemBytes, "BTreeSpare");
    memcpy(copy, item, m_itemBytes);
    return copy;
}

//============================================================================
// Insert
//============================================================================
void BTree::Insert (const void * item) {
    ASSERT(!m_iterators);
    void * copy = NewItem(item);
    if (!m_root) {
        m_root              = NewNode();
        m_root->m_count     = 1;
        m_root->m_items[0]  = copy;
        return;
    }
    Split split;
    if (InsertInto(m_root, copy, &split)) {
        BTreeNode * root     = NewNode();
        root->m_count        = 1;
        root->m_items[0]     = split.item;
        root->m_children[0]  = m_root;
        root->m_children[1]  = split.right;
        m_root               = root;
    }
}

// True when node split; the caller then places split in the parent.
bool BTree::InsertInto (BTreeNode * node, void * item, Split * split) {
    // After the last item that the new one does not order before.
    unsigned index = node->m_count;
    while (index && m_compare(item, node->m_items[index - 1], nullptr) < 0)
        --index;
    if (IsLeaf(node))
        return InsertAt(node, index, item, nullptr, split);
    Split childSplit;
    if (!InsertInto(node->m_children[index], item, &childSplit))
        return false;
    return InsertAt(node, index, childSplit.item, childSplit.right, split);
}

// Puts item at index with right as the child after it; a full node splits
// into two halves of 8 with the middle item moving up.
bool BTree::InsertAt (BTreeNode * node, unsigned index, void * item, BTreeNode * right, Split * split) {
    unsigned count = node->m_count;
    if (count < BTREE_MAX_ITEMS) {
        memmove(node->m_items + index + 1, node->m_items + index, (count - index) * sizeof(void *));
        memmove(node->m_children + index + 2, node->m_children + index + 1, (count - index) * sizeof(BTreeNode *));
        node->m_items[index]        = item;
        node->m_children[index + 1] = right;
        node->m_count               = count + 1;
        return false;
    }

    void *      items[BTREE_MAX_ITEMS + 1];
    BTreeNode * children[BTREE_MAX_ITEMS + 2];
    memcpy(items, node->m_items, index * sizeof(void *));
    items[index] = item;
    memcpy(items + index + 1, node->m_items + index, (count - index) * sizeof(void *));
    memcpy(children, node->m_children, (index + 1) * sizeof(BTreeNode *));
    children[index + 1] = right;
    memcpy(children + index + 2, node->m_children + index + 1, (count - index) * sizeof(BTreeNode *));

    const unsigned half    = BTREE_MIN_ITEMS;
    BTreeNode *    newNode = NewNode();
    memcpy(node->m_items, items, half * sizeof(void *));
    memcpy(node->m_children, children, (half + 1) * sizeof(BTreeNode *));
    memset(node->m_children + half + 1, 0, (BTREE_MAX_ITEMS - half) * sizeof(BTreeNode *));
    node->m_count = half;
    memcpy(newNode->m_items, items + half + 1, half * sizeof(void *));
    memcpy(newNode->m_children, children + half + 1, (half + 1) * sizeof(BTreeNode *));
    newNode->m_count = half;

    split->item  = items[half];
    split->right = newNode;
    return true;
}

//============================================================================
// Find
//============================================================================
void * BTree::Find (const void * key, FBTreeCompare compare, void * param) const {
    if (!compare)
        compare = m_compare;
    for (const BTreeNode * node = m_root; node;) {
        unsigned index = 0;
        for (; index < node->m_count; ++index) {
            int result = compare(key, node->m_items[index], param);
            if (!result)
                return node->m_items[index];
            if (result < 0)
                break;
        }
        node = node->m_children[index];
    }
    return nullptr;
}

//============================================================================
// Remove
//============================================================================
bool BTree::Remove (const void * key) {
    ASSERT(!m_iterators);
    if (!m_root || !RemoveFrom(m_root, key))
        return false;
    if (!m_root->m_count) {
        BTreeNode * child = m_root->m_children[0];
        MemFree(m_root);
        m_root = child;
    }
    return true;
}

bool BTree::RemoveFrom (BTreeNode * node, const void * key) {
    unsigned index  = 0;
    int      result = 1;
    for (; index < node->m_count; ++index) {
        result = m_compare(key, node->m_items[index], nullptr);
        if (result <= 0)
            break;
    }

    if (index < node->m_count && !result) {
        PoolFree(&m_pool, node->m_items[index]);
        if (IsLeaf(node)) {
            memmove(node->m_items + index, node->m_items + index + 1, (node->m_count - index - 1) * sizeof(void *));
            --node->m_count;
            return true;
        }
        // An inner item takes its successor's place.
        node->m_items[index] = RemoveFirst(node->m_children[index + 1]);
        if (node->m_children[index + 1]->m_count < BTREE_MIN_ITEMS)
            Refill(node, index + 1);
        return true;
    }

    if (IsLeaf(node) || !RemoveFrom(node->m_children[index], key))
        return false;
    if (node->m_children[index]->m_count < BTREE_MIN_ITEMS)
        Refill(node, index);
    return true;
}

void * BTree::RemoveFirst (BTreeNode * node) {
    if (IsLeaf(node)) {
        void * item = node->m_items[0];
        memmove(node->m_items, node->m_items + 1, (node->m_count - 1) * sizeof(void *));
        --node->m_count;
        return item;
    }
    void * item = RemoveFirst(node->m_children[0]);
    if (node->m_children[0]->m_count < BTREE_MIN_ITEMS)
        Refill(node, 0);
    return item;
}

// Brings a child that fell below 8 items back up through its parent.
void BTree::Refill (BTreeNode * parent, unsigned childIndex) {
    BTreeNode * child   = parent->m_children[childIndex];
    bool        useLeft = childIndex && (childIndex == parent->m_count || parent->m_children[childIndex - 1]->m_count > BTREE_MIN_ITEMS);

    if (useLeft) {
        BTreeNode * left = parent->m_children[childIndex - 1];
        if (left->m_count <= BTREE_MIN_ITEMS) {
            Merge(parent, childIndex - 1);
            return;
        }
        memmove(child->m_items + 1, child->m_items, child->m_count * sizeof(void *));
        memmove(child->m_children + 1, child->m_children, (child->m_count + 1) * sizeof(BTreeNode *));
        child->m_items[0]                  = parent->m_items[childIndex - 1];
        child->m_children[0]               = left->m_children[left->m_count];
        parent->m_items[childIndex - 1]    = left->m_items[left->m_count - 1];
        left->m_children[left->m_count]    = nullptr;
        --left->m_count;
        ++child->m_count;
        return;
    }

    BTreeNode * right = parent->m_children[childIndex + 1];
    if (right->m_count <= BTREE_MIN_ITEMS) {
        Merge(parent, childIndex);
        return;
    }
    child->m_items[child->m_count]        = parent->m_items[childIndex];
    child->m_children[child->m_count + 1] = right->m_children[0];
    ++child->m_count;
    parent->m_items[childIndex] = right->m_items[0];
    memmove(right->m_items, right->m_items + 1, (right->m_count - 1) * sizeof(void *));
    memmove(right->m_children, right->m_children + 1, right->m_count * sizeof(BTreeNode *));
    right->m_children[right->m_count] = nullptr;
    --right->m_count;
}

// Joins child leftIndex, the separator and child leftIndex + 1 into one node.
void BTree::Merge (BTreeNode * parent, unsigned leftIndex) {
    BTreeNode * left  = parent->m_children[leftIndex];
    BTreeNode * right = parent->m_children[leftIndex + 1];
    ASSERT(left->m_count + 1 + right->m_count <= BTREE_MAX_ITEMS);

    left->m_items[left->m_count] = parent->m_items[leftIndex];
    memcpy(left->m_items + left->m_count + 1, right->m_items, right->m_count * sizeof(void *));
    memcpy(left->m_children + left->m_count + 1, right->m_children, (right->m_count + 1) * sizeof(BTreeNode *));
    left->m_count += 1 + right->m_count;
    MemFree(right);

    unsigned count = parent->m_count;
    memmove(parent->m_items + leftIndex, parent->m_items + leftIndex + 1, (count - leftIndex - 1) * sizeof(void *));
    memmove(parent->m_children + leftIndex + 1, parent->m_children + leftIndex + 2, (count - leftIndex - 1) * sizeof(BTreeNode *));
    parent->m_children[count] = nullptr;
    parent->m_count           = count - 1;
}

//============================================================================
// Clear and destroy
//============================================================================
void BTree::FreeNode (BTreeNode * node) {
    for (unsigned i = 0; i < node->m_count; ++i)
        PoolFree(&m_pool, node->m_items[i]);
    if (!IsLeaf(node)) {
        for (unsigned i = 0; i <= node->m_count; ++i)
            FreeNode(node->m_children[i]);
    }
    MemFree(node);
}

void BTree::Clear () {
    ASSERT(!m_iterators);
    if (m_root) {
        FreeNode(m_root);
        m_root = nullptr;
    }
}

void BTree::Destroy () {
    Clear();
    PoolDestroy(&m_pool);
}

//============================================================================
// Iterator
//============================================================================
void BTreeIterator::Attach (BTree * tree) {
    m_tree = tree;
    ++tree->m_iterators;
    m_top = 0;
}

void BTreeIterator::Release () {
    if (!m_tree)
        return;
    --m_tree->m_iterators;
    m_tree = nullptr;
    m_top  = 0;
}

void BTreeIterator::Push (BTreeNode * node, unsigned position) {
    ASSERT(m_top < BTREE_MAX_DEPTH);
    m_stack[m_top++] = { node, position };
}

void * BTreeIterator::Current () const {
    const Step & step = m_stack[m_top - 1];
    return step.node->m_items[step.position - 1];
}

void BTreeIterator::DescendFirst (BTreeNode * node) {
    for (; !IsLeaf(node); node = node->m_children[0])
        Push(node, 0);
    Push(node, 1);
}

void BTreeIterator::DescendLast (BTreeNode * node) {
    for (; !IsLeaf(node); node = node->m_children[node->m_count])
        Push(node, node->m_count);
    Push(node, node->m_count);
}

void * BTreeIterator::First (BTree * tree) {
    Release();
    if (!tree->m_root)
        return nullptr;
    Attach(tree);
    m_forward = true;
    DescendFirst(tree->m_root);
    return Current();
}

void * BTreeIterator::Last (BTree * tree) {
    Release();
    if (!tree->m_root)
        return nullptr;
    Attach(tree);
    m_forward = false;
    ASSERT(!m_forward);
    DescendLast(tree->m_root);
    return Current();
}

void * BTreeIterator::Next () {
    if (!m_tree)
        return nullptr;
    Step & top = m_stack[m_top - 1];
    if (!IsLeaf(top.node)) {
        // Into the subtree beside the current item.
        if (m_forward) {
            DescendFirst(top.node->m_children[top.position]);
        } else {
            --top.position;
            DescendLast(top.node->m_children[top.position]);
        }
        return Current();
    }
    if (m_forward ? top.position < top.node->m_count : top.position > 1) {
        top.position += m_forward ? 1 : -1;
        return Current();
    }
    // Back up to the first ancestor with an item on this side.
    while (--m_top) {
        Step & step = m_stack[m_top - 1];
        if (m_forward && step.position < step.node->m_count) {
            ++step.position;
            return Current();
        }
        if (!m_forward && step.position) {
            return Current();
        }
    }
    Release();
    return nullptr;
}
