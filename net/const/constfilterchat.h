#pragma once
// The built-in chat word filter: the letters of listed words become '-' in
// place before a text is shown. Any thread; no allocation.

constexpr unsigned CONST_FILTER_LEVELS = 3;

// level 1 to 3; level 0 or above 3 leaves the text alone. Every character
// keeps its position.
void ConstFilterChat (wchar_t text[], unsigned level);
