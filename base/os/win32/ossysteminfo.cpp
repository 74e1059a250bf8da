#include "base/os/ossysteminfo.h"

#include <windows.h>

unsigned OsGetCodePageClass () {
    switch (GetACP()) {
        case 1252: return 1;
        case 949:  return 2;
        case 950:  return 3;
        case 936:  return 4;
        case 932:  return 5;
        case 1250: return 6;
        case 1251: return 7;
        default:   return 0;
    }
}

unsigned OsGetUserLanguage () {
    LANGID language = LANGIDFROMLCID(GetUserDefaultLCID());
    switch (PRIMARYLANGID(language)) {
        case LANG_KOREAN:   return 1;
        case LANG_FRENCH:   return 2;
        case LANG_GERMAN:   return 3;
        case LANG_ITALIAN:  return 4;
        case LANG_SPANISH:
        case LANG_CATALAN:
        case LANG_BASQUE:
        case LANG_GALICIAN: return 5;
        case LANG_JAPANESE: return 8;
        case LANG_POLISH:   return 9;
        case LANG_RUSSIAN:  return 10;
        case LANG_CHINESE:
            switch (SUBLANGID(language)) {
                case 1:
                case 3:
                case 5:  return 6;
                case 2:
                case 4:  return 7;
                default: return 0;
            }
        default:            return 0;
    }
}
