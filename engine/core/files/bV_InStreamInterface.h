#pragma once

#include <cstdint>
#include <vector>

// An input stream that media code reads piece by piece. Held by shared pointers.
class bV_InStreamInterface
{
public:
    // Byte length; 0 when it is not known.
    virtual int GetLength() = 0;
    virtual int Tell() = 0;
    virtual bool IsEof() = 0;
    // Moves to iPosition bytes from the start.
    virtual bool Seek(int iPosition) = 0;
    // Reads up to iCount bytes into pBuffer; the number read.
    virtual int Read(int iCount, uint8_t* pBuffer) = 0;
    // vOut becomes the next (up to) iCount bytes; true when at least one was read.
    virtual bool ReadToVector(int iCount, std::vector<uint8_t>& vOut) = 0;
    virtual ~bV_InStreamInterface() = default;
};
