#include "testing/qvtest.h"

#include <fstream>
#include <sstream>

std::string TestReadCrashLog () {
    std::ifstream file(TestDataDir() + "/Kellomar.log", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
