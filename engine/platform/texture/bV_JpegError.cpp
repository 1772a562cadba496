/*
 * Turns libjpeg's fatal errors into a long jump to the caller's jump target and silences its
 * printed messages.
 */
#include "platform/texture/bV_JpegError.h"

namespace
{
[[noreturn]] void OnJpegError(j_common_ptr pInfo)
{
    // The cast works because mgr is the first member of bV_JpegError.
    auto* pError = reinterpret_cast<bV_JpegError*>(pInfo->err);
    std::longjmp(pError->jump, 1);
}

void OnJpegMessage(j_common_ptr) {}
}  // namespace

jpeg_error_mgr* InstallJpegError(bV_JpegError& rError)
{
    jpeg_error_mgr* pMgr = jpeg_std_error(&rError.mgr);
    pMgr->error_exit = OnJpegError;
    pMgr->output_message = OnJpegMessage;
    return pMgr;
}
