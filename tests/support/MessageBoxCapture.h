#pragma once

#include <string>
#include <vector>

// Takes every message box shown while it lives, so that nothing waits for a click,
// and keeps each as "title|text". The destructor removes the handler, also when a
// failed assertion ends the test early, so that no later box reaches a dead capture.
class MessageBoxCapture
{
public:
    MessageBoxCapture();
    ~MessageBoxCapture();
    MessageBoxCapture(const MessageBoxCapture&) = delete;
    MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

    const std::vector<std::string>& GetBoxes() const { return m_vBoxes; }
    void Clear() { m_vBoxes.clear(); }

private:
    std::vector<std::string> m_vBoxes;
};
