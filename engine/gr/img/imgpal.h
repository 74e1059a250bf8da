#pragma once
// Palettes of the paletted format P 8 and their inverse: a table that gives,
// for every RGB 565 colour, the opaque palette entry that stands for it, so
// that writing P 8 pixels is a lookup instead of a palette search per pixel.

#include <cstdint>

// 256 ARGB 8888 entries; an entry is opaque when its alpha is 128 or more.
constexpr unsigned IMG_INVERSE_PALETTE_BYTES = 65537;
// Byte 65536 of an inverse palette: the index to write for transparent pixels.
constexpr unsigned IMG_INVERSE_TRANSPARENT = 65536;

// A new inverse palette (IMG_INVERSE_PALETTE_BYTES bytes from the heap): byte c
// is the index of an opaque entry near the RGB 565 colour c, searched among the
// entries within about 16 levels of it; byte 65536 is the first index of the
// lowest alpha. Release it with ImgPaletteFreeInverse.
uint8_t * ImgPaletteBuildInverse (const uint32_t palette[256]);
void      ImgPaletteFreeInverse (uint8_t * inverse);

// True when any entry has an alpha other than 255.
bool      ImgPaletteHasAlpha (const uint32_t palette[256]);
