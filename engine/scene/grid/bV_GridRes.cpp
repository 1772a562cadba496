/*
 * Reads a grid file into the keyframes, triangle indices, texture path, atlas frame, loop flag and
 * rate that grid objects share. Load resets the texture, rate, loop and frame, reads res + ".xml"
 * through the file manager, parses it with tinyxml2 and checks for the "grid" root before using
 * anything. Missing required parts are only logged, never a failure. ReadFrames must run before
 * ReadTriangles, because the triangles are checked against the vertex counts of the frames just
 * read. Any numeric attribute that is left out reads as 0.
 */
#include "scene/grid/bV_GridRes.h"

#include <tinyxml2.h>

#include <algorithm>
#include <limits>

#include "core/files/bV_FileManager.h"
#include "core/log/bV_Log.h"
#include "core/values/bV_NumberText.h"

namespace
{
// A missing attribute gives 0, so an index or coordinate that is left out looks the same as one
// written as 0.
int32_t ReadInt(const tinyxml2::XMLElement& rElement, const char* sName)
{
    const char* sValue = rElement.Attribute(sName);
    return sValue ? TextToInt(sValue) : 0;
}

float ReadFloat(const tinyxml2::XMLElement& rElement, const char* sName)
{
    const char* sValue = rElement.Attribute(sName);
    return sValue ? static_cast<float>(TextToDouble(sValue)) : 0.0f;
}

// The file format requires these; a grid without them still loads with defaults
// (no texture, no rate, no loop, no triangles), and the author learns why.
void CheckRequired(const tinyxml2::XMLElement& rRoot, const std::string& sPath)
{
    // Only presence is checked here; the values themselves are read later by Load.
    for (const char* sName : {"texture", "loop", "fps"})
        if (!rRoot.Attribute(sName))
            Log("Error: grid %s lacks \"%s\".", sPath.c_str(), sName);
    if (!rRoot.FirstChildElement("triangles"))
        Log("Error: grid %s lacks \"triangles\".", sPath.c_str());
}
} // namespace

bV_Grid::bV_GridRes::bV_GridRes() = default;

bool bV_Grid::bV_GridRes::Load(const std::string& sPath)
{
    // These four are reset first so that a failed read leaves no texture, rate, loop or frame from
    // an earlier load.
    m_sTexture.clear();
    m_fFPS = 0.0f;
    m_bLoop = false;
    m_iFrame = 0;
    bV_FileManager* pFiles = GetFileManager();
    std::vector<uint8_t> vText;
    if (!pFiles || pFiles->Read(sPath + ".xml", vText, bV_StoragePlain) != bV_FileRead)
        return false;
    tinyxml2::XMLDocument document;
    // Parse is given the byte count, so the buffer needs no terminating zero.
    if (document.Parse(reinterpret_cast<const char*>(vText.data()), vText.size()) != tinyxml2::XML_SUCCESS)
    {
        Log("Error: grid %s is not readable XML.", sPath.c_str());
        return false;
    }
    const tinyxml2::XMLElement* pRoot = document.RootElement();
    if (!pRoot || std::string(pRoot->Name()) != "grid")
    {
        Log("Error: grid %s has no \"grid\" root.", sPath.c_str());
        return false;
    }
    // The name is set only once the root is known to be "grid"; a rejected file leaves the
    // resource's name as it was.
    SetName(sPath);
    CheckRequired(*pRoot, sPath);
    if (const char* sTexture = pRoot->Attribute("texture"))
        m_sTexture = sTexture;
    m_iFrame = ReadInt(*pRoot, "frame");
    // Only exactly 1 loops; any other value, such as 2, does not.
    m_bLoop = ReadInt(*pRoot, "loop") == 1;
    m_fFPS = ReadFloat(*pRoot, "fps");
    // Frames are read first because ReadTriangles sizes its index check from them.
    ReadFrames(*pRoot);
    ReadTriangles(*pRoot, sPath);
    return true;
}

void bV_Grid::bV_GridRes::ReadFrames(const tinyxml2::XMLElement& rRoot)
{
    m_vFrames.clear();
    const tinyxml2::XMLElement* pFrames = rRoot.FirstChildElement("frames");
    if (!pFrames)
        return;
    for (const tinyxml2::XMLElement* pFrame = pFrames->FirstChildElement("frame"); pFrame;
         pFrame = pFrame->NextSiblingElement("frame"))
    {
        SGridFrame frame;
        frame.interp = ReadInt(*pFrame, "interp");
        for (const tinyxml2::XMLElement* pVertex = pFrame->FirstChildElement("vertex"); pVertex;
             pVertex = pVertex->NextSiblingElement("vertex"))
        {
            SGridVertex vertex;
            vertex.x = ReadFloat(*pVertex, "pos_x");
            vertex.y = ReadFloat(*pVertex, "pos_y");
            vertex.tu = ReadFloat(*pVertex, "tu");
            vertex.tv = ReadFloat(*pVertex, "tv");
            vertex.id = ReadInt(*pVertex, "id");
            frame.vertices.push_back(vertex);
        }
        m_vFrames.push_back(std::move(frame));
    }
}

void bV_Grid::bV_GridRes::ReadTriangles(const tinyxml2::XMLElement& rRoot, const std::string& sPath)
{
    m_vTriangles.clear();
    const tinyxml2::XMLElement* pTriangles = rRoot.FirstChildElement("triangles");
    if (!pTriangles)
        return;
    // Every keyframe is drawn with the same triangles, so an index must exist in the
    // smallest of them.
    size_t uVertices = m_vFrames.empty() ? 0 : std::numeric_limits<size_t>::max();
    for (const SGridFrame& frame : m_vFrames)
        uVertices = std::min(uVertices, frame.vertices.size());
    // Skipped triangles are counted too, so the number in the log is the element's 0-based
    // position in the file.
    int iTriangle = 0;
    for (const tinyxml2::XMLElement* pTriangle = pTriangles->FirstChildElement("triangle"); pTriangle;
         pTriangle = pTriangle->NextSiblingElement("triangle"), ++iTriangle)
    {
        const int32_t aCorners[3] = {ReadInt(*pTriangle, "vertex_0"), ReadInt(*pTriangle, "vertex_1"),
                                     ReadInt(*pTriangle, "vertex_2")};
        const auto bad = std::find_if(std::begin(aCorners), std::end(aCorners), [uVertices](int32_t iIndex) {
            // The sign is tested first, so the cast to size_t never sees a negative index.
            return iIndex < 0 || static_cast<size_t>(iIndex) >= uVertices;
        });
        if (bad != std::end(aCorners))
        {
            // *bad is the first corner, in vertex_0..vertex_2 order, that failed the check.
            Log("Error: grid %s: triangle %d names vertex %d, which is not in every keyframe; it is skipped.",
                sPath.c_str(), iTriangle, *bad);
            continue;
        }
        // Corners are appended in file order, three per kept triangle, so the size stays a
        // multiple of three.
        m_vTriangles.insert(m_vTriangles.end(), std::begin(aCorners), std::end(aCorners));
    }
}
