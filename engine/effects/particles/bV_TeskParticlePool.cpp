#include "effects/particles/bV_TeskParticlePool.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace
{
// A free block holds the link to the next free block where a live one holds its particle.
union Block
{
    STeskParticle particle;
    Block* pNext;
};
static_assert(sizeof(Block) <= TeskParticlePool::kBlockBytes);

struct Chunk
{
    alignas(Block) std::byte bytes[TeskParticlePool::kChunkBytes];
};

struct Pool
{
    std::vector<std::unique_ptr<Chunk>> vChunks;
    Block* pFree = nullptr;
};

// Built on first use and freed with the other statics when the program ends.
Pool& ThePool()
{
    static Pool pool;
    return pool;
}

Block* BlockAt(Chunk& chunk, std::size_t uIndex)
{
    return std::launder(reinterpret_cast<Block*>(chunk.bytes + uIndex * TeskParticlePool::kBlockBytes));
}
} // namespace

namespace TeskParticlePool
{
void Refill()
{
    Pool& pool = ThePool();
    auto pChunk = std::make_unique<Chunk>();
    // Linked in address order, ending in what was free before.
    for (std::size_t i = 0; i < kBlocksPerChunk; ++i)
        BlockAt(*pChunk, i)->pNext = i + 1 < kBlocksPerChunk ? BlockAt(*pChunk, i + 1) : pool.pFree;
    pool.pFree = BlockAt(*pChunk, 0);
    pool.vChunks.push_back(std::move(pChunk));
}

STeskParticle* Take()
{
    Pool& pool = ThePool();
    if (!pool.pFree)
        Refill();
    Block* pBlock = pool.pFree;
    pool.pFree = pBlock->pNext;
    std::memset(static_cast<void*>(pBlock), 0, sizeof(STeskParticle));
    return &pBlock->particle;
}

void Give(STeskParticle* pParticle)
{
    if (!pParticle)
        return;
    Pool& pool = ThePool();
    Block* pBlock = reinterpret_cast<Block*>(pParticle);
    pBlock->pNext = pool.pFree;
    pool.pFree = pBlock;
}

std::size_t GetChunkCount()
{
    return ThePool().vChunks.size();
}
} // namespace TeskParticlePool
