#pragma once

#include <cstdio>
#include <csetjmp>

#include <jpeglib.h>

// libjpeg ends the program on an error unless told otherwise. This error manager
// jumps back to the caller instead and keeps the library's messages off the console.
struct bV_JpegError
{
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Installs the manager on a compressor or decompressor (before its create call).
jpeg_error_mgr* InstallJpegError(bV_JpegError& rError);
