// The crash report's mail: settings, the request, and the SMTP conversation.
// The conversation is deliberately small: the maker's report server speaks
// plain SMTP, and the crashed process may have no working heap.

#include "base/os/win32/exe/errdump/edmail.h"
#include "base/os/errdump.h"

#include <winsock.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned DEFAULT_PORT      = 25;
constexpr unsigned REPLY_BUFFER      = 1460;
constexpr char     SERVICE_SELECTOR  = 8;  // the first byte on the maker's multi-service port

struct MailSettings {
    char     server[160]      = "errors.kellomar.example:6112";
    unsigned timeLimitMs      = 60000;
    char     sender[ERR_MAIL_ADDRESS_CHARS]   = "noreply@kellomar.example";
    char     recipients[512]  = "crash-reports@kellomar.example";
    char     domain[128]      = "kellomar.example";
} s_settings;

// Empty until the game gives the player's address.
char s_replyAddress[ERR_MAIL_ADDRESS_CHARS];

volatile LONG_PTR s_socket = (LONG_PTR) INVALID_SOCKET;
volatile LONG     s_aborted;

void CopyText (char dest[], size_t bytes, const char source[]) {
    snprintf(dest, bytes, "%s", source ? source : "");
}

// Whoever takes the socket closes it: the thread at its end, or an abort.
void CloseTakenSocket () {
    SOCKET sock = (SOCKET) InterlockedExchangePointer((void * volatile *) &s_socket, (void *) (LONG_PTR) INVALID_SOCKET);
    if (sock != INVALID_SOCKET) {
        shutdown(sock, 2);
        closesocket(sock);
    }
}

bool SendAll (SOCKET sock, const char data[], size_t bytes) {
    while (bytes) {
        int sent = send(sock, data, (int) (bytes < 0x10000 ? bytes : 0x10000), 0);
        if (sent <= 0)
            return false;
        data += sent;
        bytes -= (size_t) sent;
    }
    return true;
}

bool SendText (SOCKET sock, const char text[]) {
    return SendAll(sock, text, strlen(text));
}

// The body with a second '.' in front of every line that begins with one, so
// that no line of the report or of the notes can end the message early.
class CStuffedSender {
public:
    explicit CStuffedSender (SOCKET sock) : m_sock(sock) {}
    bool Send (const char text[]) {
        for (const char * ch = text; *ch; ++ch) {
            if (m_lineStart && *ch == '.' && !Put('.'))
                return false;
            if (!Put(*ch))
                return false;
            m_lineStart = *ch == '\n';
        }
        return true;
    }
    bool Flush () {
        bool sent = SendAll(m_sock, m_buffer, m_used);
        m_used = 0;
        return sent;
    }
private:
    bool Put (char ch) {
        if (m_used == sizeof(m_buffer) && !Flush())
            return false;
        m_buffer[m_used++] = ch;
        return true;
    }
    SOCKET   m_sock;
    char     m_buffer[REPLY_BUFFER];
    unsigned m_used      = 0;
    bool     m_lineStart = true;
};

bool SendMessage (SOCKET sock, const ErrMailRequest & request) {
    CStuffedSender body(sock);
    const char * pieces[] = {
        "From: ", s_settings.sender, " <", s_settings.sender, ">\r\nTo: ", s_settings.recipients,
        "\r\nSubject: ", request.subject,
        "\r\nContent-Type: text/plain; charset=\"utf-8\"",
        "\r\n\r\n",
        request.report,
        "\r\n*--> Email from <--*\r\n", request.reply, "\r\n\r\n",
        request.notes,
    };
    for (const char * piece : pieces) {
        if (!body.Send(piece))
            return false;
    }
    return body.Flush() && SendText(sock, "\r\n.\r\n");
}

// Server replies: a reply is awaited by a pattern that some line must begin
// with, '?' standing for any character.
class CReplyReader {
public:
    explicit CReplyReader (SOCKET sock) : m_sock(sock) {}

    enum Result { MATCHED, ENDED, UNEXPECTED };

