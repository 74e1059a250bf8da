// The one formatter of the program. It is our own so that every module, the
// narrow and the wide forms alike, reads %s and %S the way the platform's
// wide printf does, whichever C library the program is linked with. Floating
// point conversions are delegated to the C library's narrow formatter.

#include "base/rtl/str.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <cstdio>
#include <cstddef>
#include <type_traits>

namespace {

enum : unsigned {
    FLAG_LEFT  = 1 << 0,
    FLAG_PLUS  = 1 << 1,
    FLAG_SPACE = 1 << 2,
    FLAG_ALT   = 1 << 3,
    FLAG_ZERO  = 1 << 4,
};

enum class Size { DEFAULT, CHAR, SHORT, LONG, LONGLONG, LONGDOUBLE, INTMAX, SIZE, PTRDIFF, INT32, INT64, PTR };

template <class C> class CWriter {
public:
    CWriter (C buffer[], unsigned count) : m_buffer(buffer), m_count(count) {}
    void Put (unsigned ch) {
        if (m_length < m_count)
            m_buffer[m_length] = (C) ch;
        ++m_length;
    }
    void Repeat (unsigned ch, int times) {
        for (; times > 0; --times)
            Put(ch);
    }
    unsigned Length () const { return m_length; }
private:
    C *      m_buffer;
    unsigned m_count;
    unsigned m_length = 0;
};

struct Conversion {
    unsigned flags = 0;
    int      width = 0;
    int      precision = -1;
    Size     size = Size::DEFAULT;
};

// Text of the other width converts by code unit: narrow bytes widen as
// Latin-1, wide characters above 0xFF narrow to '?'.
template <class C, class S> unsigned ConvertChar (S ch) {
    unsigned value = (unsigned) (std::make_unsigned_t<S>) ch;
    if (sizeof(C) == 1 && value > 0xFF)
        return '?';
    return value;
}

template <class C, class S> void PutText (CWriter<C> & out, const Conversion & conv, const S * text) {
    static const char NULL_TEXT[] = "(null)";
    if (!text) {
        PutText<C, char>(out, conv, NULL_TEXT);
        return;
    }
    int length = 0;
    while (text[length] && (conv.precision < 0 || length < conv.precision))
        ++length;
    if (!(conv.flags & FLAG_LEFT))
        out.Repeat(' ', conv.width - length);
    for (int i = 0; i < length; ++i)
        out.Put(ConvertChar<C>(text[i]));
    if (conv.flags & FLAG_LEFT)
        out.Repeat(' ', conv.width - length);
}

template <class C> void PutChar (CWriter<C> & out, const Conversion & conv, unsigned ch) {
    if (!(conv.flags & FLAG_LEFT))
        out.Repeat(' ', conv.width - 1);
    out.Put(ch);
    if (conv.flags & FLAG_LEFT)
        out.Repeat(' ', conv.width - 1);
}

template <class C> void PutInteger (CWriter<C> & out, const Conversion & conv, uint64_t magnitude, bool negative, unsigned base, bool upper, bool isSigned) {
    const char * digitSet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[24];
    int count = 0;
    for (uint64_t v = magnitude; v; v /= base)
        digits[count++] = digitSet[v % base];
    if (!magnitude && conv.precision != 0)
        digits[count++] = '0';

    char sign = 0;
    if (isSigned)
        sign = negative ? '-' : (conv.flags & FLAG_PLUS) ? '+' : (conv.flags & FLAG_SPACE) ? ' ' : 0;
    const char * prefix = "";
    if ((conv.flags & FLAG_ALT) && magnitude && base == 16)
        prefix = upper ? "0X" : "0x";
    int zeros = conv.precision > count ? conv.precision - count : 0;
    if ((conv.flags & FLAG_ALT) && base == 8 && !zeros && (!count || digits[count - 1] != '0'))
        zeros = 1;

    int prefixLength = (sign ? 1 : 0) + (prefix[0] ? 2 : 0);
    int padding = conv.width - prefixLength - zeros - count;
    bool padZero = (conv.flags & FLAG_ZERO) && !(conv.flags & FLAG_LEFT) && conv.precision < 0;
    if (padZero) {
        zeros += padding > 0 ? padding : 0;
        padding = 0;
    }
    if (!(conv.flags & FLAG_LEFT))
        out.Repeat(' ', padding);
    if (sign)
        out.Put(sign);
    for (const char * p = prefix; *p; ++p)
        out.Put(*p);
    out.Repeat('0', zeros);
    while (count)
        out.Put(digits[--count]);
    if (conv.flags & FLAG_LEFT)
        out.Repeat(' ', padding);
}

template <class C> void PutFloat (CWriter<C> & out, const Conversion & conv, char conversion, va_list * args) {
    char format[16];
    char * f = format;
    *f++ = '%';
    if (conv.flags & FLAG_LEFT)  *f++ = '-';
    if (conv.flags & FLAG_PLUS)  *f++ = '+';
    if (conv.flags & FLAG_SPACE) *f++ = ' ';
    if (conv.flags & FLAG_ALT)   *f++ = '#';
    if (conv.flags & FLAG_ZERO)  *f++ = '0';
    *f++ = '*';
    *f++ = '.';
    *f++ = '*';
    if (conv.size == Size::LONGDOUBLE)
        *f++ = 'L';
    *f++ = conversion;
    *f = 0;

    char local[128];
    char * text = local;
    int length;
    if (conv.size == Size::LONGDOUBLE) {
        long double value = va_arg(*args, long double);
        length = snprintf(local, sizeof(local), format, conv.width, conv.precision, value);
        if (length >= (int) sizeof(local)) {
            text = (char *) MEM_ALLOC(length + 1);
            snprintf(text, length + 1, format, conv.width, conv.precision, value);
        }
    }
    else {
        double value = va_arg(*args, double);
        length = snprintf(local, sizeof(local), format, conv.width, conv.precision, value);
        if (length >= (int) sizeof(local)) {
            text = (char *) MEM_ALLOC(length + 1);
            snprintf(text, length + 1, format, conv.width, conv.precision, value);
        }
    }
    for (int i = 0; i < length; ++i)
        out.Put((unsigned char) text[i]);
    if (text != local)
        MemFree(text);
}

uint64_t ReadUnsigned (Size size, va_list * args) {
    switch (size) {
        case Size::CHAR:     return (unsigned char) va_arg(*args, unsigned);
        case Size::SHORT:    return (unsigned short) va_arg(*args, unsigned);
        case Size::LONG:     return va_arg(*args, unsigned long);
        case Size::LONGLONG:
        case Size::INT64:    return va_arg(*args, unsigned long long);
        case Size::INTMAX:   return va_arg(*args, uintmax_t);
        case Size::SIZE:     return va_arg(*args, size_t);
        case Size::PTRDIFF:
        case Size::PTR:      return (uint64_t) (std::make_unsigned_t<ptrdiff_t>) va_arg(*args, ptrdiff_t);
        default:             return va_arg(*args, unsigned);
    }
}

int64_t ReadSigned (Size size, va_list * args) {
    switch (size) {
        case Size::CHAR:     return (signed char) va_arg(*args, int);
        case Size::SHORT:    return (short) va_arg(*args, int);
        case Size::LONG:     return va_arg(*args, long);
        case Size::LONGLONG:
        case Size::INT64:    return va_arg(*args, long long);
        case Size::INTMAX:   return va_arg(*args, intmax_t);
        case Size::SIZE:     return (int64_t) va_arg(*args, size_t);
        case Size::PTRDIFF:
        case Size::PTR:      return va_arg(*args, ptrdiff_t);
        default:             return va_arg(*args, int);
    }
}

template <class C> bool Matches (const C * p, const char text[]) {
    for (; *text; ++p, ++text)
        if (*p != (C) *text)
            return false;
    return true;
}

// Returns the full length of the formatted text, of which at most count
// characters are written; the caller terminates.
template <class C> unsigned Format (C buffer[], unsigned count, const C format[], va_list args) {
    CWriter<C> out(buffer, count);
    va_list ap;
    va_copy(ap, args);
    for (const C * p = format; *p; ++p) {
        if (*p != '%') {
            out.Put((unsigned) (std::make_unsigned_t<C>) *p);
            continue;
        }
        const C * start = p++;
        Conversion conv;
        for (;; ++p) {
            if (*p == '-')      conv.flags |= FLAG_LEFT;
            else if (*p == '+') conv.flags |= FLAG_PLUS;
            else if (*p == ' ') conv.flags |= FLAG_SPACE;
            else if (*p == '#') conv.flags |= FLAG_ALT;
            else if (*p == '0') conv.flags |= FLAG_ZERO;
            else break;
        }
        if (*p == '*') {
            conv.width = va_arg(ap, int);
            if (conv.width < 0) {
                conv.flags |= FLAG_LEFT;
                conv.width = -conv.width;
            }
            ++p;
        }
        else {
            for (; *p >= '0' && *p <= '9'; ++p)
                conv.width = conv.width * 10 + (*p - '0');
        }
        if (*p == '.') {
            ++p;
            conv.precision = 0;
            if (*p == '*') {
                conv.precision = va_arg(ap, int);
                if (conv.precision < 0)
                    conv.precision = -1;
                ++p;
            }
            else {
                for (; *p >= '0' && *p <= '9'; ++p)
                    conv.precision = conv.precision * 10 + (*p - '0');
            }
        }

        // Explicit text widths: h narrow, l and w wide.
        int textWidth = 0;
        if (*p == 'h' && p[1] == 'h')      { conv.size = Size::CHAR; p += 2; }
        else if (*p == 'h')                { conv.size = Size::SHORT; textWidth = 1; ++p; }
        else if (*p == 'l' && p[1] == 'l') { conv.size = Size::LONGLONG; p += 2; }
        else if (*p == 'l' || *p == 'w')   { conv.size = Size::LONG; textWidth = 2; ++p; }
        else if (*p == 'L')                { conv.size = Size::LONGDOUBLE; ++p; }
        else if (*p == 'j')                { conv.size = Size::INTMAX; ++p; }
        else if (*p == 'z')                { conv.size = Size::SIZE; ++p; }
        else if (*p == 't')                { conv.size = Size::PTRDIFF; ++p; }
        else if (*p == 'I') {
            if (Matches(p, "I64"))      { conv.size = Size::INT64; p += 3; }
            else if (Matches(p, "I32")) { conv.size = Size::INT32; p += 3; }
            else                        { conv.size = Size::PTR; ++p; }
        }

        // The plain conversion takes the format's own width; the upper-case
        // one the other width.
        const bool formatWide = sizeof(C) > 1;
        switch (*p) {
            case '%':
                out.Put('%');
                break;

            case 'c':
            case 'C': {
                unsigned ch = va_arg(ap, unsigned);
                bool wide = textWidth ? textWidth == 2 : ((*p == 'c') == formatWide);
                ch = wide ? ConvertChar<C>((wchar_t) ch) : ConvertChar<C>((char) ch);
                PutChar(out, conv, ch);
                break;
            }

            case 's':
            case 'S': {
                bool wide = textWidth ? textWidth == 2 : ((*p == 's') == formatWide);
                if (wide)
                    PutText(out, conv, va_arg(ap, const wchar_t *));
                else
                    PutText(out, conv, va_arg(ap, const char *));
                break;
            }

            case 'd':
            case 'i': {
                int64_t value = ReadSigned(conv.size, &ap);
                uint64_t magnitude = value < 0 ? 0 - (uint64_t) value : (uint64_t) value;
                PutInteger(out, conv, magnitude, value < 0, 10, false, true);
                break;
            }

            case 'u':
                PutInteger(out, conv, ReadUnsigned(conv.size, &ap), false, 10, false, false);
                break;
            case 'o':
                PutInteger(out, conv, ReadUnsigned(conv.size, &ap), false, 8, false, false);
                break;
            case 'x':
                PutInteger(out, conv, ReadUnsigned(conv.size, &ap), false, 16, false, false);
                break;
            case 'X':
                PutInteger(out, conv, ReadUnsigned(conv.size, &ap), false, 16, true, false);
                break;

            case 'p': {
                Conversion pointer = conv;
                pointer.precision = (int) sizeof(void *) * 2;
                PutInteger(out, pointer, (uintptr_t) va_arg(ap, void *), false, 16, true, false);
                break;
            }

            case 'e': case 'E': case 'f': case 'F':
            case 'g': case 'G': case 'a': case 'A':
                PutFloat(out, conv, (char) *p, &ap);
                break;

            case 'n':
                // Writing through an argument is never honoured.
                (void) va_arg(ap, void *);
                break;

            default:
                // An unknown conversion is copied as it stands.
                for (const C * q = start; q <= p && *q; ++q)
                    out.Put((unsigned) (std::make_unsigned_t<C>) *q);
                if (!*p)
                    --p;
                break;
        }
    }
    va_end(ap);
    return out.Length();
}

template <class C> unsigned Printf (C buffer[], unsigned count, const C format[], va_list args) {
    if (!count)
        return 0;
    unsigned length = Format(buffer, count, format, args);
    if (length >= count) {
        buffer[count - 1] = 0;
        return count - 1;
    }
    buffer[length] = 0;
    return length;
}

template <class C> void PrintfArray (TArray<C> * dest, const C format[], va_list args) {
    if (dest->Count() && !*dest->Top())
        dest->SetCount(dest->Count() - 1);
    unsigned text = dest->Count();
    for (unsigned attempt = 128;; attempt *= 2) {
        dest->SetCount(text + attempt, text + attempt);
        unsigned length = Format(dest->Ptr() + text, attempt, format, args);
        if (length < attempt) {
            dest->Ptr()[text + length] = 0;
            dest->SetCount(text + length + 1, text + length + 1);
            break;
        }
    }
    ASSERT(!*dest->Top());
}

} // namespace

