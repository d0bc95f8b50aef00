#pragma once

#include <atomic>
#include <cstdint>

// What the swap recorder, preloaded into a saver process, leaves in a shared file for
// the benchmark: one sample per buffer swap, that is per frame put on screen.
struct SwapSample
{
    std::uint64_t wallNs;      // CLOCK_MONOTONIC at the swap's return
    std::uint64_t cpuNs;       // the process's CPU time, all threads
    std::uint64_t allocations; // heap allocations since the process started
    std::int64_t liveBytes;    // heap bytes allocated and not yet freed
    std::uint64_t glObjects;   // OpenGL object names created since the process started
    std::uint64_t draws;       // glDrawElements calls since the process started
    double effectTime;         // the last single float uniform set: the frame's iTime
    std::uint64_t drawable;    // the window swapped
};

struct SwapLog
{
    static constexpr int capacity = 8192;
    std::atomic<std::uint64_t> count;
    SwapSample samples[capacity];
};

// The environment variable that names the shared file.
constexpr const char* swapLogVariable = "VORLAN_BENCH_SWAPLOG";
