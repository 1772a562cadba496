#pragma once

// A writer of the tagged-field stream format, for tests only: the engine reads this
// format and never writes it.

#include "core/serialize/bV_ByteBuffer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class TagStreamWriter
{
public:
    // Room for a typical stream up front. It also keeps GCC 12's optimiser from
    // warning that the first byte goes into an empty vector's storage (a false
    // overflow report for push_back into a vector just made).
    TagStreamWriter() { m_vBytes.reserve(256); }

    // Stream version, tag presence, tag length and tag text.
    TagStreamWriter& Header(uint8_t uVersion, const std::string& sTag)
    {
        U8(uVersion);
        U8(1);
        return Str(sTag);
    }

    TagStreamWriter& U8(uint8_t u)
    {
        m_vBytes.push_back(u);
        return *this;
    }
    TagStreamWriter& U16(uint16_t u)
    {
        U8(static_cast<uint8_t>(u));
        return U8(static_cast<uint8_t>(u >> 8));
    }
    TagStreamWriter& U32(uint32_t u)
    {
        U16(static_cast<uint16_t>(u));
        return U16(static_cast<uint16_t>(u >> 16));
    }
    TagStreamWriter& F32(float f)
    {
        uint32_t u = 0;
        std::memcpy(&u, &f, sizeof(u));
        return U32(u);
    }
    // A u8 length and the bytes; the length is written as given, even when it is 0.
    TagStreamWriter& Str(const std::string& s)
    {
        U8(static_cast<uint8_t>(s.size()));
        m_vBytes.insert(m_vBytes.end(), s.begin(), s.end());
        return *this;
    }
    // A field id; the value follows through the other calls.
    TagStreamWriter& Id(uint8_t uId) { return U8(uId); }
    // The end marker of an object.
    TagStreamWriter& End() { return U8(0); }

    const std::vector<uint8_t>& Bytes() const { return m_vBytes; }
    // Drops the last n bytes, to make truncated streams.
    TagStreamWriter& Cut(size_t n)
    {
        m_vBytes.resize(m_vBytes.size() - n);
        return *this;
    }

    void FillBuffer(bV_ByteBuffer& buffer) const
    {
        std::vector<uint8_t> vCopy = m_vBytes;
        buffer.AssignStorage(std::move(vCopy));
    }

private:
    std::vector<uint8_t> m_vBytes;
};
