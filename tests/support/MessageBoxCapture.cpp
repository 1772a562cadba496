/*
 * Points the host's message box handler at Collect, with m_vBoxes as its context, and clears it
 * again on destruction.
 */
#include "support/MessageBoxCapture.h"

#include "host/system.h"

namespace
{
void Collect(const bvhost::MessageBoxRequest& request, void* pContext)
{
    static_cast<std::vector<std::string>*>(pContext)->push_back(request.sTitle + "|" + request.sText);
}
} // namespace

MessageBoxCapture::MessageBoxCapture()
{
    bvhost::SetMessageBoxHandler(&Collect, &m_vBoxes);
}

MessageBoxCapture::~MessageBoxCapture()
{
    bvhost::SetMessageBoxHandler(nullptr, nullptr);
}
