// Card titles: decoded through the frame's text requests, laid out as 3D
// text in a box of the card's size on screen, and laid out again only when
// the view, the language, the title or the card's enabled state changes.

#include "client/ui/controls/uicardselectlocal.h"
#include "client/ui/uiart.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

constexpr float    UI_CARDTITLE_DROP        = 0.46875f;  // of the box height, from the top
constexpr uint32_t UI_CARDTITLE_LAYOUT      = 0x40;
constexpr Argb     UI_CARDTITLE_COLOR       = 0xffffffff;
// The largest shrink a title takes to keep its words whole, and the step
// by which the box grows until its lines fit.
constexpr float    UI_CARDTITLE_FIT_MAX     = 8;
constexpr float    UI_CARDTITLE_FIT_STEP    = 1.125f;
constexpr float    UI_CARDTITLE_TALL        = 1e6f;

void UiCardTitleDropDecoded (UiCardSelectCard * card) {
    if (card->decodedStart >= 0)
        card->text.ShrinkCount((unsigned) card->decodedStart);
    card->decodedStart = -1;
}

MathRect UiCardTitleBuild (FrameId frameId, const wchar_t text[], int chars, const MathRect & box, Argb color,
                           TArray<HGrModel> * models) {
    MathRect        bounds = {};
    FrameTextParams params = {};
    params.fields          = FRAME_TEXT_PARAM_BOUNDS;
    params.bounds          = &bounds;
    FrameBuildText(frameId, text, chars, box, UI_CARDTITLE_LAYOUT, FRAME_TEXT_STYLE_DEFAULT, 0, color, &params,
                   models);
    return bounds;
}

float UiCardTitleWidth (FrameId frameId, const wchar_t text[], int chars, uint32_t flags) {
    return FrameMeasureText(frameId, text, chars, { 0, 0, UI_CARDTITLE_TALL, UI_CARDTITLE_TALL }, flags,
                            FRAME_TEXT_STYLE_DEFAULT, 0, nullptr).x;
}

// How much larger than the card's own box (width across the text, height
// across the lines) the title is laid out, to be drawn that much smaller:
// a word cut across two lines, or lines beyond the card, cannot be read.
float UiCardTitleFit (FrameId frameId, const wchar_t text[], float width, float height) {
    if (width <= 0 || height <= 0)
        return 1;
    float widest = 0;
    for (const wchar_t * word = text; *word;) {
        const wchar_t * end = word;
        while (*end && *end != ' ')
            ++end;
        if (end > word)
            widest = std::max(widest, UiCardTitleWidth(frameId, word, (int) (end - word), FRAME_TEXT_SINGLE_LINE));
        word = *end ? end + 1 : end;
    }
    float fit = std::clamp(widest / width, 1.0f, UI_CARDTITLE_FIT_MAX);
    while (fit < UI_CARDTITLE_FIT_MAX) {
        const MathVec2 size = FrameMeasureText(frameId, text, -1, { 0, 0, width * fit, UI_CARDTITLE_TALL },
                                               UI_CARDTITLE_LAYOUT, FRAME_TEXT_STYLE_DEFAULT, 0, nullptr);
        if (size.y <= height * fit)
            break;
        fit = std::min(fit * UI_CARDTITLE_FIT_STEP, UI_CARDTITLE_FIT_MAX);
    }
    return fit;
}

} // namespace

void UiCardSelect::RequestTitle (unsigned index) {
    FrameRequestText(m_frameId, m_cards[index]->text.Ptr(), index);
}

void UiCardSelect::SetTitle (const UiCardSelectCardTitle & title) {
    UI_ASSERT_NAMED(title.index < m_cards.Count(), "msg.index < m_cards.Count()");
    UiCardSelectCard * card = m_cards[title.index];
    card->text.ShrinkCount(0);
    for (const wchar_t * c = title.title; *c; ++c)
        card->text.Add(*c);
    card->text.Add(0);
    card->decodedStart = -1;
    card->flags        = (title.flags & UI_CARD_SELECT_TITLE_VERTICAL) ? card->flags | UI_CARD_VERTICAL
                                                                        : card->flags & ~UI_CARD_VERTICAL;
    RequestTitle(title.index);
}

void UiCardSelect::OnTextDecoded (void * msg) {
    const auto & decoded = *(const FrameMsgTextDecoded *) msg;
    if (decoded.param >= m_cards.Count())
        return;
    UiCardSelectCard * card = m_cards[(unsigned) decoded.param];
    UiCardTitleDropDecoded(card);
    card->decodedStart = (int32_t) card->text.Count();
    for (const wchar_t * c = decoded.text; *c; ++c)
        card->text.Add(*c);
    card->text.Add(0);
    LayoutTitle((unsigned) decoded.param);
}

void UiCardSelect::OnTextScale (void *) {
    for (unsigned i = 0; i < m_cards.Count(); ++i) {
        UiCardTitleDropDecoded(m_cards[i]);
        if (m_cards[i]->text.Count())
            RequestTitle(i);
    }
}

void UiCardSelect::LayoutTitle (unsigned index) {
    UI_ASSERT_NAMED(index < m_cards.Count(), "cardIndex < m_cards.Count()");
    UiCardSelectCard * card = m_cards[index];
    if (!viewSize.x || !viewSize.y || card->decodedStart < 0)
        return;
    UiCardSelectCardCloseText(card);
    const wchar_t * text  = card->text.Ptr() + card->decodedStart;
    const Argb      color = (card->flags & UI_CARD_SELECTABLE) ? UI_CARDTITLE_COLOR : UI_TEXT_COLOR_DISABLED;
    const float     w     = textPixelSize.x;
    const float     h     = textPixelSize.y;
    card->textFit         = 1;
    if (!(card->flags & UI_CARD_VERTICAL)) {
        const float    fit = card->textFit = UiCardTitleFit(m_frameId, text, w, h);
        const MathRect r   = UiCardTitleBuild(m_frameId, text, -1, { 0, 0, w * fit, h * fit }, color,
                                              &card->textModels);
        card->textOffset = { -(r.x0 + r.x1) / 2, -r.y0 - h * fit * UI_CARDTITLE_DROP, 0 };
        return;
    }
    if (TextGetLanguage() != UI_CARD_STACKED_LANGUAGE) {
        const float    fit = card->textFit = UiCardTitleFit(m_frameId, text, h, w);
        const MathRect r   = UiCardTitleBuild(m_frameId, text, -1, { 0, 0, h * fit, w * fit }, color,
                                              &card->textModels);
        card->textOffset = { -r.x0 - h * fit * UI_CARDTITLE_DROP, -r.y0 - w * fit * UI_CARDTITLE_DROP, 0 };
        return;
    }
    // One model per character, stacked top to bottom when placed.
    MathRect all    = {};
    float    height = 0;
    for (const wchar_t * c = text; *c; ++c) {
        const MathRect r = UiCardTitleBuild(m_frameId, c, 1, { 0, 0, h, w }, color, &card->textModels);
        card->glyphRects.Add(r);
        all     = c == text ? r : MathRect{ std::min(all.x0, r.x0), std::min(all.y0, r.y0), std::max(all.x1, r.x1),
                                            std::max(all.y1, r.y1) };
        height += r.y1 - r.y0;
    }
    card->textOffset = { -(all.x0 + all.x1) / 2, height - all.y0 - h * UI_CARDTITLE_DROP, 0 };
}
