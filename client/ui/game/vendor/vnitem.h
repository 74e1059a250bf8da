#pragma once
// The vendor item entry: an item's image, name and selection highlight, and
// in the detail form its description. Each service page derives its own
// entry from VnItem (a price, a quantity edit) and passes every message it
// does not handle on to VnItemProc.
//
// Also the one-line senders of window-defined messages 72 to 76 that many
// windows use.

#include "engine/frame/frame.h"

#include <cstdint>

// The create parameter of an entry (or null) and the record of its messages
// VN_ITEM_MSG_GET_INFO and VN_ITEM_MSG_SET_ITEM.
struct VnItemInfo {
    uint32_t itemId;
};

enum : uint32_t {
    VN_ITEM_STYLE_DETAIL   = 0x1000,  // the large entry with the description
    VN_ITEM_STYLE_OWN_FORM = 0x2000,  // the entry selects its own form
};

enum : FrameChildCode {
    VN_ITEM_CHILD_IMAGE     = 0,
    VN_ITEM_CHILD_SELECTION = 1,
    VN_ITEM_CHILD_DESC      = 2,  // detail form only
    VN_ITEM_CHILD_NAME      = 3,
};

enum : unsigned {
    VN_ITEM_MSG_DESELECT     = FRAME_MSG_EX,
    VN_ITEM_MSG_SELECT       = FRAME_MSG_EX + 1,
    VN_ITEM_MSG_CLEAR        = FRAME_MSG_EX + 2,
    VN_ITEM_MSG_GET_INFO     = FRAME_MSG_EX + 3,  // VnItemInfo * out
    VN_ITEM_MSG_GET_ITEM     = FRAME_MSG_EX + 4,  // reply: uint32_t item id
    VN_ITEM_MSG_SET_ITEM     = FRAME_MSG_EX + 5,  // const VnItemInfo *
    VN_ITEM_MSG_SET_QUANTITY = FRAME_MSG_EX + 6,  // value: the quantity shown, 0 the item's own
};

// A press of the entry; VN_ITEM_NOTIFY_DOUBLE_CLICK for a double click.
enum : unsigned {
    VN_ITEM_NOTIFY_CLICK        = FRAME_NOTIFY_EX + 1,
    VN_ITEM_NOTIFY_DOUBLE_CLICK = FRAME_NOTIFY_EX + 2,
};

// Name options of an entry without and with a quantity shown.
constexpr unsigned VN_ITEM_NAME_FLAGS          = 77;
constexpr unsigned VN_ITEM_NAME_FLAGS_QUANTITY = 79;

// The base entry. A derived entry's procedure allocates its own class on
// FRAME_MSG_CREATE, stores it with VnItemAttach, creates its extra children
// and then calls Create; the base frees it through its virtual destructor.
class VnItem {
public:
    virtual ~VnItem () = default;
    // The name options; a derived entry may change them.
    virtual void GetShowFlags (unsigned * flags);
    // Rebuilds image flags, name and description; firstTime after a new item.
    virtual void Refresh (bool firstTime);
    virtual void SetTooltip ();

    // The base creation step: the image, name, selection and description
    // children, the form, then the item when info names one.
    void Create (const VnItemInfo * info);
    bool IsDetail () const;

    FrameId  m_frameId  = 0;
    uint32_t m_itemId   = 0;
    unsigned m_quantity = 0;  // 0: the item's own

private:
    friend int VnItemProc (const FrameMsgHdr & hdr, void * msg, void * reply);
    void SetItem (const VnItemInfo & info);
    void RefreshImageFlags ();
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);
};

// Stores a new entry object in the class's param slot.
void VnItemAttach (const FrameMsgHdr & hdr, VnItem * item);
// The entry object of a frame whose procedure is VnItemProc or derives from it.
VnItem * VnItemGet (const FrameMsgHdr & hdr);
int      VnItemProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The placement of an entry's tooltip by the side of the screen its centre
// lies on: {owner anchor, tooltip anchor}.
struct VnItemTipPlacement {
    uint32_t ownerAnchor;
    uint32_t tipAnchor;
};
VnItemTipPlacement VnItemTipPlacementAt (float centreX, float rootX0, float rootX1);

// An item's display name with those options, or null while the item is
// unknown or not detailed (the server's ids are not trusted).
const wchar_t * VnItemNameOf (uint32_t itemId, unsigned options, unsigned quantity = 0);

void     FrameSendMsg72NoArg (FrameId frameId);
// The int the frame writes for message 74.
int      FrameQueryMsg74 (FrameId frameId);
void     FrameSendMsg73Out (FrameId frameId, void * out);
void     FrameSendMsg75 (FrameId frameId, const void * value);
void     FrameSendMsg76 (FrameId frameId, uintptr_t value);
