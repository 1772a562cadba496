#pragma once

#include <locale.h>

// Switches this thread's number formatting to a locale whose decimal point is a
// comma (German), for tests that must show that numbers are read and written in
// the "C" notation whatever the user's locale. The locale is compiled once per
// process into a temporary folder with localedef, so that the test does not
// depend on the locales installed on the machine.
class CommaLocale
{
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // False when no comma locale could be made here (the reason is in Why()).
    bool IsActive() const { return m_previous != static_cast<locale_t>(0); }
    static const char* Why();

private:
    locale_t m_locale = static_cast<locale_t>(0);
    locale_t m_previous = static_cast<locale_t>(0);
};
