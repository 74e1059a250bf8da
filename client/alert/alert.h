#pragma once
// Native alert windows, for when the game's own interface cannot tell the
// player something: a message with a link to a web page and OK, or a
// question with Yes and No. Both block their thread, pumping the OS windows,
// until the player answers or the window goes away.

#include <cstdint>

// message: narrow text; urlId: the page the link opens (UrlOpenId).
void AlertShow (const char message[], unsigned urlId);
// True when Yes was chosen; false for No or when the window went away otherwise.
bool AlertAsk (const char message[], const char secondMessage[], unsigned urlId);

// The game window, minimized before the link opens its page; null while no
// graphics device exists.
void AlertSetGameWindow (void * window);

// How the link opens its page: UrlOpenId unless replaced. Returns the
// previous function.
using FAlertOpenUrl = intptr_t (*)(unsigned urlId);
FAlertOpenUrl AlertSetUrlOpener (FAlertOpenUrl opener);
