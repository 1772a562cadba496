#pragma once

#include <cstdio>

#include "core/files/bV_InStreamInterface.h"

// An input stream over an open file, which it owns and closes.
class bV_InFileStream : public bV_InStreamInterface
{
public:
    explicit bV_InFileStream(FILE* pFile);
    ~bV_InFileStream() override;

    bV_InFileStream(const bV_InFileStream&) = delete;
    bV_InFileStream& operator=(const bV_InFileStream&) = delete;

    // Always 0: the length of a file stream is not reported.
    int GetLength() override;
    // The current position, or -1 when it cannot be told.
    int Tell() override;
    bool IsEof() override;
    bool Seek(int iPosition) override;
    int Read(int iCount, uint8_t* pBuffer) override;
    bool ReadToVector(int iCount, std::vector<uint8_t>& vOut) override;

private:
    FILE* m_pFile;
};
