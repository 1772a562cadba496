/*
 * Finds whole Ogg pages in raw bytes, to mutate within page bodies and to set page checksums again
 * afterwards. WholePages scans the bytes with PageAt. MutateOggPages chooses at random between
 * mutating one page body in place and mutating the whole input. Both paths end in
 * RepairOggChecksums.
 */
#include "support/FuzzOgg.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

// libFuzzer's own mutator, which a custom mutator may call.
extern "C" size_t LLVMFuzzerMutate(uint8_t* pData, size_t uSize, size_t uMaxSize);

namespace
{
// Length of an Ogg page header before its segment table; byte 26 holds the segment count.
constexpr size_t kHeaderBytes = 27;

struct Page
{
    size_t uAt = 0;
    size_t uHeader = 0;
    size_t uBody = 0;
};

// The page that starts at uAt, when its header and body lie within the bytes.
bool PageAt(const uint8_t* pData, size_t uSize, size_t uAt, Page& rPage)
{
    // Fails for bytes too short to hold a header, and for any start other than the capture pattern
    // "OggS".
    if (uAt + kHeaderBytes > uSize || std::memcmp(pData + uAt, "OggS", 4) != 0)
        return false;
    const size_t uSegments = pData[uAt + 26];
    rPage.uAt = uAt;
    rPage.uHeader = kHeaderBytes + uSegments;
    if (uAt + rPage.uHeader > uSize)
        return false;
    rPage.uBody = 0;
    // The body length is the sum of the lacing values; segments 255 and 10 give a 265-byte body.
    for (size_t i = 0; i < uSegments; ++i)
        rPage.uBody += pData[uAt + kHeaderBytes + i];
    return uAt + rPage.uHeader + rPage.uBody <= uSize;
}

std::vector<Page> WholePages(const uint8_t* pData, size_t uSize)
{
    std::vector<Page> vPages;
    // After a whole page the scan jumps past it; otherwise it steps one byte, so it finds the next
    // page again after damaged bytes.
    for (size_t uAt = 0; uAt + kHeaderBytes <= uSize;)
    {
        Page page;
        if (PageAt(pData, uSize, uAt, page))
        {
            vPages.push_back(page);
            uAt += page.uHeader + page.uBody;
        }
        else
        {
            ++uAt;
        }
    }
    return vPages;
}
} // namespace

void RepairOggChecksums(uint8_t* pData, size_t uSize)
{
    for (const Page& page : WholePages(pData, uSize))
    {
        // ogg_page points into the input itself, so ogg_page_checksum_set writes the new checksum
        // straight into the bytes.
        ogg_page og{pData + page.uAt, static_cast<long>(page.uHeader), pData + page.uAt + page.uHeader,
                    static_cast<long>(page.uBody)};
        ogg_page_checksum_set(&og);
    }
}

size_t MutateOggPages(uint8_t* pData, size_t uSize, size_t uMaxSize, unsigned int uSeed)
{
    std::minstd_rand random(uSeed);
    std::vector<Page> vPages = WholePages(pData, uSize);
    // Pages with empty bodies are dropped, since a body mutation would have nothing to change in
    // them.
    vPages.erase(std::remove_if(vPages.begin(), vPages.end(), [](const Page& page) { return page.uBody == 0; }),
                 vPages.end());
    if (!vPages.empty() && random() % 2 == 0)
    {
        const Page& page = vPages[random() % vPages.size()];
        uint8_t* pBody = pData + page.uAt + page.uHeader;
        std::vector<uint8_t> vBody(pBody, pBody + page.uBody);
        // The body may not grow; if it shrinks, only uNew bytes are copied back and the rest of
        // the old body stays, so the page length and lacing values still hold.
        const size_t uNew = LLVMFuzzerMutate(vBody.data(), vBody.size(), vBody.size());
        std::copy_n(vBody.data(), std::min(uNew, page.uBody), pBody);
    }
    else
    {
        // Here the size may change up to uMaxSize and the framing may break; only pages still
        // whole afterwards get their checksums set.
        uSize = LLVMFuzzerMutate(pData, uSize, uMaxSize);
    }
    RepairOggChecksums(pData, uSize);
    return uSize;
}
