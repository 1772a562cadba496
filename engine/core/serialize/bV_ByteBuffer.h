#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A whole file held in memory with a read cursor. Reads succeed only when every byte they
// ask for is there; a failed read leaves the cursor where it was.
class bV_ByteBuffer
{
public:
    bV_ByteBuffer();
    virtual ~bV_ByteBuffer() = default;

    // Drops the content; a positive capacity sizes the storage to that many bytes, which
    // become the content. The cursor returns to the start.
    void Reset(int iCapacity);

    // Takes the given bytes as the whole content and puts the cursor at the start. This is
    // how a file read fills the buffer.
    void AssignStorage(std::vector<uint8_t>&& vBytes);

    // Copies iCount bytes into a new block; a count of 0 succeeds and yields no block.
    bool ReadBytes(std::unique_ptr<uint8_t[]>& pOut, int iCount);
    // Copies iCount bytes into pDest; a count of 0 succeeds at once.
    bool Read(void* pDest, int iCount);
    // A u8 length (1 to 255) and that many bytes; sOut changes only on success.
    bool ReadString(std::string& sOut);

    uint8_t* GetData() { return m_vStorage.data(); }
    const uint8_t* GetData() const { return m_vStorage.data(); }
    int GetSize() const { return m_iSize; }
    int GetStart() const { return m_iStart; }
    int GetPosition() const { return m_iPosition; }
    int GetCapacity() const { return static_cast<int>(m_vStorage.size()); }
    // Bytes between the cursor and the end of the content.
    int64_t GetRemaining() const;

private:
    bool CanRead(int iCount) const;

    // Never empty: an empty buffer keeps one byte so that GetData is always valid.
    std::vector<uint8_t> m_vStorage;
    int m_iSize = 0;
    int m_iStart = 0;
    int m_iPosition = 0;
};