    // UNEXPECTED when the server's final reply line did not match or the
    // buffer filled without a match.
    Result Expect (const char pattern[]) {
        unsigned patternBytes = (unsigned) strlen(pattern);
        for (;;) {
            bool unexpected = false;
            for (unsigned line = FirstLineStart(); line < m_used; line = NextLineStart(line)) {
                if (Matches(line, pattern, patternBytes)) {
                    Drop(line + patternBytes);
                    return MATCHED;
                }
                // A complete final line ("xyz text\r\n") answers the command.
                if (line + 3 < m_used && m_buffer[line + 3] == ' ' && NextLineStart(line) <= m_used
                    && m_buffer[NextLineStart(line) - 1] == '\n')
                    unexpected = true;
            }
            if (unexpected || m_used == sizeof(m_buffer))
                return UNEXPECTED;
            int got = recv(m_sock, m_buffer + m_used, (int) (sizeof(m_buffer) - m_used), 0);
            if (got <= 0)
                return ENDED;
            m_used += (unsigned) got;
        }
    }

private:
    unsigned FirstLineStart () const {
        if (!m_midLine)
            return 0;
        for (unsigned i = 0; i < m_used; ++i)
            if (m_buffer[i] == '\n')
                return i + 1;
        return m_used;
    }
    unsigned NextLineStart (unsigned line) const {
        for (unsigned i = line; i < m_used; ++i)
            if (m_buffer[i] == '\n')
                return i + 1;
        return m_used + 1;
    }
    bool Matches (unsigned line, const char pattern[], unsigned patternBytes) const {
        if (line + patternBytes > m_used)
            return false;
        for (unsigned i = 0; i < patternBytes; ++i)
            if (pattern[i] != '?' && pattern[i] != m_buffer[line + i])
                return false;
        return true;
    }
    // The rest of the matched line is not a line start of the next reply.
    void Drop (unsigned end) {
        memmove(m_buffer, m_buffer + end, m_used - end);
        m_used -= end;
        m_midLine = true;
    }

    SOCKET   m_sock;
    char     m_buffer[REPLY_BUFFER];
    unsigned m_used    = 0;
    bool     m_midLine = false;
};

// The next recipient of the list at *cursor (blanks in front skipped), or
// false when none is left.
bool NextRecipient (const char ** cursor, char dest[], size_t bytes) {
    const char * at = *cursor;
    for (;;) {
        while (*at == ' ' || *at == '\t')
            ++at;
        const char * end = strchr(at, ';');
        size_t length = end ? (size_t) (end - at) : strlen(at);
        *cursor = end ? end + 1 : at + length;
        if (length) {
            snprintf(dest, bytes, "%.*s", (int) length, at);
            return true;
        }
        if (!end)
            return false;
        at = *cursor;
    }
}

enum : unsigned {
    STATE_HELO,
    STATE_MAIL_FROM,
    STATE_RCPT_TO,
    STATE_DATA,
    STATE_MESSAGE,
    STATE_QUIT,
};

DWORD Converse (SOCKET sock, const ErrMailRequest & request) {
    CReplyReader reader(sock);
    const char * recipients = s_settings.recipients;
    char recipient[ERR_MAIL_ADDRESS_CHARS * 2];
    if (!NextRecipient(&recipients, recipient, sizeof(recipient)))
        return 1;

    unsigned state = STATE_HELO;
    for (;;) {
        CReplyReader::Result reply = reader.Expect(state == STATE_MESSAGE ? "354 " : "2?? ");
        if (reply != CReplyReader::MATCHED) {
            // A message already sent counts as delivered unless the server refused it.
            return state == STATE_QUIT && reply == CReplyReader::ENDED ? 0 : 1;
        }
        char command[sizeof(recipient) + 32];
        bool sent;
        switch (state) {
            case STATE_HELO:
                snprintf(command, sizeof(command), "helo %s\r\n", s_settings.domain);
                sent = SendText(sock, command);
                state = STATE_MAIL_FROM;
                break;
            case STATE_MAIL_FROM:
                snprintf(command, sizeof(command), "mail from:<%s>\r\n", s_settings.sender);
                sent = SendText(sock, command);
                state = STATE_RCPT_TO;
                break;
            case STATE_RCPT_TO:
                snprintf(command, sizeof(command), "rcpt to:<%s>\r\n", recipient);
                sent = SendText(sock, command);
                if (!NextRecipient(&recipients, recipient, sizeof(recipient)))
                    state = STATE_DATA;
                break;
            case STATE_DATA:
                sent = SendText(sock, "data\r\n");
                state = STATE_MESSAGE;
                break;
            case STATE_MESSAGE:
                sent = SendMessage(sock, request);
                state = STATE_QUIT;
                break;
            case STATE_QUIT:
                // The message is accepted; a server that hangs up now changes nothing.
                SendText(sock, "quit\r\n");
                return 0;
            default:
                return 1;
        }
        if (!sent)
            return state == STATE_QUIT ? 0 : 1;
    }
}

