/*
 * Reads one attribute of a tinyxml2 element by name: only an absent attribute yields the fallback,
 * a present one is converted through TextToInt or TextToDouble, or returned as text.
 */
#include "effects/anim/bV_AnimXml.h"

#include <tinyxml2.h>

#include "core/values/bV_NumberText.h"

int AnimXmlInt(const tinyxml2::XMLElement& element, const char* sName, int iFallback)
{
    const char* sValue = element.Attribute(sName);
    return sValue ? TextToInt(sValue) : iFallback;
}

float AnimXmlReal(const tinyxml2::XMLElement& element, const char* sName, float fFallback)
{
    const char* sValue = element.Attribute(sName);
    return sValue ? static_cast<float>(TextToDouble(sValue)) : fFallback;
}

bool AnimXmlFlag(const tinyxml2::XMLElement& element, const char* sName)
{
    // An absent attribute reads as 0, so the flag is then off.
    return AnimXmlInt(element, sName) == 1;
}

std::string AnimXmlText(const tinyxml2::XMLElement& element, const char* sName)
{
    const char* sValue = element.Attribute(sName);
    return sValue ? sValue : "";
}
