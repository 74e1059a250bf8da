#pragma once
// The network diagnostic tool: a small dialog runs six tests one after
// another (adapter settings, connections, the external address, server
// connectivity, network paths, the DirectX diagnostic), gathers what they
// print into one report, writes it to a file and offers to open it.

// "NetworkDiag.log", joined by the caller with the user data folder.
const wchar_t * DiagGetLogFileName ();
// Runs the dialog modally; returns when it has closed.
void DiagRun (const wchar_t logPath[]);

// The hosts the tests reach. Deployments set their own; the defaults are
// reserved example names. A host may carry ":port".
enum : unsigned {
    DIAG_HOST_ADDRESS_SERVICE,  // web page that shows the caller's address
    DIAG_HOST_DIAG_SERVER,
    DIAG_HOST_FILE_SERVER,
    DIAG_HOST_AUTH_SERVER,
    DIAG_HOST_PORTAL_GATEWAY,
    DIAG_HOST_ICMP,             // answers the route trace
    DIAG_HOSTS,
};
// Copied; null restores the default.
void DiagSetHost (unsigned host, const wchar_t name[]);
// The two ports the connectivity test tries on every address, in order.
void DiagSetConnectPorts (unsigned first, unsigned second);

// The commands the tests run: a program of the system folder (a bare name,
// ".exe" added when it has no extension) and its arguments. The trace
// command is followed by the address; the DirectX command takes the
// temporary file's name for its "%s".
enum : unsigned {
    DIAG_COMMAND_ADAPTERS,
    DIAG_COMMAND_CONNECTIONS,
    DIAG_COMMAND_TRACE,    // default: chosen by the system's version
    DIAG_COMMAND_DIRECTX,
    DIAG_COMMANDS,
};
// Copied; null restores the default.
void DiagSetCommand (unsigned command, const wchar_t line[]);
