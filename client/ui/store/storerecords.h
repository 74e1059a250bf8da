#pragma once
// The records the store frame clears and its pages fill before a request:
// the checkout (message 70 to the checkout page), the new account (message 70
// to the new-account and login-creation pages) and the login (message 71 to
// the account link page). Texts are zero-terminated within their fields. They
// hold passwords and card data: the frame wipes them once sent.

#include <cstdint>

constexpr unsigned STORE_CHECKOUT_LINES = 100;

struct StoreCheckoutRecord {
    uint32_t lineCount;
    uint32_t productCodes[STORE_CHECKOUT_LINES];
    uint32_t quantities[STORE_CHECKOUT_LINES];
    uint32_t cardType;
    wchar_t  securityCode[6];
    uint32_t issueNumber;
    uint32_t startMonth;
    uint32_t startYear;  // two digits
    wchar_t  cardholder[64];
    wchar_t  address[64];
    wchar_t  city[28];
    wchar_t  stateCode[3];
    wchar_t  region[28];
    wchar_t  countryCode[3];
    wchar_t  countryText[28];
    wchar_t  cardNumber[64];
    wchar_t  postalCode[12];
    wchar_t  expiry[64];
    wchar_t  bank1[64];
    wchar_t  bank2[64];
    wchar_t  bank3[10];
};

struct StoreAccountRecord {
    uint32_t birthYear;
    uint32_t birthMonth;  // 1-12
    uint32_t birthDay;    // 1-31
    uint32_t radioChoice;
    wchar_t  loginName[36];
    wchar_t  password[16];
    wchar_t  question[256];
    wchar_t  answer[32];
    wchar_t  name1[28];
    wchar_t  name2[28];
    wchar_t  address1[32];
    wchar_t  address2[32];
    wchar_t  city[28];
    wchar_t  stateCode[32];
    wchar_t  region[32];
    wchar_t  countryCode[28];
    wchar_t  spare[28];
    wchar_t  postalCode[12];
    wchar_t  phone[20];
    wchar_t  email[64];
    uint32_t checkBox;
};

struct StoreLoginRecord {
    wchar_t loginName[36];
    wchar_t password[16];
};
