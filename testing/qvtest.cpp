#include "testing/qvtest.h"

#include <fstream>
#include <sstream>

std::string TestReadCrashLog () {
    std::ifstream file(TestDataDir() + "/Kellomar.log", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

size_t TestFindInOrder (const std::string & text, const std::vector<std::string> & pieces) {
    size_t at = 0;
    for (const std::string & piece : pieces) {
        size_t found = text.find(piece, at);
        if (found == std::string::npos) {
            ADD_FAILURE() << "missing or out of order: " << piece << "\nin:\n" << text;
            return std::string::npos;
        }
        at = found + piece.size();
    }
    return at;
}
