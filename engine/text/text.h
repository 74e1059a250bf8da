#pragma once
// Coded text: the only form in which text that the player sees travels
// between modules, in server messages and in saved chat logs. A coded text is
// a zero-terminated array of 16-bit words (wchar_t on the target) naming
// strings of the per-language string files by number, with the parameters to
// put into them; nothing language-specific is stored in it. Words are
// little-endian wherever they are stored or sent.
//
// All state lives in the calling thread's property context (slot 6): any
// thread with a context of its own may encode. Encoder results live in
// per-thread buffers and stay valid only until the next TextReleaseBuffers on
// the same thread; copy them to keep them or to hand them to another thread.
//
// Contract: arguments built by the program are checked with assertions. A
// text received from outside (server, file) must pass TextValidateCoded
// before it is given to any other operation here.

#include <concepts>
#include <cstdint>
#include <initializer_list>

template <class T> class TArray;

using CodedText = const wchar_t *;

// ---------------------------------------------------------------------------
// Word format
// ---------------------------------------------------------------------------

enum : unsigned {
    TERM_FINAL        = 0,  // end of a top-level text; always its last word
    TERM_INTERMEDIATE = 1,  // end of a literal or of a nested text
    CONCAT_CODED      = 2,  // another string reference follows
    CONCAT_LITERAL    = 3,  // a literal text follows
    STRING_CHAR_FIRST = 10, // literal characters are words from here up
};

// A value (string id, number, key) is written in base WORD_VALUE_RADIX, most
// significant digit first; every digit but the last carries WORD_BIT_MORE,
// and every digit is offset by WORD_VALUE_BASE.
constexpr unsigned WORD_VALUE_BASE  = 0x100;
constexpr unsigned WORD_BIT_MORE    = 0x8000;
constexpr unsigned WORD_VALUE_RADIX = 0x7F00;

// Parameter kinds; the tag word of a parameter is WORD_VALUE_BASE + kind.
//   1..6    numbers shown by the placeholders %num1%..%num6%
//   7..9    literal strings for %str1%..%str3%
//   10..12  nested coded texts for %str1%..%str3%
//   13..15  numbers no placeholder shows (player ids, see TextResolveParams)
enum : unsigned {
    TEXT_PARAM_NUMBER_FIRST  = 1,
    TEXT_PARAM_LITERAL_FIRST = 7,
    TEXT_PARAM_CODED_FIRST   = 10,
    TEXT_PARAM_HIDDEN_FIRST  = 13,
    TEXT_PARAM_KIND_LAST     = 15,
    TEXT_PARAM_SLOTS         = 3,  // %str1%..%str3%
};

// One (kind, value) pair of the encoder. The value is a number for the
// numeric kinds and a string (literal kinds) or a coded text (nested kinds)
// otherwise; the encoder asserts that the value's form fits the kind. A pair
// of kind 0 ends the list, as does the end of the initializer list.
struct TextParam {
    template <std::integral N>
        requires (sizeof(N) <= sizeof(uint32_t))
    TextParam (unsigned kind, N number) : kind(kind), isText(false), number((uint32_t) number) {}
    TextParam (unsigned kind, const wchar_t text[]) : kind(kind), isText(true), text(text) {}

    unsigned kind;
    bool     isText;
    union {
        uint32_t        number;
        const wchar_t * text;
    };
};
using TextParams = std::initializer_list<TextParam>;

// ---------------------------------------------------------------------------
// Context settings
// ---------------------------------------------------------------------------

enum : unsigned {
    TEXT_LANGUAGE_ENGLISH      = 0,
    TEXT_LANGUAGE_KOREAN       = 1,
    TEXT_LANGUAGE_FRENCH       = 2,
    TEXT_LANGUAGE_GERMAN       = 3,
    TEXT_LANGUAGE_ITALIAN      = 4,
    TEXT_LANGUAGE_SPANISH      = 5,
    TEXT_LANGUAGE_CHINESE_TRAD = 6,
    TEXT_LANGUAGE_CHINESE_SIMP = 7,
    TEXT_LANGUAGE_JAPANESE     = 8,
    TEXT_LANGUAGE_POLISH       = 9,
    TEXT_LANGUAGE_RUSSIAN      = 10,
    LANGUAGES                  = 18,
};

// The language of decode requests started afterwards.
void     TextSetLanguage (unsigned language);
unsigned TextGetLanguage ();
// 0 or 1, handed to every decode request (the feminine variants of the
// grammar fix-ups).
void     TextSetOption (unsigned option);
// Bit n of bits set: string n is stored enciphered and may not be encoded
// locally. The table is kept by reference; a later call must give the same
// count.
void     TextSetStringSecurity (unsigned strCount, const uint32_t bits[]);

// Ends the life of every encoder result of this thread; their buffers are
// kept for reuse, at most 16 of them idle.
void TextReleaseBuffers ();

// ---------------------------------------------------------------------------
// Encoding
// ---------------------------------------------------------------------------

// Caller buffers hold either nothing or one coded text, TERM_FINAL included.
// A string id marked secured is encoded as string id 0, with a log line.

