/*
 * Parses JSON text in a byte range by recursive descent into a bV_Data tree. ReadToken scans one
 * token and advances m_pCurrent. ReadValue dispatches on the token's kind, and ReadObject and
 * ReadArray pull further tokens from ReadToken. A failure logs its position and token text and
 * returns null, which each level passes up, freeing what was built, so Parse returns null. Parse
 * sets the range members and must come before the rest.
 */
#include "core/json/bV_JsonParser.h"

#include <algorithm>
#include <cstring>

#include "core/log/bV_Log.h"
#include "core/values/bV_NumberText.h"

namespace
{
// The longest token text copied into an error line.
constexpr size_t kMaxTokenText = 500;

// Signs, dots and exponents are accepted anywhere in a number run; ReadNumber then decides between
// integer and real.
bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// Encodes one code point in one to four bytes; a code point above 0x10FFFF appends nothing.
// Example: 0xE9 gives 0xC3 0xA9.
void AppendUtf8(std::string& sOut, unsigned uCodePoint)
{
    if (uCodePoint < 0x80)
    {
        sOut += static_cast<char>(uCodePoint);
    }
    else if (uCodePoint < 0x800)
    {
        sOut += static_cast<char>(0xC0 | (uCodePoint >> 6));
        sOut += static_cast<char>(0x80 | (uCodePoint & 0x3F));
    }
    else if (uCodePoint < 0x10000)
    {
        sOut += static_cast<char>(0xE0 | (uCodePoint >> 12));
        sOut += static_cast<char>(0x80 | ((uCodePoint >> 6) & 0x3F));
        sOut += static_cast<char>(0x80 | (uCodePoint & 0x3F));
    }
    else if (uCodePoint <= 0x10FFFF)
    {
        sOut += static_cast<char>(0xF0 | (uCodePoint >> 18));
        sOut += static_cast<char>(0x80 | ((uCodePoint >> 12) & 0x3F));
        sOut += static_cast<char>(0x80 | ((uCodePoint >> 6) & 0x3F));
        sOut += static_cast<char>(0x80 | (uCodePoint & 0x3F));
    }
}
}

bV_Data* bV_JsonParser::Parse(const char* pBegin, const char* pEnd)
{
    m_pBegin = pBegin;
    // A null begin gives an empty range, so the first token is End and Parse logs a syntax error
    // and returns null.
    m_pEnd = pBegin ? pEnd : pBegin;
    m_pCurrent = pBegin;
    Token token;
    ReadToken(token);
    Value pValue = ReadValue(token, 0);
    SkipSpaces();
    // The caller owns the returned tree; it is null on any error.
    return pValue.release();
}

// ---------------------------------------------------------------- tokens

void bV_JsonParser::SkipSpaces()
{
    while (m_pCurrent < m_pEnd)
    {
        const char c = *m_pCurrent;
        // Only the four JSON whitespace bytes are skipped.
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            break;
        ++m_pCurrent;
    }
}

void bV_JsonParser::ReadToken(Token& token)
{
    SkipSpaces();
    token.pStart = m_pCurrent;
    // A NUL byte ends the input just as the range end does.
    if (m_pCurrent == m_pEnd || *m_pCurrent == '\0')
    {
        token.type = TokenType::End;
        token.pEnd = m_pCurrent;
        return;
    }
    const char c = *m_pCurrent++;
    switch (c)
    {
    case '{': token.type = TokenType::ObjectBegin; break;
    case '}': token.type = TokenType::ObjectEnd; break;
    case '[': token.type = TokenType::ArrayBegin; break;
    case ']': token.type = TokenType::ArrayEnd; break;
    case ',': token.type = TokenType::ArraySeparator; break;
    case ':': token.type = TokenType::MemberSeparator; break;
    case '"': ReadStringToken(token); break;
    // The leading letter is already consumed, so only the rest of the literal is matched.
    case 't': MatchLiteral(token, "rue", TokenType::True); break;
    case 'f': MatchLiteral(token, "alse", TokenType::False); break;
    case 'n': MatchLiteral(token, "ull", TokenType::Null); break;
    default:
        // A number token is its first byte plus the longest run of number characters after it;
        // ReadNumber checks its form.
        if (c == '-' || (c >= '0' && c <= '9'))
        {
            while (m_pCurrent < m_pEnd && IsNumberChar(*m_pCurrent))
                ++m_pCurrent;
            token.type = TokenType::Number;
        }
        else
        {
            token.type = TokenType::Error;
        }
        break;
    }
    token.pEnd = m_pCurrent;
    // A '/' is an Error token like any other stray byte; this adds a line naming comments, and the
    // code that asked for the token logs its own error as well.
    if (c == '/')
        LogError("Error. bV_JsonParser : Comments are not compatible", token);
}

