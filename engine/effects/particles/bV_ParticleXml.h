#pragma once

#include <string>

namespace tinyxml2
{
class XMLDocument;
}

// Parses XML text into the document. Particle files may carry a comment before their
// XML declaration (the Lua-scripted kind keeps its blend mode there), a layout that
// tinyxml2 refuses: a declaration that follows such leading comments is taken out
// before parsing, so the comment stays the document's first node. False when the text
// still does not parse.
bool ParseParticleXml(tinyxml2::XMLDocument& document, const std::string& sText);