// A fresh per-thread buffer holding the reference and its parameters.
CodedText TextEncode (unsigned stringId);
CodedText TextEncodeParams (unsigned stringId, TextParams params);

// Replace the buffer's contents by the reference.
void TextEncodeToBuffer (TArray<wchar_t> * buffer, unsigned stringId);
void TextEncodeParamsToBuffer (TArray<wchar_t> * buffer, unsigned stringId, TextParams params);
// Join the reference (or every part of the text) to the buffer's text.
void TextAppendToBuffer (TArray<wchar_t> * buffer, unsigned stringId);
void TextAppendParamsToBuffer (TArray<wchar_t> * buffer, unsigned stringId, TextParams params);
void TextAppendCodedToBuffer (TArray<wchar_t> * buffer, CodedText text);

// The string id (and key) of text with new parameters; text's own parameters
// and further parts are dropped.
CodedText TextEncodeFromCoded (CodedText text, TextParams params);
// A copy of existing with text (or the reference) joined to it; an empty
// existing text (TERM_FINAL alone) gives the joined part alone.
CodedText TextConcatCoded (CodedText existing, CodedText text);
CodedText TextAppend (CodedText existing, unsigned stringId);
CodedText TextAppendParams (CodedText existing, unsigned stringId, TextParams params);

// Answers a player id with a coded text that is valid until the call returns,
// or null. It must not start a text operation itself.
using FTextResolve = CodedText (*)(unsigned value);
// A copy of text whose numeric parameters of kinds firstKind..lastKind (at
// most TEXT_PARAM_SLOTS kinds) are replaced by the resolver's answers: a
// coded text becomes a nested parameter of kind 10 + (k - firstKind), null an
// empty literal of kind 7 + (k - firstKind). A text left malformed by an
// answer gives the text of string id 0.
CodedText TextResolveParams (CodedText text, unsigned firstKind, unsigned lastKind, FTextResolve resolver);

// ---------------------------------------------------------------------------
// String files and decoding
// ---------------------------------------------------------------------------

// File n of a language holds strings n * stringsPerFile .. (n + 1) *
// stringsPerFile - 1, one record after the other. Files are read whole when a
// decode needs one of their strings; strings stay cached until they have been
// idle for TEXT_CACHE_IDLE_MS.
constexpr unsigned TEXT_CACHE_IDLE_MS = 60000;

// Asks the download service to fetch an archive file that is not present
// yet; called once per file set. Fetching is not the text system's job.
using FTextDownload = void (*)(uint32_t fileId);
void TextSetDownloadFunc (FTextDownload download, unsigned stringsPerFile);
// Once per language, after TextSetDownloadFunc. A path may encode an archive
// file id (MakeArchiveFilePath); the paths are copied.
void TextSetLanguageFiles (unsigned language, unsigned fileCount, const wchar_t * const paths[]);
// Advances the cache clock, unloads idle strings, polls the files awaited and
// delivers the strings that arrived. Time moves only through elapsedMs.
void TextUpdate (unsigned elapsedMs);

// Called once per decode unless cancelled; string is valid during the call.
using FTextDecodeResult = void (*)(void * param, const wchar_t string[]);
struct TextDecodeRequest;
// Decodes text into the current language and option. The result arrives
// before the call returns when every string is cached, else from a later
// TextUpdate; a string of a damaged file never arrives, so its request stays
// live until cancelled. text must start with a value word and be well formed.
TextDecodeRequest * TextDecode (CodedText text, FTextDecodeResult result, void * param);
// No live request with exactly this function and param calls back.
void TextCancelDecode (FTextDecodeResult result, void * param);

// ---------------------------------------------------------------------------
// Validation
// ---------------------------------------------------------------------------

// True when string, up to and including its first 0 word, is one well-formed
// top-level coded text starting with a string id. Never asserts and never
// reads past that first 0 word.
bool TextValidateCoded (const wchar_t string[]);
// True when every unit of string before its 0 word is a literal character,
// as a literal parameter's text must be.
bool TextValidateLiteral (const wchar_t string[]);

// ---------------------------------------------------------------------------
// Texts received from outside
// ---------------------------------------------------------------------------

// What a literal shows in place of a unit it cannot carry: a printable
// character, since a decoded text that holds a control character shows
// nothing at all.
constexpr wchar_t TEXT_LITERAL_SCREENED = L'?';

// A name or other literal that a server sent in message msgId, in the form a
// literal parameter takes: text itself when TextValidateLiteral passes it,
// else a copy in a per-thread buffer (valid as an encoder result is) whose
// units below STRING_CHAR_FIRST are TEXT_LITERAL_SCREENED, with one log line
// naming what and the message. Called where the connection hands the text
// over, so that whoever keeps or shows it later holds what the encoder takes.
const wchar_t * TextScreenLiteral (const wchar_t text[], const char what[], unsigned msgId);
// TextValidateCoded, with one log line naming what and the message when it
// fails: the check of a coded text a server sent, whose message it refuses.
bool TextCheckCoded (const wchar_t text[], const char what[], unsigned msgId);
