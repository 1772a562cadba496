#pragma once

#include <cstddef>

// One particle of a parametric system; every field is a float.
struct STeskParticle
{
    float x, y;
    float scaleX, scaleY;
    float angle;
    float speedX, speedY;
    float gravity;
    float scaleXSpeed, scaleYSpeed;
    float grotate, grotateSpeed;
    float rotateSpeed, rotate;
    float age, lifetime;
    float alpha, alphaSpeed, startAlpha;
    float red, redSpeed;
    float green, greenSpeed;
    float blue, blueSpeed;
};

// The particles of every parametric system come from one program-wide pool of fixed
// blocks cut from 64 KB chunks, so that spawning and dying never reach the general
// allocator once the pool has grown to the largest number of particles alive at once.
// Chunks are kept until the program ends. Main thread only.
namespace TeskParticlePool
{
constexpr std::size_t kChunkBytes = 65536;
constexpr std::size_t kBlockBytes = 104;
constexpr std::size_t kBlocksPerChunk = kChunkBytes / kBlockBytes;

// A zeroed particle; the pool takes one more chunk when no block is free.
STeskParticle* Take();
// Gives a particle from Take back; null is ignored.
void Give(STeskParticle* pParticle);
// Adds one chunk's blocks to the free list.
void Refill();
// Chunks taken so far.
std::size_t GetChunkCount();
} // namespace TeskParticlePool
