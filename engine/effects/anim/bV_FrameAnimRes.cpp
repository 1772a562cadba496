// The frame-animation description: root "animation" (type "frame") naming the atlas in
// "frame_texture"; "function" elements with "name", "frametime" (whole milliseconds),
// "loop" and "alpha" (cross-fade), each listing "frame" elements whose "idx" is an
// atlas frame number. Functions and frames are the first element of their name and
// every element after it.

#include <tinyxml2.h>

#include "effects/anim/bV_AnimImpl_Frame.h"
#include "effects/anim/bV_AnimXml.h"

void bV_AnimImpl_Frame::bV_FrameAnimRes::ParseXml(const tinyxml2::XMLDocument& document)
{
    const tinyxml2::XMLElement* pRoot = document.RootElement();
    if (!pRoot)
        return;
    m_sFrameTexture = AnimXmlText(*pRoot, "frame_texture");
    for (const tinyxml2::XMLElement* pFunction = pRoot->FirstChildElement("function"); pFunction;
         pFunction = pFunction->NextSiblingElement())
    {
        Function function;
        function.name = AnimXmlText(*pFunction, "name");
        function.frameTime = static_cast<float>(AnimXmlInt(*pFunction, "frametime")) / 1000.0f;
        function.loop = AnimXmlFlag(*pFunction, "loop");
        function.crossFade = AnimXmlFlag(*pFunction, "alpha");
        for (const tinyxml2::XMLElement* pFrame = pFunction->FirstChildElement("frame"); pFrame;
             pFrame = pFrame->NextSiblingElement())
            function.frames.push_back(AnimXmlInt(*pFrame, "idx"));
        m_vFunctions.push_back(std::move(function));
    }
}

std::unique_ptr<bV_AnimImpl> bV_AnimImpl_Frame::bV_FrameAnimRes::CreatePlayer() const
{
    return std::make_unique<bV_AnimImpl_Frame>();
}
