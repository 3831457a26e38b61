#pragma once
// How many threads the calling process has now, as the system lists them.
#include <dirent.h>

namespace bh::test {

inline int ProcessThreads()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(dir))
            count += e->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

} // namespace bh::test
