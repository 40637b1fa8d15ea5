/*
 * hashNoise mixes position and seed with multiplies and xor-shifts; unitNoise keeps the top 24
 * bits over 2^24, giving [0, 1).
 */
#include "tools/pictures/Noise.h"

uint32_t hashNoise(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

double unitNoise(int x, int y, uint32_t seed) {
    return (hashNoise(x, y, seed) >> 8) / 16777216.0;
}
