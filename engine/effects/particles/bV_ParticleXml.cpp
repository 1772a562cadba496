/*
 * Works round a parser limit by rewriting the text: when one or more comments, after optional
 * whitespace and a leading marker, come before an XML declaration, that declaration is cut out and
 * the rest goes to the parser unchanged.
 */
#include "effects/particles/bV_ParticleXml.h"

#include <cctype>

#include <tinyxml2.h>

namespace
{
bool StartsWith(const std::string& sText, size_t uAt, const char* sPrefix)
{
    // uAt never exceeds the text's size here; compare throws past it.
    return sText.compare(uAt, std::char_traits<char>::length(sPrefix), sPrefix) == 0;
}

size_t SkipSpace(const std::string& sText, size_t uAt)
{
    while (uAt < sText.size() && std::isspace(static_cast<unsigned char>(sText[uAt])))
        ++uAt;
    return uAt;
}

// An XML declaration begins here ("<?xml" and a blank or "?>"; "<?xml-stylesheet" is not one).
bool IsDeclarationAt(const std::string& sText, size_t uAt)
{
    if (!StartsWith(sText, uAt, "<?xml") || uAt + 5 >= sText.size())
        return false;
    const char c = sText[uAt + 5];
    return c == '?' || std::isspace(static_cast<unsigned char>(c));
}

// The text without a declaration that comes after leading comments; unchanged otherwise.
std::string WithoutLateDeclaration(const std::string& sText)
{
    // A three-byte marker at the start is stepped over, not removed.
    size_t uAt = StartsWith(sText, 0, "\xEF\xBB\xBF") ? 3 : 0;
    bool bSkippedComment = false;
    for (;;)
    {
        uAt = SkipSpace(sText, uAt);
        if (!StartsWith(sText, uAt, "<!--"))
            break;
        const size_t uEnd = sText.find("-->", uAt + 4);
        if (uEnd == std::string::npos)
            return sText;
        uAt = uEnd + 3;
        bSkippedComment = true;
    }
    // Without a leading comment the declaration already comes first, and the text is left alone.
    if (!bSkippedComment || !IsDeclarationAt(sText, uAt))
        return sText;
    const size_t uEnd = sText.find("?>", uAt);
    if (uEnd == std::string::npos)
        return sText;
    // Example: "<!--a--><?xml v?><ps/>" becomes "<!--a--><ps/>".
    return sText.substr(0, uAt) + sText.substr(uEnd + 2);
}
} // namespace

bool ParseParticleXml(tinyxml2::XMLDocument& document, const std::string& sText)
{
    const std::string sFixed = WithoutLateDeclaration(sText);
    return document.Parse(sFixed.data(), sFixed.size()) == tinyxml2::XML_SUCCESS;
}
