#pragma once
// In-memory B-tree of copied items ordered by the owner's comparison. Nodes
// other than the root hold 8 to 16 items; equal items are kept, a new one
// after those already stored. The tree may not change while an iterator is
// attached.

#include "base/rtl/pool.h"

// Negative, zero or positive as a orders before, with or after b.
using FBTreeCompare = int (*)(const void * a, const void * b, void * param);

constexpr unsigned BTREE_MIN_ITEMS = 8;
constexpr unsigned BTREE_MAX_ITEMS = 16;
// Nodes of at least 8 items bound the height of any 32-bit count of items.
constexpr unsigned BTREE_MAX_DEPTH = 16;

struct BTreeNode {
    unsigned    m_count;
    BTreeNode * m_children[BTREE_MAX_ITEMS + 1];  // all null in a leaf
    void *      m_items[BTREE_MAX_ITEMS];
};

class BTree {
public:
    BTree (FBTreeCompare compare, unsigned itemBytes);
    BTree (const BTree &) = delete;
    BTree & operator= (const BTree &) = delete;
    ~BTree () { Destroy(); }

    // Stores a copy of the item's bytes.
    void Insert (const void * item);
    // The stored item equal to key, or null; compare (default: the tree's)
    // may order a key against items.
    void * Find (const void * key, FBTreeCompare compare = nullptr, void * param = nullptr) const;
    // False when no item equals key.
    bool Remove (const void * key);
    void Clear ();
    // As Clear, and gives the item blocks back to the heap.
    void Destroy ();

    const BTreeNode * Root () const { return m_root; }

private:
    friend class BTreeIterator;
    struct Split;

    void *      NewItem (const void * item);
    bool        InsertInto (BTreeNode * node, void * item, Split * split);
    bool        InsertAt (BTreeNode * node, unsigned index, void * item, BTreeNode * right, Split * split);
    bool        RemoveFrom (BTreeNode * node, const void * key);
    void *      RemoveFirst (BTreeNode * node);
    void        Refill (BTreeNode * parent, unsigned childIndex);
    void        Merge (BTreeNode * parent, unsigned leftIndex);
    void        FreeNode (BTreeNode * node);

    BTreeNode *   m_root;
    FBTreeCompare m_compare;
    ObjectPool    m_pool;
    unsigned      m_itemBytes;
    unsigned      m_iterators;
};

// Walks the items in order (First) or in reverse (Last); Next steps in that
// direction and detaches the iterator after the last item.
class BTreeIterator {
public:
    BTreeIterator () : m_forward(true), m_tree(nullptr), m_top(0) {}
    BTreeIterator (const BTreeIterator &) = delete;
    BTreeIterator & operator= (const BTreeIterator &) = delete;
    ~BTreeIterator () { Release(); }

    void * First (BTree * tree);
    void * Last (BTree * tree);
    void * Next ();
    void   Release ();

private:
    struct Step {
        BTreeNode * node;
        unsigned    position;  // current item (1-based) at the top, else the child descended into
    };

    void   Attach (BTree * tree);
    void   Push (BTreeNode * node, unsigned position);
    void * Current () const;
    void   DescendFirst (BTreeNode * node);
    void   DescendLast (BTreeNode * node);

    bool    m_forward;
    BTree * m_tree;
    Step    m_stack[BTREE_MAX_DEPTH];
    unsigned m_top;  // number of stack entries
};