void bV_JsonParser::ReadStringToken(Token& token)
{
    // The type stays Error when the range ends before a closing quote.
    token.type = TokenType::Error;
    while (m_pCurrent < m_pEnd)
    {
        const char c = *m_pCurrent++;
        if (c == '"')
        {
            token.type = TokenType::String;
            return;
        }
        // A backslash always takes the next byte with it, a quote included.
        if (c == '\\' && m_pCurrent < m_pEnd)
            ++m_pCurrent;
    }
}

void bV_JsonParser::MatchLiteral(Token& token, const char* sRest, TokenType type)
{
    const size_t uLength = std::strlen(sRest);
    // The remaining length is checked first so that the comparison never reads past m_pEnd; "tru"
    // at the end of the input is an Error.
    if (static_cast<size_t>(m_pEnd - m_pCurrent) >= uLength && std::memcmp(m_pCurrent, sRest, uLength) == 0)
    {
        m_pCurrent += uLength;
        token.type = type;
    }
    else
    {
        token.type = TokenType::Error;
    }
}

// ---------------------------------------------------------------- values

bV_JsonParser::Value bV_JsonParser::ReadValue(const Token& token, int iDepth)
{
    // Objects and arrays add one to the depth, and Parse starts at 0, so the outermost container
    // is at depth 1.
    switch (token.type)
    {
    case TokenType::ObjectBegin: return ReadObject(token, iDepth + 1);
    case TokenType::ArrayBegin: return ReadArray(token, iDepth + 1);
    case TokenType::Number: return ReadNumber(token);
    case TokenType::True: return std::make_unique<bV_DataBool>(true);
    case TokenType::False: return std::make_unique<bV_DataBool>(false);
    case TokenType::Null: return std::make_unique<bV_Data>();
    case TokenType::String:
    {
        std::string sText;
        // DecodeString has already logged why it failed.
        if (!DecodeString(token, sText))
            return nullptr;
        return std::make_unique<bV_DataString>(std::move(sText));
    }
    default: return Fail("Error. bV_JsonParser : Syntax error: value, object or array expected", token);
    }
}

bV_JsonParser::Value bV_JsonParser::ReadObject(const Token& token, int iDepth)
{
    if (iDepth > kMaxDepth)
        return Fail("Error. bV_JsonParser : Nesting too deep", token);
    auto pTable = std::make_unique<bV_DataTable>();
    Token name;
    ReadToken(name);
    if (name.type == TokenType::ObjectEnd)
        return pTable;
    for (;;)
    {
        if (name.type != TokenType::String)
            return Fail("Error. bV_JsonParser : Missing '}' or object member name", name);
        std::string sName;
        if (!DecodeString(name, sName))
            return nullptr;
        Token colon;
        ReadToken(colon);
        if (colon.type != TokenType::MemberSeparator)
            return Fail("Error. bV_JsonParser : Missing ':' after object member name", colon);
        Token valueToken;
        ReadToken(valueToken);
        Value pValue = ReadValue(valueToken, iDepth);
        if (!pValue)
            return nullptr;
        pTable->Set(sName, pValue.release());
        Token separator;
        ReadToken(separator);
        if (separator.type == TokenType::ObjectEnd)
            return pTable;
        if (separator.type != TokenType::ArraySeparator)
            return Fail("Error. bV_JsonParser : Missing ',' or '}' in object declaration", separator);
        // After a comma, the next token must be a member name, so {"a":1,} fails with the
        // missing-name error.
        ReadToken(name);
    }
}

