// bvfont: makes a font file the engine reads (".bvfnt") from a TrueType or
// OpenType font.
//
//   bvfont <font file> <output file>
//
// The font must be one FreeType opens (its first face is the one the engine uses)
// and must hold every table its directory lists. Its bytes are scrambled with the
// font key setting; the output is written beside its final name and renamed into
// place, so a failed run never leaves a broken file behind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/font/bV_FontFile.h"
#include "platform/font/bV_FreeType.h"

namespace fs = std::filesystem;

namespace
{
bool ReadFile(const fs::path& path, std::vector<uint8_t>& vOut)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    vOut.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Empty when FreeType opens the bytes as a whole font, else what is wrong.
std::string CheckFont(const std::vector<uint8_t>& vFont)
{
    InitFreeTypeLibrary();
    FT_Library pLibrary = GetFreeTypeLibrary();
    if (!pLibrary)
        return "FreeType does not start";
    FT_Face pFace = nullptr;
    const FT_Error iError =
        FT_New_Memory_Face(pLibrary, vFont.data(), static_cast<FT_Long>(vFont.size()), 0, &pFace);
    std::string sProblem;
    if (iError != 0)
        sProblem = "not a font (FreeType error " + std::to_string(iError) + ")";
    else if (FT_IS_SFNT(pFace) && IsSfntCutShort(vFont.data(), vFont.size()))
        sProblem = "cut short: a table runs past the end of the file";
    if (pFace)
        FT_Done_Face(pFace);
    ReleaseFreeTypeLibrary();
    return sProblem;
}

bool WriteFile(const fs::path& target, const std::vector<uint8_t>& vBytes)
{
    const fs::path temporary = target.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(vBytes.data()), static_cast<std::streamsize>(vBytes.size()));
        if (!out.flush())
        {
            std::error_code ec;
            fs::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ecRename;
    fs::rename(temporary, target, ecRename);
    if (ecRename)
    {
        std::error_code ec;
        fs::remove(temporary, ec);
    }
    return !ecRename;
}
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: bvfont <font file> <output file>\n");
        return 2;
    }
    std::vector<uint8_t> vFont;
    if (!ReadFile(argv[1], vFont))
    {
        std::fprintf(stderr, "bvfont: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string sProblem = CheckFont(vFont);
    if (!sProblem.empty())
    {
        std::fprintf(stderr, "bvfont: %s: %s\n", argv[1], sProblem.c_str());
        return 1;
    }
    if (!WriteFile(argv[2], ScrambleFont(vFont.data(), vFont.size())))
    {
        std::fprintf(stderr, "bvfont: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