DWORD ConnectAndConverse (const ErrMailRequest & request) {
    hostent * host = gethostbyname(request.host);
    if (!host || host->h_addrtype != AF_INET || host->h_length != 4)
        return 1;
    for (char ** addr = host->h_addr_list; *addr && !s_aborted; ++addr) {
        sockaddr_in peer = {};
        peer.sin_family = AF_INET;
        peer.sin_port   = htons((u_short) request.port);
        memcpy(&peer.sin_addr, *addr, 4);
        SOCKET sock = socket(AF_INET, SOCK_STREAM, 0);
        if (sock == INVALID_SOCKET)
            return 1;
        InterlockedExchangePointer((void * volatile *) &s_socket, (void *) (LONG_PTR) sock);
        if (s_aborted || connect(sock, (const sockaddr *) &peer, sizeof(peer))) {
            CloseTakenSocket();
            continue;
        }
        DWORD result = 1;
        if (request.port == DEFAULT_PORT || SendAll(sock, &SERVICE_SELECTOR, 1))
            result = Converse(sock, request);
        CloseTakenSocket();
        return result;
    }
    return 1;
}

const char * FileNameOf (const char path[]) {
    const char * name = path;
    for (const char * ch = path; *ch; ++ch)
        if (*ch == '\\' || *ch == '/')
            name = ch + 1;
    return name;
}

} // namespace

void ErrDumpSetReplyAddress (const wchar_t address[]) {
    int bytes = WideCharToMultiByte(CP_ACP, 0, address, -1, s_replyAddress, sizeof(s_replyAddress), nullptr, nullptr);
    if (!bytes)
        s_replyAddress[sizeof(s_replyAddress) - 1] = 0;
}

void ErrDumpSetMailSettings (const ErrDumpMailSettings & settings) {
    CopyText(s_settings.server, sizeof(s_settings.server), settings.server);
    s_settings.timeLimitMs = settings.timeLimitMs;
    CopyText(s_settings.sender, sizeof(s_settings.sender), settings.sender);
    CopyText(s_settings.recipients, sizeof(s_settings.recipients), settings.recipients);
    CopyText(s_settings.domain, sizeof(s_settings.domain), settings.domain);
}

unsigned ErrMailTimeLimitMs () {
    return s_settings.timeLimitMs;
}

ErrMailRequest * ErrMailPlaceRequest (char text[], unsigned capacity) {
    uintptr_t at = ((uintptr_t) (text + capacity) - sizeof(ErrMailRequest)) & ~(uintptr_t) 7;
    ((char *) at)[-1] = 0;
    return (ErrMailRequest *) at;
}

void ErrMailFillRequest (ErrMailRequest * request, const char report[], const ErrMailFacts & facts) {
    s_aborted = 0;
    request->report = report;
    const char * server = s_settings.server;
    const char * colon  = strrchr(server, ':');
    request->port = colon ? (unsigned) strtoul(colon + 1, nullptr, 10) : 0;
    if (!request->port)
        request->port = DEFAULT_PORT;
    snprintf(request->host, sizeof(request->host), "%.*s", (int) (colon ? colon - server : strlen(server)), server);

    CopyText(request->reply, sizeof(request->reply),
             facts.includeReply && s_replyAddress[0] ? s_replyAddress : s_settings.sender);
    snprintf(request->subject, sizeof(request->subject), "Error:%s %s (%s:%u)%s", facts.label, facts.exeName,
             FileNameOf(facts.sourceFile), facts.line, facts.notesUtf8[0] ? " (notes)" : "");
    if (facts.notesUtf8[0])
        snprintf(request->notes, sizeof(request->notes), "User notes:\r\n%s\r\n", facts.notesUtf8);
    else
        request->notes[0] = 0;
}

DWORD WINAPI ErrMailThread (void * param) {
    const ErrMailRequest & request = *(const ErrMailRequest *) param;
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data))
        return 1;
    DWORD result = ConnectAndConverse(request);
    WSACleanup();
    return result;
}

void ErrMailAbort () {
    s_aborted = 1;
    CloseTakenSocket();
}