bV_JsonParser::Value bV_JsonParser::ReadArray(const Token& token, int iDepth)
{
    if (iDepth > kMaxDepth)
        return Fail("Error. bV_JsonParser : Nesting too deep", token);
    auto pArray = std::make_unique<bV_DataArray>();
    // Peeks past whitespace for ']' without taking a token, so an empty array returns at once
    // while any other token still reaches ReadValue. In [1,] the token after the comma is ']',
    // which ReadValue rejects.
    SkipSpaces();
    if (m_pCurrent < m_pEnd && *m_pCurrent == ']')
    {
        ++m_pCurrent;
        return pArray;
    }
    for (;;)
    {
        Token valueToken;
        ReadToken(valueToken);
        Value pValue = ReadValue(valueToken, iDepth);
        if (!pValue)
            return nullptr;
        pArray->Push(pValue.release());
        Token separator;
        ReadToken(separator);
        if (separator.type == TokenType::ArrayEnd)
            return pArray;
        if (separator.type != TokenType::ArraySeparator)
            return Fail("Error. bV_JsonParser : Missing ',' or ']' in array declaration", separator);
    }
}

bV_JsonParser::Value bV_JsonParser::ReadNumber(const Token& token)
{
    const char* pFirst = token.pStart;
    const bool bNegative = *pFirst == '-';
    // A number is real when it contains '+', '.', 'e', 'E', or a '-' after its first byte: "-12"
    // is an integer, while "1e3" and "1-2" go to ReadDoublePrefix.
    const bool bReal = std::any_of(pFirst, token.pEnd, [](char c) { return c == '+' || c == '.' || c == 'e' || c == 'E'; })
                       || std::find(pFirst + 1, token.pEnd, '-') != token.pEnd;
    if (bReal)
    {
        double dValue = 0.0;
        // A result of 0 from ReadDoublePrefix is taken as no number read.
        if (ReadDoublePrefix(pFirst, token.pEnd, dValue) == 0)
            return Fail("Error. bV_JsonParser : string is not a number", token);
        return Value(NewRealData(dValue));
    }
    // Digits accumulate in 64 bits and wrap on overflow; "-" alone is 0.
    uint64_t uValue = 0;
    for (const char* p = bNegative ? pFirst + 1 : pFirst; p < token.pEnd; ++p)
        uValue = uValue * 10 + static_cast<uint64_t>(*p - '0');
    const int64_t lValue = static_cast<int64_t>(bNegative ? 0 - uValue : uValue);
    // Example: "2147483647" and "-2147483648" become bV_DataInt, while "3000000000" becomes
    // bV_DataLong.
    if (lValue >= INT32_MIN && lValue <= INT32_MAX)
        return std::make_unique<bV_DataInt>(static_cast<int32_t>(lValue));
    return std::make_unique<bV_DataLong>(lValue);
}

// ---------------------------------------------------------------- strings

bool bV_JsonParser::DecodeString(const Token& token, std::string& sOut)
{
    // The token is a String token, so it spans both quotes, and these two pointers bound the
    // content between them.
    const char* pCurrent = token.pStart + 1;  // after the opening quote
    const char* pEnd = token.pEnd - 1;        // the closing quote
    // The decoded text never exceeds the raw length, because each escape decodes to fewer bytes
    // than it spans.
    sOut.reserve(static_cast<size_t>(pEnd - pCurrent));
    while (pCurrent < pEnd)
    {
        const char* pRun = pCurrent;
        // Runs without escapes are copied whole.
        while (pCurrent < pEnd && *pCurrent != '\\')
            ++pCurrent;
        sOut.append(pRun, pCurrent);
        if (pCurrent == pEnd)
            break;
        ++pCurrent;  // the backslash
        if (pCurrent == pEnd)
        {
            LogError("Error. bV_JsonParser : Empty escape sequence in string", token);
            return false;
        }
        const char cEscape = *pCurrent++;
        switch (cEscape)
        {
        case '"': sOut += '"'; break;
        case '/': sOut += '/'; break;
        case '\\': sOut += '\\'; break;
        case 'b': sOut += '\b'; break;
        case 'f': sOut += '\f'; break;
        case 'n': sOut += '\n'; break;
        case 'r': sOut += '\r'; break;
        case 't': sOut += '\t'; break;
        case 'u':
        {
            unsigned uCodePoint = 0;
            // The helper logs the specific cause first, and this general line follows it.
            if (!DecodeUnicodeEscape(token, pCurrent, pEnd, uCodePoint))
                return UnicodeError("Error. bV_JsonParser : Bad unicode sequence in string", token);
            AppendUtf8(sOut, uCodePoint);
            break;
        }
        default: LogError("Error. bV_JsonParser : Bad escape sequence in string", token); return false;
        }
    }
    return true;
}

