#pragma once

#include <memory>
#include <string>

#include "core/values/bV_Data.h"

// Reads JSON text into a value tree. Integers become Data_Int when they fit in 32
// bits and Data_Long otherwise; reals become Data_Float between the smallest
// normal and the largest finite float, Data_Double otherwise (zero and negative
// reals included). Every error is logged with its position and fails the whole
// parse; comments are not accepted; what follows the first value is ignored.
class bV_JsonParser
{
public:
    // Deeper nesting fails the parse instead of exhausting the stack.
    static constexpr int kMaxDepth = 512;

    // A new value owned by the caller, or null when the text is not valid.
    bV_Data* Parse(const char* pBegin, const char* pEnd);
    // Where what the last Parse left unread begins: past the value and the white space
    // after it.
    const char* GetUnreadStart() const { return m_pCurrent; }

private:
    enum class TokenType
    {
        ObjectBegin,
        ObjectEnd,
        ArrayBegin,
        ArrayEnd,
        String,
        Number,
        True,
        False,
        Null,
        ArraySeparator,
        MemberSeparator,
        End,
        Error,
    };

    struct Token
    {
        TokenType type = TokenType::End;
        const char* pStart = nullptr;
        const char* pEnd = nullptr;
    };

    using Value = std::unique_ptr<bV_Data>;

    void ReadToken(Token& token);
    void SkipSpaces();
    void ReadStringToken(Token& token);
    void MatchLiteral(Token& token, const char* sRest, TokenType type);

    Value ReadValue(const Token& token, int iDepth);
    Value ReadObject(const Token& token, int iDepth);
    Value ReadArray(const Token& token, int iDepth);
    Value ReadNumber(const Token& token);
    bool DecodeString(const Token& token, std::string& sOut);
    bool DecodeUnicodeEscape(const Token& token, const char*& pCurrent, const char* pEnd, unsigned& uCodePoint);
    bool DecodeHex4(const Token& token, const char*& pCurrent, const char* pEnd, unsigned& uValue);
    bool UnicodeError(const char* sMessage, const Token& token);

    Value Fail(const char* sMessage, const Token& token);
    void LogError(const char* sMessage, const Token& token);

    const char* m_pBegin = nullptr;
    const char* m_pEnd = nullptr;
    const char* m_pCurrent = nullptr;
};
