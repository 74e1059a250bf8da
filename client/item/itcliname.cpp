// The item client's names and descriptions: every detailed item is composed
// once with the cached option set; other option sets are composed on demand.

#include "client/item/itcli_local.h"
#include "client/item/itemname.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/const/constchar.h"
#include "client/const/constitem.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t ITNAME_FLAG_PVP_NOTE = 0x40000000;

ItCItem * ItNameGetDetailed (unsigned itemId) {
    ItCItem * item = ItItemFind(itemId);
    ASSERT(item);
    ASSERT(item->IsDetailHigh());
    return item;
}

void ItNameStore (wchar_t ** field, CodedText text) {
    MemFree(*field);
    *field = text ? StrDup(text) : nullptr;
}

CodedText ItNameCompose (const ItCItem * item, unsigned options, unsigned quantity, unsigned extra,
                         CodedText * outName, CodedText * outSingular, CodedText * outDescription) {
    return ItemNameCompose(item->nameParts, quantity ? quantity : item->quantity, item->data.type, extra, options,
                           item->data.flags, item->data.price, item->quotedPrice, item->codeCount, item->code,
                           outName, outSingular, outDescription);
}

// The inscription and the PvP note go after the description's lines.
CodedText ItNameAddNotes (const ItCItem * item, unsigned options, CodedText description) {
    if ((options & ITEM_NAME_OPT_INSCRIPTION) && item->inscription) {
        // The player's own words, sent back by the server and screened as it handed them over.
        CodedText note = TextEncodeParams(2503, { { 7, item->inscription } });
        description    = description ? TextConcatCoded(TextAppend(description, 2), note) : note;
    }
    if ((options & ITEM_NAME_OPT_PVP_NOTE) && (item->data.flags & ITNAME_FLAG_PVP_NOTE))
        description = description ? TextAppend(TextAppend(description, 2), 77462) : TextEncode(77462);
    return description;
}

} // namespace

void ItItemComposeNames (ItCItem * item) {
    if (!item->IsDetailHigh())
        return;
    CodedText name, singular, description;
    ItNameCompose(item, ITEM_NAME_OPT_CACHED, 0, 0, &name, &singular, &description);
    ItNameStore(&item->name, name);
    ItNameStore(&item->singularName, singular);
    ItNameStore(&item->description, description);
}

CodedText ItemCliGetName (unsigned itemId, unsigned options, unsigned quantity) {
    ItCItem * item = ItNameGetDetailed(itemId);
    if ((options & 0x3) == 0x3 && !quantity)
        return item->name;
    CodedText name, singular;
    ItNameCompose(item, options, quantity, 0, &name, &singular, nullptr);
    return (options & ITEM_NAME_OPT_QUANTITY) ? name : singular;
}

void ItemCliBuildNameText (unsigned itemId, unsigned options, unsigned quantity, unsigned extra,
                           CodedText * outName, CodedText * outDescription) {
    ItCItem * item = ItNameGetDetailed(itemId);
    CodedText name, singular, description = nullptr;
    if ((options & 0xFD) == 0xFD && !quantity) {
        name        = item->name;
        singular    = item->singularName;
        description = item->description;
    }
    else {
        ItNameCompose(item, options, quantity, extra, &name, &singular, outDescription ? &description : nullptr);
    }
    if (outName)
        *outName = (options & ITEM_NAME_OPT_QUANTITY) ? name : singular;
    if (outDescription)
        *outDescription = ItNameAddNotes(item, options, description);
}

void ItemCliGetNameText (unsigned itemId, unsigned options, unsigned quantity, CodedText * outName,
                         CodedText * outDescription) {
    ItemCliBuildNameText(itemId, options, quantity, 0, outName, outDescription);
}

CodedText ItemCliGetDescription (unsigned itemId, unsigned options, unsigned extra) {
    ItCItem * item        = ItNameGetDetailed(itemId);
    CodedText description = nullptr;
    if (!extra && (options & 0xE5) == 0xE5)
        description = item->description;
    else
        ItNameCompose(item, options, 0, extra, nullptr, nullptr, &description);
    return ItNameAddNotes(item, options, description);
}

CodedText ItemCliGetPvpItemName (unsigned pvpItemIndex, unsigned options, CodedText * outName,
                                 CodedText * outDescription) {
    ASSERT(pvpItemIndex < ITEM_PVP_ITEM_COUNT);
    const ConstItemPvpItem & record = ConstItemGetPvpItem(pvpItemIndex);
    CodedText                name;
    ItemNameCompose(TextEncode(record.nameTextId), 1, record.itemType, 0, options, record.itemFlags & ~1u, 0, 0,
                    record.modifierCount, record.modifiers, &name, nullptr, outDescription);
    if (outName)
        *outName = name;
    return name;
}

CodedText ItemCliGetPvpUnlockName (unsigned unlockIndex, unsigned options, unsigned codeCount, const uint32_t code[],
                                   CodedText * outName, CodedText * outDescription) {
    ASSERT(unlockIndex < ITEM_PVP_UNLOCK_COUNT);
    const ConstItemPvpUnlock & record = ConstItemGetPvpUnlock(unlockIndex);
    CodedText                  name;
    ItemNameCompose(TextEncode(record.nameTextId), 1, ITEM_TYPE_UPGRADE, 0, options, record.itemFlags & ~1u, 0, 0,
                    codeCount, code, &name, nullptr, outDescription);
    if (outName)
        *outName = name;
    return name;
}

bool ItemCliGetPvpItemAttribute (unsigned pvpItemIndex, unsigned * attribute, unsigned * rank) {
    ASSERT(pvpItemIndex < ITEM_PVP_ITEM_COUNT);
    const ConstItemPvpItem & record = ConstItemGetPvpItem(pvpItemIndex);
    *attribute = CHAR_ATTRIBS;
    *rank      = 0;
    for (unsigned i = 0; i < record.modifierCount; ++i) {
        uint32_t word = record.modifiers[i];
        unsigned id   = (word >> 20) & 0x3FF;
        if (id != 633 && id != 1)
            continue;
        *attribute = (word >> 8) & 0x3FF;
        *rank      = word & 0xFF;
        if (id == 633)
            return true;
    }
    return false;
}
