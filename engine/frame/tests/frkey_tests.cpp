// Key dispatch, the focus and the modal stack, fed through a real event
// context.

#include "engine/frame/tests/frinputtest.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grmodellocal.h"

namespace {

using FrameKey = FrameInputFixture;

constexpr unsigned KEY_F1     = 32;
constexpr unsigned KEY_OTHER  = 50;

TEST_F(FrameKey, FunctionKeysBeatTheFocusOtherKeysNeedPriority) {
    FrameId focus = Make("F", { 0, 0 }, { 100, 100 });
    FrameId reg   = Make("R", { 200, 0 }, { 100, 100 });
    FrameSetFocus(focus);
    FrameRegisterKey(reg, KEY_F1, 0);
    FrameRegisterKey(reg, KEY_OTHER, 0);
    Only({ FRAME_MSG_KEY_DOWN, FRAME_MSG_KEY_UP });
    Press(KEY_F1);
    Press(KEY_OTHER);
    EXPECT_EQ("R 30 k32 r0 m0, R 32 k32 r0 m0, F 30 k50 r0 m0, F 32 k50 r0 m0", Take());

    FrameRegisterKey(reg, KEY_OTHER, FRAME_KEY_PRIORITY);
    Press(KEY_OTHER);
    EXPECT_EQ("R 30 k50 r0 m0, R 32 k50 r0 m0", Take());
}

TEST_F(FrameKey, ExactBeatsAnyModifiersAndTiesGoToTheFrameDrawnLater) {
    FrameId lower = Make("A", { 0, 0 }, { 100, 100 });
    FrameId upper = Make("B", { 50, 50 }, { 100, 100 });
    Only({ FRAME_MSG_KEY_DOWN });
    FrameRegisterKey(lower, KEY_OTHER, 0);
    FrameRegisterKey(upper, KEY_OTHER, 0);
    Press(KEY_OTHER);
    EXPECT_EQ("B 30 k50 r0 m0", Take());

    FrameUnregisterKey(upper, KEY_OTHER, 0);
    FrameRegisterKey(upper, KEY_OTHER, FRAME_KEY_IGNORE_MODIFIERS);
    Press(KEY_OTHER);
    EXPECT_EQ("A 30 k50 r0 m0", Take()) << "the exact registration wins the tie";
    Press(KEY_OTHER, FRAME_MOD_CTRL);
    EXPECT_EQ("B 30 k50 r0 m2", Take()) << "only the one that ignores modifiers takes Ctrl";

    FrameRegisterKey(lower, KEY_ALT, FRAME_KEY_ALT);
    KeyDown(KEY_ALT, FRAME_MOD_ALT);
    KeyUp(KEY_ALT, 0);
    EXPECT_EQ("A 30 k0 r0 m1", Take()) << "the Alt key-down reports Alt held";

    FrameUnregisterAllKeys(lower);
    FrameUnregisterAllKeys(upper);
    Press(KEY_OTHER);
    EXPECT_EQ("", Take()) << "no focus and no registration: nothing is sent";
}

TEST_F(FrameKey, TheRemapPassGivesItsCodeToItsFrameAndThePressedCodeToTheFocus) {
    FrameId focus = Make("F", { 0, 0 }, { 100, 100 });
    FrameId reg   = Make("R", { 200, 0 }, { 100, 100 });
    uint32_t table[KEYS];
    FrameGetKeyRemap(KEYS, table);
    EXPECT_EQ(60u, table[60]) << "the identity at start";
    table[60] = 70;
    table[61] = 70;
    FrameSetKeyRemap(KEYS, table);
    FrameSetFocus(focus);
    Only({ FRAME_MSG_KEY_DOWN, FRAME_MSG_KEY_UP });
    Press(60);
    EXPECT_EQ("F 30 k60 r0 m0, F 32 k60 r0 m0", Take());
    FrameRegisterKey(reg, 70, FRAME_KEY_PRIORITY);
    Press(60);
    EXPECT_EQ("R 30 k70 r0 m0, R 32 k70 r0 m0", Take());

    unsigned index = 0, osKey = 0;
    std::vector<unsigned> found;
    while (FrameEnumOsKeys(70, &index, &osKey))
        found.push_back(osKey);
    EXPECT_EQ((std::vector<unsigned>{ 60, 61, 70 }), found);
    EXPECT_ASSERT(FrameSetKeyRemap(KEYS - 1, table), "count == arrsize(s_remapTable)");
}

TEST_F(FrameKey, HeldKeysRepeatsAndDisablingFollowTheFirstPress) {
    FrameId focus = Make("F", { 0, 0 }, { 100, 100 });
    FrameId reg   = Make("R", { 200, 0 }, { 100, 100 });
    FrameSetFocus(focus);
    Only({ FRAME_MSG_KEY_DOWN, FRAME_MSG_KEY_UP, FRAME_MSG_CHAR });
    KeyDown(KEY_OTHER);
    KeyDown(KEY_OTHER);
    EXPECT_EQ("F 30 k50 r0 m0", Take()) << "a second first press of a held key is dropped";
    KeyDown(KEY_OTHER, 0, 0x4000);
    EXPECT_EQ("F 30 k50 r16384 m0", Take()) << "the focus gets repeats";
    KeyUp(KEY_OTHER);
    EXPECT_EQ("F 32 k50 r0 m0", Take());

    FrameRegisterKey(reg, KEY_F1, 0);
    KeyDown(KEY_F1);
    KeyDown(KEY_F1, 0, 1);
    KeyUp(KEY_F1);
    EXPECT_EQ("R 30 k32 r0 m0, R 32 k32 r0 m0", Take()) << "no repeats without FRAME_KEY_REPEAT";
    FrameRegisterKey(reg, KEY_F1, FRAME_KEY_REPEAT);
    FrameUnregisterKey(reg, KEY_F1, 0);
    KeyDown(KEY_F1);
    KeyDown(KEY_F1, 0, 1);
    EXPECT_EQ("R 30 k32 r0 m0, R 30 k32 r1 m0", Take());

    FrameEnable(reg, false);
    EXPECT_EQ("R 32 k32 r0 m0", Take()) << "disabling ends the held key at once";
    KeyUp(KEY_F1, FRAME_MOD_SHIFT);
    EXPECT_EQ("", Take()) << "and the real key-up finds nothing";

    Char(L'x');
    EXPECT_EQ("", Take()) << "the last key-down went to another frame";
    KeyDown(KEY_OTHER);
    Char(L'x');
    KeyUp(KEY_OTHER);
    Char(L'y');
    EXPECT_EQ("F 30 k50 r0 m0, F 3 cx r0 m0, F 32 k50 r0 m0, F 3 cy r0 m0", Take())
        << "a character after its key's release, as the window's deactivation releases every held key";

    FrameEnable(reg, true);
    FrameRegisterAnyKey(reg, 0);
    KeyDown(KEY_OTHER);
    Char(L'z');
    Char(L'z', 0x4000);
    KeyUp(KEY_OTHER);
    EXPECT_EQ("F 30 k50 r0 m0, R 3 cz r0 m0, F 32 k50 r0 m0", Take())
        << "an any-key registration takes characters from the focus, repeats only with FRAME_KEY_REPEAT";
}

TEST_F(FrameKey, ModalFramesSaveAndRestoreTheFocus) {
    FrameId focus = Make("F", { 0, 0 }, { 100, 100 });
    FrameId other = Make("O", { 200, 0 }, { 100, 100 });
    FrameSetFocus(focus);
    Only({ FRAME_MSG_FOCUS, FRAME_MSG_KEY_DOWN });
    FrameId modal = Make("M", { 0, 200 }, { 100, 100 }, 0, FRAME_STYLE_MODAL);
    EXPECT_EQ(0u, FrameGetFocus());
    EXPECT_EQ("F 31=0", Take());
    FrameRegisterKey(other, KEY_OTHER, FRAME_KEY_PRIORITY);
    FrameId inside = Make("I", { 0, 0 }, { 10, 10 }, modal);
    FrameRegisterKey(inside, KEY_OTHER, 0);
    Press(KEY_OTHER);
    EXPECT_EQ("I 30 k50 r0 m0", Take()) << "frames outside the topmost modal frame cannot win";

    FrameDestroy(modal);
    EXPECT_EQ(focus, FrameGetFocus());
    EXPECT_EQ("F 31=1", Take());

    modal = Make("M2", { 0, 200 }, { 100, 100 }, 0, FRAME_STYLE_MODAL);
    FrameDestroy(focus);
    FrameDestroy(modal);
    EXPECT_EQ(0u, FrameGetFocus()) << "the saved focus died meanwhile";
}

TEST_F(FrameKey, HidingAnAncestorClearsTheFocusForGood) {
    FrameId parent = Make("P", { 0, 0 }, { 200, 200 });
    FrameId child  = Make("C", { 0, 0 }, { 100, 100 }, parent);
    Only({ FRAME_MSG_FOCUS });
    EXPECT_TRUE(FrameSetFocus(child));
    EXPECT_FALSE(FrameSetFocus(child));
    EXPECT_TRUE(FrameHasFocus(child));
    FrameShow(parent, false);
    EXPECT_EQ(0u, FrameGetFocus());
    EXPECT_FALSE(FrameHasFocus(child));
    EXPECT_FALSE(FrameSetFocus(child)) << "a hidden frame cannot take the focus";
    FrameShow(parent, true);
    EXPECT_EQ(0u, FrameGetFocus());
    EXPECT_EQ("C 31=1, C 31=0", Take());
}

TEST_F(FrameKey, TheFocusedFramesCaretBlinksFromIndexOne) {
    FrameId a = Make("A", { 0, 0 }, { 100, 100 });
    FrameId b = Make("B", { 200, 0 }, { 100, 100 });
    log.handler = [](const FrameMsgHdr & hdr, void *, void *, int * result) {
        if (hdr.msgId != FRAME_MSG_PAINT)
            return false;
        HGrMaterial material = GrMaterialCreateSolid(0xffffffff, 0x3e0, 0);
        FrameDrawMaterial(hdr.frameId, { 0, 0, 2, 10 }, material, { 1, 1 }, { 0, 0 }, 7, nullptr);
        HandleClose(material);
        *result = 0;
        return true;
    };
    Step();
    auto index = [](FrameId id) {
        const TArray<HGrModel> & caret = FrameLookup(id)->content.m_layers[7];
        EXPECT_EQ(1u, caret.Count());
        return caret.Count() ? GrModelFromHandle(caret[0])->m_textureIndex : 99u;
    };
    EXPECT_EQ(0u, index(a));
    FrameSetFocus(a);
    EXPECT_EQ(1u, index(a)) << "at once";
    std::vector<unsigned> seen;
    for (int i = 0; i < 4; ++i) {
        Step(300);
        seen.push_back(index(a));
    }
    EXPECT_EQ((std::vector<unsigned>{ 1, 0, 0, 1 }), seen) << "one change every 0.5 s";
    FrameSetFocus(b);
    EXPECT_EQ(0u, index(a));
    EXPECT_EQ(1u, index(b));
}

TEST_F(FrameKey, InputMethodEventsReachOnlyAFocusThatCanTakeKeys) {
    FrameId focus = Make("F", { 0, 0 }, { 100, 100 });
    Only({ FRAME_MSG_IME_COMPOSITION, FRAME_MSG_IME_READING_CLOSE, FRAME_MSG_CHAR });
    uint32_t record[9 + 2] = {};
    record[6] = 4;
    memcpy(&record[9], L"ab", 4);
    std::wstring text;
    log.handler = [&text](const FrameMsgHdr & hdr, void * msg, void *, int *) {
        if (hdr.msgId == FRAME_MSG_IME_COMPOSITION) {
            auto * m = (const FrameImeCompositionMsg *) msg;
            text.assign(m->text, m->chars);
            EXPECT_EQ(nullptr, m->attributes);
        }
        return false;
    };
    Deliver(EVENT_IME_COMPOSITION, record, sizeof(record));
    EXPECT_EQ("", Take()) << "no focus";
    FrameSetFocus(focus);
    Deliver(EVENT_IME_COMPOSITION, record, sizeof(record));
    Deliver(EVENT_IME_READING_CLOSE, nullptr, 0);
    EventCharData ch = { L'q', 0, 0 };
    Deliver(EVENT_IME_CHAR, &ch, sizeof(ch));
    EXPECT_EQ("F 29, F 26, F 3", Take()) << "an input-method character goes straight to the focus";
    EXPECT_EQ(L"ab", text);
    record[6] = 40;
    Deliver(EVENT_IME_COMPOSITION, record, sizeof(record));
    EXPECT_EQ("", Take()) << "a text longer than the record is dropped";
    record[6] = 4;
    record[5] = 5;  // four bytes follow the text
    Deliver(EVENT_IME_COMPOSITION, record, sizeof(record));
    EXPECT_EQ("", Take()) << "attributes beyond the record are dropped";
}

} // namespace
