#pragma once
// Files the targets that read from disk write their input to: one folder
// per process under the temporary folder, so that campaigns running side by
// side do not meet.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// The wide and the narrow path of the process's file called name. No
// std::wstring: the C++ library's own copy of it has 32-bit units.
struct FuzzFile {
    std::string          path;
    std::vector<wchar_t> wide;  // terminated

    explicit FuzzFile (const char name[]) {
        const char * tmp = getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvfuzz-" + std::to_string(getpid()) + "-" + name;
        wide.assign(path.begin(), path.end());
        wide.push_back(0);
    }
    ~FuzzFile () { unlink(path.c_str()); }

    void Write (const void * data, size_t bytes) const {
        FILE * f = fopen(path.c_str(), "wb");
        if (!f)
            abort();
        fwrite(data, 1, bytes, f);
        fclose(f);
    }
};
