#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources/bV_Resource.h"
#include "scene/grid/bV_Grid.h"

namespace tinyxml2
{
class XMLElement;
}

// A grid file, shared by every grid object that names it: the keyframes of a
// textured triangle mesh, the triangles, and the texture the mesh maps onto.
//
// The file is res + ".xml" with the root "grid": attributes "texture" (relative to
// the file's folder), "frame" (atlas frame), "loop" (1 loops) and "fps" (keyframes
// per second); a "frames" list of "frame" elements ("interp", the curve into that
// keyframe) of "vertex" elements ("pos_x", "pos_y", "tu", "tv", "id"); a
// "triangles" list of "triangle" elements ("vertex_0", "vertex_1", "vertex_2").
// Numbers read as atoi and atof do.
class bV_Grid::bV_GridRes : public bV_Resource
{
public:
    bV_GridRes();

    bV_ResourceKind GetResourceKind() const override { return bV_ResourceKind::Grid; }

    // True once the file has a "grid" root. A triangle naming a vertex that some
    // keyframe lacks is logged and left out, so every kept index is valid for
    // every keyframe.
    bool Load(const std::string& sPath) override;

    const std::vector<SGridFrame>& GetFrames() const { return m_vFrames; }
    // Three vertex indices per triangle.
    const std::vector<int32_t>& GetTriangles() const { return m_vTriangles; }
    const std::string& GetTexture() const { return m_sTexture; }
    float GetFPS() const { return m_fFPS; }
    bool IsLooped() const { return m_bLoop; }
    int32_t GetFrame() const { return m_iFrame; }

private:
    void ReadFrames(const tinyxml2::XMLElement& rRoot);
    void ReadTriangles(const tinyxml2::XMLElement& rRoot, const std::string& sPath);

    std::vector<SGridFrame> m_vFrames;
    std::vector<int32_t> m_vTriangles;
    std::string m_sTexture;
    float m_fFPS = 0.0f;
    bool m_bLoop = false;
    int32_t m_iFrame = 0;
};
