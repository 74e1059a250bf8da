#include "client/mission/mslangstandin.h"

bool LangIsTextLanguage (unsigned language) {
    return language != 7;
}
