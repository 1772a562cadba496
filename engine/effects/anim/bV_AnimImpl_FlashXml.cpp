// The Flash-style description. Root "animation" with "version", "fps", "loop" (1 loops),
// "loop_frame", and the timeline's own "alp", matrix ("m00", "m01", "m10", "m11",
// "pos_x", "pos_y") and colour ("color_r", "color_g", "color_b"). "objects" lists the
// images ("object": "res", "type", "w", "h", "id"); "frames" lists the frames, each a
// list of "object" entries naming an image by its position ("id"). An entry gives only
// what changed: what it leaves out, the image keeps from its previous entry.

#include <tinyxml2.h>

#include <limits>

#include "effects/anim/bV_AnimImpl_Flash.h"
#include "effects/anim/bV_AnimXml.h"

namespace
{
using Element = tinyxml2::XMLElement;

// The attributes an element gives, over what rState held; a point (x, y) maps to
// (m00 x + m10 y + pos_x, m01 x + m11 y + pos_y).
void ReadPlacement(const Element& element, bV_RenderState& rState)
{
    float* m = rState.worldMatrix.m;
    rState.alpha = AnimXmlReal(element, "alp", rState.alpha);
    m[0] = AnimXmlReal(element, "m00", m[0]);
    m[1] = AnimXmlReal(element, "m01", m[1]);
    m[4] = AnimXmlReal(element, "m10", m[4]);
    m[5] = AnimXmlReal(element, "m11", m[5]);
    m[12] = AnimXmlReal(element, "pos_x", m[12]);
    m[13] = AnimXmlReal(element, "pos_y", m[13]);
    rState.colorR = AnimXmlReal(element, "color_r", rState.colorR);
    rState.colorG = AnimXmlReal(element, "color_g", rState.colorG);
    rState.colorB = AnimXmlReal(element, "color_b", rState.colorB);
}
} // namespace

void bV_AnimImpl_Flash::LoadXml(const tinyxml2::XMLDocument& document)
{
    const Element* pRoot = document.RootElement();
    if (!pRoot)
        return;
    const std::string sFolder = OwnerFolder();
    const float fFps = AnimXmlReal(*pRoot, "fps");
    // Without a positive rate the timeline stands on its frame.
    m_fFrameTime = fFps > 0.0f ? 1.0f / fFps : std::numeric_limits<float>::infinity();
    m_iLoop = AnimXmlInt(*pRoot, "loop");
    m_iLoopFrame = AnimXmlInt(*pRoot, "loop_frame");
    ReadPlacement(*pRoot, m_animState);

    if (const Element* pObjects = pRoot->FirstChildElement("objects"))
        for (const Element* pObject = pObjects->FirstChildElement("object"); pObject;
             pObject = pObject->NextSiblingElement("object"))
        {
            Image image;
            image.res = sFolder + AnimXmlText(*pObject, "res");
            image.type = AnimXmlText(*pObject, "type");
            image.w = AnimXmlReal(*pObject, "w");
            image.h = AnimXmlReal(*pObject, "h");
            image.id = AnimXmlText(*pObject, "id");
            m_vImages.push_back(std::move(image));
        }

    // The state each image had in its most recent entry.
    std::vector<bV_RenderState> vLast(m_vImages.size());
    if (const Element* pFrames = pRoot->FirstChildElement("frames"))
        for (const Element* pFrame = pFrames->FirstChildElement("frame"); pFrame;
             pFrame = pFrame->NextSiblingElement("frame"))
        {
            std::vector<Entry>& vEntries = m_vFrames.emplace_back();
            for (const Element* pObject = pFrame->FirstChildElement("object"); pObject;
                 pObject = pObject->NextSiblingElement("object"))
            {
                // An entry naming no image is left out.
                const int iImage = AnimXmlInt(*pObject, "id", -1);
                if (iImage < 0 || iImage >= static_cast<int>(m_vImages.size()))
                    continue;
                Entry entry;
                entry.image = static_cast<size_t>(iImage);
                entry.state = vLast[entry.image];
                entry.state.frame = AnimXmlInt(*pObject, "frame", entry.state.frame);
                entry.state.blendmode = AnimXmlInt(*pObject, "blendmode", entry.state.blendmode);
                ReadPlacement(*pObject, entry.state);
                vLast[entry.image] = entry.state;
                vEntries.push_back(entry);
            }
        }
    if (m_iLoopFrame < 0 || m_iLoopFrame >= GetFrameCount())
        m_iLoopFrame = 0;
}
