#pragma once

#include <string>

namespace tinyxml2
{
class XMLElement;
}

// Attribute readers shared by the animation descriptions. An absent attribute gives the
// fallback; a present one is always read, in the "C" notation whatever the user's
// locale: integers as leading blanks, a sign and digits, reals as the longest leading
// number, and an empty or unreadable value as 0.

int AnimXmlInt(const tinyxml2::XMLElement& element, const char* sName, int iFallback = 0);
float AnimXmlReal(const tinyxml2::XMLElement& element, const char* sName, float fFallback = 0.0f);
// Set only by the integer value 1.
bool AnimXmlFlag(const tinyxml2::XMLElement& element, const char* sName);
std::string AnimXmlText(const tinyxml2::XMLElement& element, const char* sName);
