#pragma once
// The page-turning book's model: which spread lies open, which page rides on
// the turning leaf, where the leaf's edge is (x from 0 to 512 across the
// spread) and how the mouse drags it. No frames: the book frame applies it.

#include "engine/services/mathsmooth.h"

#include <cstdint>

constexpr float    BOOK_SPREAD_WIDTH  = 512;
constexpr float    BOOK_SPREAD_HEIGHT = 450;
constexpr float    BOOK_HALF_WIDTH    = BOOK_SPREAD_WIDTH / 2;
constexpr unsigned BOOK_SOUND_PAGE    = 332789;
constexpr unsigned BOOK_SOUND_RIFFLE  = 332791;
constexpr unsigned BOOK_SOUND_RELEASE = 332785;

// Page elements: the four corners, then the two halves.
enum : unsigned {
    PAGE_ELEMENT_CORNER_TL = 0,
    PAGE_ELEMENT_CORNER_TR = 1,
    PAGE_ELEMENT_CORNER_BL = 2,
    PAGE_ELEMENT_CORNER_BR = 3,
    PAGE_ELEMENT_LEFT      = 4,
    PAGE_ELEMENT_RIGHT     = 5,
    PAGE_ELEMENTS          = 6,  // outside; also "not dragging"
};

enum : uint32_t {
    BOOK_TURN_BACKWARD = 0,  // the leaf moves from 0 to 512
    BOOK_TURN_FORWARD  = 1,  // from 512 to 0
    BOOK_TURN_NONE     = 2,
};

struct BookTurnModel {
    SmoothFloat leaf{ 0.15f };  // value: the leaf's edge
    uint32_t    flags     = 0;  // BOOK_TURN_FLAG_STEP_SOUND
    uint32_t    direction = BOOK_TURN_NONE;
    uint32_t    grab      = PAGE_ELEMENTS;
    float       pressX    = 0;
    float       pressY    = 0;
    unsigned    pressTime = 0;
    int         back      = -1;
    unsigned    m_pageCount  = 0;
    int         m_pageFront  = -1;
    int         m_pageTarget = -1;
};

enum : uint32_t { BOOK_TURN_FLAG_STEP_SOUND = 0x1 };

// Each returns the archive file id of the sound to play, 0 for none.
unsigned BookTurnUpdate (BookTurnModel * model, float dt);
void     BookTurnGoToNow (BookTurnModel * model, unsigned page);
unsigned BookTurnGoTo (BookTurnModel * model, unsigned page);
// From the contents button or a title: a far page is jumped to but the last
// three turns.
unsigned BookTurnGoToShortcut (BookTurnModel * model, unsigned page);

unsigned BookTurnHitTest (float x, float y);
void     BookTurnPress (BookTurnModel * model, float x, float y, unsigned timeMs);
void     BookTurnMove (BookTurnModel * model, float x);
unsigned BookTurnRelease (BookTurnModel * model, float x, float y, unsigned timeMs);

// Where a sheet's two halves and shade strips go for a leaf edge at x.
struct BookFold {
    bool  shown;        // false: halves and strips hidden
    bool  showA, showB;
    float posA, width, foldX, scrollB;
    bool  strips;       // back sheet: the strips are placed
    bool  leafIsFirst;  // the leaf strip is the first strip (art 8)
    bool  mirrored;
    float opacity;
    float stripWidth;
};
BookFold BookFoldGeometry (float x, bool isFront, uint32_t direction);
