#pragma once
// Host names of the program's servers, built from a prefix, a number and a
// configured base domain: "Auth1.<base>", "File2.<base>", ...

enum : int {
    DNS_BASE_MAKER     = 0,  // the maker's server domain
    DNS_BASE_PUBLISHER = 1,  // the publisher platform's domain
};

constexpr unsigned DNS_NAME_FLAG_FQDN       = 1;  // end with '.' (fully qualified)
constexpr unsigned DNS_NAME_FLAG_PROGRAM_ID = 2;  // name the program id even when it is 1

// "<prefix><number>[.<programId>].<base>[.]" into buffer, cut to chars.
void DnsNameBuild (int dnsBase, const wchar_t prefix[], unsigned number, int programId, unsigned chars, wchar_t buffer[], unsigned flags);
