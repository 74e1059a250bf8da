#pragma once
// Which characters a player may type into chat: a copy of the text with every
// character outside the Unicode ranges of the player's language group
// replaced by '#'. User-interface thread.

constexpr unsigned CHAT_TEXT_LANGUAGE_GROUPS = 8;  // a larger group is taken as group 0

// Failure flags.
constexpr unsigned CHAT_TEXT_FAILURE_TRUNCATED  = 0x01;  // the text was cut to fit
constexpr unsigned CHAT_TEXT_FAILURE_INVALID    = 0x02;  // control character or outside every range
constexpr unsigned CHAT_TEXT_FAILURE_DISALLOWED = 0x08;  // not allowed for the language group

// The result when any failure flag is set.
constexpr unsigned CHAT_TEXT_ERROR = 138;

// Copies src into dst (at most maxDstChars units with the terminator),
// marking every refused character; returns CHAT_TEXT_ERROR when a failure
// flag is set, else 0. With checkNone every range is allowed and only control
// characters and characters outside every range fail.
unsigned ChatTextValidate (
    wchar_t         dst[],
    const wchar_t   src[],
    unsigned        maxDstChars,
    unsigned        languageGroup,
    bool            checkNone,
    unsigned *      failureFlags
);
