/*
 * Builds a German numeric locale once per process with localedef in a temporary folder and loads
 * it through LOCPATH. It then switches the calling thread to that locale and checks that 1.5
 * prints with a comma. Any failure writes its reason to g_sWhy and leaves m_previous null, which
 * is what IsActive reports. The destructor puts the previous thread locale back and frees the one
 * it made.
 */
#include "support/CommaLocale.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define BV_LSAN_DISABLE() __lsan_disable()
#define BV_LSAN_ENABLE() __lsan_enable()
#else
#define BV_LSAN_DISABLE()
#define BV_LSAN_ENABLE()
#endif

namespace
{
const char* const kLocaleName = "de_DE.UTF-8";
// One reason for all instances; a later failure overwrites an earlier one.
std::string g_sWhy;

// Folder with the compiled locale, made on first use and removed at exit.
const std::string& CompiledLocaleFolder()
{
    // The static is initialised once, and a failure is cached as "" too, so later constructors
    // neither retry nor lose the reason.
    static const std::string s_sFolder = [] {
        std::string sTemplate = (std::filesystem::temp_directory_path() / "bvlocale-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why it gets the string's own buffer.
        if (!::mkdtemp(sTemplate.data()))
        {
            g_sWhy = "cannot create a temporary folder";
            return std::string();
        }
        const std::string sCommand =
            "localedef -i de_DE -f UTF-8 '" + sTemplate + "/" + kLocaleName + "' >/dev/null 2>&1";
        if (std::system(sCommand.c_str()) != 0)
        {
            g_sWhy = "localedef could not build de_DE.UTF-8 (is the 'locales' package installed?)";
            std::filesystem::remove_all(sTemplate);
            return std::string();
        }
        // std::atexit takes only a captureless function, so the path is copied into a static the
        // lambda can reach without a capture.
        static const std::string s_sCleanup = sTemplate;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(s_sCleanup, ec);
        });
        return sTemplate;
    }();
    return s_sFolder;
}
}

CommaLocale::CommaLocale()
{
    const std::string& sFolder = CompiledLocaleFolder();
    if (sFolder.empty())
        return;
    // glibc keeps the locale search path it builds from LOCPATH for the life of
    // the process; that is not a leak of ours.
    BV_LSAN_DISABLE();
    ::setenv("LOCPATH", sFolder.c_str(), 1);
    // LOCPATH is set only around this call, so no other locale lookup in the process sees it.
    m_locale = newlocale(LC_NUMERIC_MASK, kLocaleName, static_cast<locale_t>(0));
    ::unsetenv("LOCPATH");
    BV_LSAN_ENABLE();
    if (!m_locale)
    {
        g_sWhy = "newlocale refused the compiled de_DE.UTF-8";
        return;
    }
    char sProbe[16];
    // uselocale returns the thread's previous locale; a non-null m_previous is what marks the
    // object as active.
    m_previous = uselocale(m_locale);
    std::snprintf(sProbe, sizeof sProbe, "%.1f", 1.5);
    if (std::string(sProbe) != "1,5")
    {
        g_sWhy = "the compiled locale does not use a decimal comma";
        // Going back to the previous locale and clearing m_previous makes IsActive false, while
        // m_locale is still freed by the destructor.
        uselocale(m_previous);
        m_previous = static_cast<locale_t>(0);
    }
}

CommaLocale::~CommaLocale()
{
    if (m_previous)
        uselocale(m_previous);
    if (m_locale)
        freelocale(m_locale);
}

const char* CommaLocale::Why()
{
    return g_sWhy.c_str();
}
