#pragma once
// The store's browsing chrome: the navigation bar with its cart, checkout
// and close buttons and the drop-down cart panel; the category tabs; the
// cart panel with its rows (compact inside the checkout page); the order
// summary.

#include "client/ui/store/storecart.h"
#include "engine/frame/frame.h"

enum : unsigned {
    STORE_ROW_MSG_GET_ENTRY   = 70,  // reply: unsigned
    STORE_ROW_MSG_QUANTITY    = 71,  // value: the quantity shown
    STORE_SUMMARY_MSG_SHOW    = 70,  // const GcShopTotals * (a subtotal or purchase reply's first words)
    STORE_PANEL_NOTIFY_CART     = 70,  // value: the cart holds lines
    STORE_PANEL_NOTIFY_CHECKOUT = 71,
    STORE_PANEL_NOTIFY_CLOSE    = 72,
    STORE_NAV_MSG_CART_RECT     = 71,  // reply: the cart button's MathRect in bar coordinates
    STORE_NAV_MSG_CART_CLEARED  = 72,
    STORE_NAV_MSG_CHECKOUT      = 73,  // value: the cart button glows
    STORE_NAV_NOTIFY_CHECKOUT   = 70,
    STORE_NAV_NOTIFY_CLOSE      = 71,
};

// The cart holds lines and none has a quantity of 0.
bool StoreCartReadyForCheckout (const StoreCart & cart);

// Style 0x1000: the compact panel (no buttons, one-line rows).
int StoreCartPanelProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create: the entry index.
int StoreCartRowProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreSummaryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreNavBarProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreCategoryTabsProc (const FrameMsgHdr & hdr, void * msg, void * reply);
