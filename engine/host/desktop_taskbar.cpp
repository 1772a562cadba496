/*
 * Hands a taskbar picture to the window's icon when its ARGB pixel count equals width times
 * height, keeping it as the last picture even when rejected.
 */
#include "host/desktop.h"

#include "host/window.h"

namespace bvhost {

bool TaskbarPictures::Show(Window& window, TaskbarPicture picture)
{
    m_last = std::move(picture);
    if (m_last.iWidth <= 0 || m_last.iHeight <= 0 ||
        m_last.vArgb.size() != static_cast<std::size_t>(m_last.iWidth) * static_cast<std::size_t>(m_last.iHeight))
        return false;
    return window.SetIcon(m_last.vArgb.data(), m_last.iWidth, m_last.iHeight);
}

} // namespace bvhost