bool bV_JsonParser::DecodeUnicodeEscape(const Token& token, const char*& pCurrent, const char* pEnd,
                                        unsigned& uCodePoint)
{
    if (!DecodeHex4(token, pCurrent, pEnd, uCodePoint))
        return false;
    // Only high surrogates, D800 to DBFF, need a second half; any other value, a lone low
    // surrogate included, is returned as it is.
    if (uCodePoint < 0xD800 || uCodePoint > 0xDBFF)
        return true;
    // A high surrogate: the low half must follow as a second \u escape.
    if (pEnd - pCurrent < 6)
        return UnicodeError("Error. bV_JsonParser : additional six characters expected to parse unicode surrogate pair",
                            token);
    if (pCurrent[0] != '\\' || pCurrent[1] != 'u')
        return UnicodeError("Error. bV_JsonParser : expecting another \\\\u token to begin the second half of a "
                            "unicode surrogate pair",
                            token);
    pCurrent += 2;
    unsigned uLow = 0;
    if (!DecodeHex4(token, pCurrent, pEnd, uLow))
        return false;
    // Adding 64 before the shift adds 0x10000. Example: D83D and DE00 give ((0x3D + 64) << 10) |
    // 0x200 = 0x1F600.
    uCodePoint = (((uCodePoint & 0x3FF) + 64) << 10) | (uLow & 0x3FF);
    return true;
}

bool bV_JsonParser::DecodeHex4(const Token& token, const char*& pCurrent, const char* pEnd, unsigned& uValue)
{
    // Four bytes must remain before the content end.
    if (pEnd - pCurrent < 4)
        return UnicodeError("Error. bV_JsonParser : Bad unicode escape sequence in string: four digits expected", token);
    uValue = 0;
    for (int i = 0; i < 4; ++i)
    {
        const char c = *pCurrent++;
        unsigned uDigit = 0;
        if (c >= '0' && c <= '9')
            uDigit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            uDigit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            uDigit = static_cast<unsigned>(c - 'A' + 10);
        else
            return UnicodeError("Error. bV_JsonParser : Bad unicode escape sequence in string: hexadecimal digit expected",
                                token);
        // Example: "00e9" gives 0xE9.
        uValue = uValue * 16 + uDigit;
    }
    return true;
}

bool bV_JsonParser::UnicodeError(const char* sMessage, const Token& token)
{
    LogError(sMessage, token);
    return false;
}

// ---------------------------------------------------------------- errors

bV_JsonParser::Value bV_JsonParser::Fail(const char* sMessage, const Token& token)
{
    LogError(sMessage, token);
    return nullptr;
}

void bV_JsonParser::LogError(const char* sMessage, const Token& token)
{
    // The token text is capped at kMaxTokenText. The position shown is where the scanner stands,
    // which can be past the token.
    const size_t uLength = std::min(static_cast<size_t>(token.pEnd - token.pStart), kMaxTokenText);
    const std::string sToken(token.pStart, uLength);
    Log("%s.1 Pos: %d Error token: %s", sMessage, static_cast<int>(m_pCurrent - m_pBegin), sToken.c_str());
}