unsigned StrPrintfA (char buffer[], unsigned count, const char format[], ...) {
    va_list args;
    va_start(args, format);
    unsigned result = Printf(buffer, count, format, args);
    va_end(args);
    return result;
}

unsigned StrPrintf (wchar_t buffer[], unsigned count, const wchar_t format[], ...) {
    va_list args;
    va_start(args, format);
    unsigned result = Printf(buffer, count, format, args);
    va_end(args);
    return result;
}

unsigned StrPrintfVA (char buffer[], unsigned count, const char format[], va_list args) {
    return Printf(buffer, count, format, args);
}

unsigned StrPrintfV (wchar_t buffer[], unsigned count, const wchar_t format[], va_list args) {
    return Printf(buffer, count, format, args);
}

void StrPrintfArrayA (TArray<char> * array, const char format[], ...) {
    va_list args;
    va_start(args, format);
    PrintfArray(array, format, args);
    va_end(args);
}

void StrPrintfArray (TArray<wchar_t> * array, const wchar_t format[], ...) {
    va_list args;
    va_start(args, format);
    PrintfArray(array, format, args);
    va_end(args);
}

void StrPrintfArrayVA (TArray<char> * array, const char format[], va_list args) {
    PrintfArray(array, format, args);
}

void StrPrintfArrayV (TArray<wchar_t> * array, const wchar_t format[], va_list args) {
    PrintfArray(array, format, args);
}
