#include "benchhome.h"

#include "core/uthugepages.h"

#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int RemoveEntry(const char *path, const struct stat *, int, struct FTW *)
{
    return ::remove(path);
}

class PrivateHome
{
public:
    PrivateHome()
    {
        const char *set = std::getenv("LINDOREL_HOME");
        if (set && *set)
            return;
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lindorel-bench-XXXXXX";
        // mkdtemp makes the folder readable by the user only.
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "no private user folder could be made under %s\n", pattern.c_str());
            std::_Exit(1);
        }
        m_folder = pattern;
        ::setenv("LINDOREL_HOME", m_folder.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_folder + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (m_folder + "/cache").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (m_folder + "/state").c_str(), 1);
    }
    ~PrivateHome() { Remove(); }

    const std::string &Folder() const { return m_folder; }
    void Remove()
    {
        if (m_folder.empty())
            return;
        ::nftw(m_folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
        m_folder.clear();
    }

private:
    std::string m_folder;
};

PrivateHome &Home()
{
    static PrivateHome home;
    return home;
}

// Made before main (and before any other static object of the benchmark
// could read the environment on first use); the heap set as the program's
// main sets it.
[[maybe_unused]] const PrivateHome &g_made = (UtTuneHeap(), Home());

} // namespace

namespace BenchHome {

const char *Folder()
{
    return Home().Folder().c_str();
}

void Remove()
{
    Home().Remove();
}

void Exit(int status)
{
    Remove();
    std::_Exit(status);
}

} // namespace BenchHome
