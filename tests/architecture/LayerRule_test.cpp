// Every #include under engine/, game/ and screensaver/ stays within its own layer or
// reaches down: a lower folder that needs something built higher up declares an
// interface or a registration for it instead.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const fs::path kSource = BV_SOURCE_DIR;

std::vector<std::string> SplitList(const std::string& sList)
{
    std::vector<std::string> vItems;
    std::stringstream stream(sList);
    for (std::string sItem; std::getline(stream, sItem, ',');)
        vItems.push_back(sItem);
    return vItems;
}

// The engine's layers lowest first, then the two programs, which stand side by side
// on top: each may use the engine, neither the other.
struct Layers
{
    std::vector<std::string> vEngine = SplitList(BV_ENGINE_LAYERS);

    // The rank of the engine layer that a path relative to engine/ lies in, or -1.
    int EngineRank(const fs::path& relative) const
    {
        const std::string sFirst = relative.begin()->string();
        for (size_t i = 0; i < vEngine.size(); ++i)
            if (vEngine[i] == sFirst)
                return static_cast<int>(i);
        return -1;
    }
};

struct Include
{
    int iLine;
    std::string sPath;
};

std::vector<Include> ReadIncludes(const fs::path& file)
{
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> vIncludes;
    std::ifstream in(file);
    std::string sLine;
    for (int iLine = 1; std::getline(in, sLine); ++iLine)
    {
        std::smatch match;
        if (std::regex_search(sLine, match, kInclude))
            vIncludes.push_back({iLine, match[1].str()});
    }
    return vIncludes;
}

// Where an include lands: beside the including file when such a file exists, else
// under the engine's include root. Empty when it lands in neither (a generated header).
fs::path Resolve(const fs::path& file, const std::string& sInclude)
{
    const fs::path beside = (file.parent_path() / sInclude).lexically_normal();
    if (fs::exists(beside))
        return beside;
    const fs::path rooted = kSource / "engine" / sInclude;
    return fs::exists(rooted) ? rooted.lexically_normal() : fs::path();
}

bool IsSource(const fs::path& file)
{
    const std::string sExt = file.extension().string();
    return sExt == ".cpp" || sExt == ".h";
}

// "file:line: text" for every include of the files under sFolder that breaks the rule
// that isAllowed states for a resolved target.
template <typename Allowed>
std::vector<std::string> FindBreaches(const std::string& sFolder, Allowed isAllowed)
{
    std::vector<std::string> vBreaches;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / sFolder))
    {
        if (!entry.is_regular_file() || !IsSource(entry.path()))
            continue;
        for (const Include& include : ReadIncludes(entry.path()))
        {
            const fs::path target = Resolve(entry.path(), include.sPath);
            if (target.empty() || isAllowed(entry.path(), target))
                continue;
            vBreaches.push_back(fs::relative(entry.path(), kSource).string() + ":" + std::to_string(include.iLine) +
                                ": #include \"" + include.sPath + "\"");
        }
    }
    return vBreaches;
}

std::string Join(const std::vector<std::string>& vLines)
{
    std::string sText;
    for (const std::string& sLine : vLines)
        sText += sLine + "\n";
    return sText;
}

bool Under(const fs::path& path, const std::string& sFolder)
{
    const fs::path relative = path.lexically_relative(kSource);
    return !relative.empty() && relative.begin()->string() == sFolder;
}
} // namespace

TEST(LayerRule, EveryEngineFolderIsALayer)
{
    const Layers layers;
    for (const auto& entry : fs::directory_iterator(kSource / "engine"))
    {
        if (!entry.is_directory())
            continue;
        EXPECT_GE(layers.EngineRank(entry.path().filename()), 0)
            << entry.path().filename() << " is not in the layer list";
    }
}

TEST(LayerRule, EngineIncludesReachOnlyDown)
{
    const Layers layers;
    const std::vector<std::string> vBreaches = FindBreaches("engine", [&](const fs::path& file, const fs::path& target) {
        if (!Under(target, "engine"))
            return false;
        const fs::path engine = kSource / "engine";
        return layers.EngineRank(target.lexically_relative(engine)) <= layers.EngineRank(file.lexically_relative(engine));
    });
    EXPECT_TRUE(vBreaches.empty()) << "includes that reach upward or out of the engine:\n" << Join(vBreaches);
}

TEST(LayerRule, ProgramsUseTheEngineAndNotEachOther)
{
    for (const std::string sProgram : {"game", "screensaver"})
    {
        const std::vector<std::string> vBreaches = FindBreaches(sProgram, [&](const fs::path&, const fs::path& target) {
            return Under(target, "engine") || Under(target, sProgram);
        });
        EXPECT_TRUE(vBreaches.empty()) << "includes that reach out of " << sProgram << ":\n" << Join(vBreaches);
    }
}
