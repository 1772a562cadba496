#pragma once

#include <exception>

// The engine's one exception type. Its text is formatted printf-style into a
// fixed buffer (at most 499 characters are kept) and written to the log when the
// exception is built.
class bV_Exception : public std::exception
{
public:
    static constexpr int kMessageSize = 500;

    explicit bV_Exception(const char* sFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    const char* what() const noexcept override { return m_sMessage; }

private:
    char m_sMessage[kMessageSize];
};
