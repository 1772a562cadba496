// The main of every test program. Windows made by the tests claim single-instance
// beacons, which leave a lock file per window title in the runtime folder
// ($XDG_RUNTIME_DIR); the tests' titles are unique per process, so those files
// would pile up in the user's folder run after run. Each test program therefore
// works in a runtime folder of its own, removed at its end, and hands it on to
// the processes it starts.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

constexpr const char* kFolderPrefix = "bv-test-runtime-";

class PrivateRuntimeFolder
{
public:
    PrivateRuntimeFolder()
    {
        // A test program started by another (a death test's child) keeps its parent's
        // folder, which the parent removes.
        const char* pInherited = std::getenv("XDG_RUNTIME_DIR");
        if (pInherited && fs::path(pInherited).filename().string().rfind(kFolderPrefix, 0) == 0)
        {
            m_bReady = fs::is_directory(pInherited);
            return;
        }
        std::string sTemplate = (fs::temp_directory_path() / (std::string(kFolderPrefix) + "XXXXXX")).string();
        if (!::mkdtemp(sTemplate.data())) // made for the user alone, as a runtime folder must be
            return;
        m_sPath = sTemplate;
        m_bReady = ::setenv("XDG_RUNTIME_DIR", m_sPath.c_str(), 1) == 0;
    }
    ~PrivateRuntimeFolder()
    {
        std::error_code error;
        if (!m_sPath.empty())
            fs::remove_all(m_sPath, error);
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

    bool IsReady() const { return m_bReady; }

private:
    std::string m_sPath;
    bool m_bReady = false;
};
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const PrivateRuntimeFolder runtime;
    if (!runtime.IsReady())
    {
        std::fprintf(stderr, "No private runtime folder could be made under %s.\n", fs::temp_directory_path().c_str());
        return 1;
    }
    return RUN_ALL_TESTS();
}
