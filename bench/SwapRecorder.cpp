// Preloaded into a saver process by the benchmark (LD_PRELOAD). It leaves the process
// itself unchanged and records, at every glXSwapBuffers, the time, the process's CPU
// time, and running counts of heap allocations and of OpenGL objects created, into the
// shared file named by VORLAN_BENCH_SWAPLOG.

#include "bench/SwapLog.h"

#include <GL/glx.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

extern "C" {
// The C library's own entry points. Calling them directly avoids looking up the real allocator
// with dlsym, which may itself allocate and so come back into the wrappers here.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

// These are constant-initialised, so allocations made before any constructor runs are counted too.
// Relaxed order is enough, as each is only a number and guards no other data.
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::int64_t> liveBytes{0};
std::atomic<std::uint64_t> glObjects{0};
std::atomic<std::uint64_t> draws{0};
std::atomic<float> lastFloatUniform{0.0f};
// Stays null when no log is named or mapping fails; the wrappers then still count and forward, but
// no samples are written.
SwapLog* swapLog = nullptr;
// With VORLAN_BENCH_TRACE_FRAME=N, the stack of every allocation made between the Nth
// and the next swap goes to standard error: where a steady frame's allocations come from.
std::atomic<long> swapsToTrace{-1};
// Per thread, so one thread writing a stack does not silence another.
thread_local bool tracing = false;

std::uint64_t nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return std::uint64_t(now.tv_sec) * 1000000000u + std::uint64_t(now.tv_nsec);
}

void traceAllocation()
{
    // Tracing is on only while the countdown stands at 0. backtrace may allocate, which leads back
    // here through malloc, and the tracing flag ends that recursion.
    if (swapsToTrace.load(std::memory_order_relaxed) != 0 || tracing)
        return;
    tracing = true;
    void* frames[48];
    const int depth = backtrace(frames, 48);
    static const char separator[] = "-- allocation\n";
    (void)!write(2, separator, sizeof separator - 1);
    // Writes straight to the descriptor, unlike backtrace_symbols, which would allocate its
    // result.
    backtrace_symbols_fd(frames, depth, 2);
    tracing = false;
}

// Passes the pointer through, so it can wrap a return value; a null result is not counted. The
// usable size is added instead of the requested one, because released has only the pointer and
// must take off the same amount.
void* counted(void* pointer)
{
    if (pointer) {
        traceAllocation();
        allocations.fetch_add(1, std::memory_order_relaxed);
        liveBytes.fetch_add(std::int64_t(malloc_usable_size(pointer)), std::memory_order_relaxed);
    }
    return pointer;
}

void released(void* pointer)
{
    if (pointer)
        liveBytes.fetch_sub(std::int64_t(malloc_usable_size(pointer)), std::memory_order_relaxed);
}

// Runs when the library is loaded, before main, so the log is ready for the first swap.
__attribute__((constructor)) void openSwapLog()
{
    if (const char* frame = getenv("VORLAN_BENCH_TRACE_FRAME"))
        swapsToTrace.store(atol(frame));
    const char* path = getenv(swapLogVariable);
    if (!path)
        return;
    // No O_CREAT: the benchmark has already made the file at its full size.
    const int file = open(path, O_RDWR);
    if (file < 0)
        return;
    void* mapping = mmap(nullptr, sizeof(SwapLog), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    close(file);
    if (mapping != MAP_FAILED)
        swapLog = static_cast<SwapLog*>(mapping);
}

using Procedure = void (*)();
using GetProcAddress = Procedure (*)(const GLubyte*);

GetProcAddress realGetProcAddress()
{
    // RTLD_NEXT finds the definition after this library. A plain lookup could return the wrapper
    // below, which would then call itself.
    static const auto real = reinterpret_cast<GetProcAddress>(dlsym(RTLD_NEXT, "glXGetProcAddressARB"));
    return real;
}

// Asks the real loader for the driver's function. Each wrapper keeps the result in a local static,
// so the lookup happens once, at its first call.
template <typename Function> Function realGl(const char* name)
{
    return reinterpret_cast<Function>(realGetProcAddress()(reinterpret_cast<const GLubyte*>(name)));
}

} // namespace

// Heap: every allocation goes on to the C library's own allocator.
extern "C" void* malloc(size_t size)
{
    return counted(__libc_malloc(size));
}

extern "C" void* calloc(size_t count, size_t size)
{
    return counted(__libc_calloc(count, size));
}

extern "C" void* realloc(void* pointer, size_t size)
{
    // The old size has to be read now, since the block may be gone after the call.
    released(pointer);
    void* moved = __libc_realloc(pointer, size);
    // A failed resize leaves the old block valid, so its bytes go back on. With size 0 the block
    // is freed and null is no failure, so they stay off.
    if (!moved && size != 0 && pointer) {
        liveBytes.fetch_add(std::int64_t(malloc_usable_size(pointer)), std::memory_order_relaxed);
        return nullptr;
    }
    // A successful resize counts as one allocation, even when the block stays in place.
    return counted(moved);
}

extern "C" void free(void* pointer)
{
    // Must come first: the size of a freed block cannot be read.
    released(pointer);
    __libc_free(pointer);
}

extern "C" void* memalign(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

extern "C" void* aligned_alloc(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

extern "C" int posix_memalign(void** result, size_t alignment, size_t size)
{
    // The alignment must be a multiple of the pointer size and have a single bit set. On a 64-bit
    // system 24 passes the first test, but 24 & 23 is 16, so it is refused; 64 & 63 is 0 and
    // passes.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* pointer = counted(__libc_memalign(alignment, size));
    // Errors are returned as codes, and result is left untouched then.
    if (!pointer && size != 0)
        return ENOMEM;
    *result = pointer;
    return 0;
}

// OpenGL objects: the functions that create object names, reached either directly or
// through glXGetProcAddress, count the names they hand out.
#define VORLAN_COUNT_GEN(name)                                                                               \
    extern "C" void name(GLsizei count, GLuint* names)                                                       \
    {                                                                                                        \
        static const auto real = realGl<void (*)(GLsizei, GLuint*)>(#name);                                  \
        glObjects.fetch_add(std::uint64_t(count > 0 ? count : 0), std::memory_order_relaxed);                \
        real(count, names);                                                                                  \
    }
// Each line defines a function under the real OpenGL name, which catches direct calls. A name
// added here also needs an entry in the table in counter, or callers that ask the loader for it
// would bypass the count.
VORLAN_COUNT_GEN(glGenBuffers)
VORLAN_COUNT_GEN(glGenBuffersARB)
VORLAN_COUNT_GEN(glGenTextures)
VORLAN_COUNT_GEN(glGenFramebuffers)
VORLAN_COUNT_GEN(glGenFramebuffersEXT)
VORLAN_COUNT_GEN(glGenRenderbuffers)
VORLAN_COUNT_GEN(glGenRenderbuffersEXT)
VORLAN_COUNT_GEN(glGenVertexArrays)
VORLAN_COUNT_GEN(glGenQueries)
VORLAN_COUNT_GEN(glGenSamplers)
#undef VORLAN_COUNT_GEN

// The effect widget's one indexed draw per frame; the toolkit's own drawing uses
// other calls.
extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    static const auto real = realGl<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    // Counts calls, not indices. The benchmark tells a new frame from a repeated one by whether
    // this total has grown since the previous swap.
    draws.fetch_add(1, std::memory_order_relaxed);
    real(mode, count, type, indices);
}

// The effect widget sets one float uniform per frame, the effect time; the toolkit
// sets single floats through glUniform1fv.
extern "C" void glUniform1f(GLint location, GLfloat value)
{
    static const auto real = realGl<void (*)(GLint, GLfloat)>("glUniform1f");
    lastFloatUniform.store(value, std::memory_order_relaxed);
    real(location, value);
}

extern "C" void glUniform1fv(GLint location, GLsizei count, const GLfloat* values)
{
    static const auto real = realGl<void (*)(GLint, GLsizei, const GLfloat*)>("glUniform1fv");
    // Arrays of several floats are forwarded without touching the recorded value. The last single
    // float set before a swap is the one logged.
    if (count == 1 && values)
        lastFloatUniform.store(values[0], std::memory_order_relaxed);
    real(location, count, values);
}

extern "C" GLuint glCreateShader(GLenum type)
{
    static const auto real = realGl<GLuint (*)(GLenum)>("glCreateShader");
    glObjects.fetch_add(1, std::memory_order_relaxed);
    return real(type);
}

extern "C" GLuint glCreateProgram()
{
    static const auto real = realGl<GLuint (*)()>("glCreateProgram");
    glObjects.fetch_add(1, std::memory_order_relaxed);
    return real();
}

extern "C" GLsync glFenceSync(GLenum condition, GLbitfield flags)
{
    static const auto real = realGl<GLsync (*)(GLenum, GLbitfield)>("glFenceSync");
    // Sync objects go into the same total as names. Nothing lowers it on deletion, so it measures
    // creation, not objects alive.
    glObjects.fetch_add(1, std::memory_order_relaxed);
    return real(condition, flags);
}

namespace {

// Gives the wrapper for a name, or null when the name is not wrapped and the real loader should
// answer. Callers cast the pointer back to the function's true type before calling it.
Procedure counter(const char* name)
{
    static const struct
    {
        const char* name;
        Procedure procedure;
    } counters[] = {
        {"glGenBuffers", reinterpret_cast<Procedure>(&glGenBuffers)},
        {"glGenBuffersARB", reinterpret_cast<Procedure>(&glGenBuffersARB)},
        {"glGenTextures", reinterpret_cast<Procedure>(&glGenTextures)},
        {"glGenFramebuffers", reinterpret_cast<Procedure>(&glGenFramebuffers)},
        {"glGenFramebuffersEXT", reinterpret_cast<Procedure>(&glGenFramebuffersEXT)},
        {"glGenRenderbuffers", reinterpret_cast<Procedure>(&glGenRenderbuffers)},
        {"glGenRenderbuffersEXT", reinterpret_cast<Procedure>(&glGenRenderbuffersEXT)},
        {"glGenVertexArrays", reinterpret_cast<Procedure>(&glGenVertexArrays)},
        {"glGenQueries", reinterpret_cast<Procedure>(&glGenQueries)},
        {"glGenSamplers", reinterpret_cast<Procedure>(&glGenSamplers)},
        {"glCreateShader", reinterpret_cast<Procedure>(&glCreateShader)},
        {"glCreateProgram", reinterpret_cast<Procedure>(&glCreateProgram)},
        {"glFenceSync", reinterpret_cast<Procedure>(&glFenceSync)},
        {"glUniform1f", reinterpret_cast<Procedure>(&glUniform1f)},
        {"glUniform1fv", reinterpret_cast<Procedure>(&glUniform1fv)},
        {"glDrawElements", reinterpret_cast<Procedure>(&glDrawElements)},
    };
    for (const auto& entry : counters)
        if (std::strcmp(entry.name, name) == 0)
            return entry.procedure;
    return nullptr;
}

} // namespace

extern "C" __GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name)
{
    const Procedure wrapped = counter(reinterpret_cast<const char*>(name));
    // Without this, a toolkit that fetches its OpenGL functions at run time would get the driver's
    // pointers and skip the counters.
    return wrapped ? wrapped : realGetProcAddress()(name);
}

extern "C" __GLXextFuncPtr glXGetProcAddress(const GLubyte* name)
{
    return glXGetProcAddressARB(name);
}

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static const auto real =
        reinterpret_cast<void (*)(Display*, GLXDrawable)>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    // The real swap goes first, so the time and the counters are taken at its return.
    real(display, drawable);
    // Counts down to -1 and stays there. Starting from 2, the second swap brings it to 0 and the
    // third to -1, so only allocations between those two are traced.
    if (swapsToTrace.load(std::memory_order_relaxed) >= 0)
        swapsToTrace.fetch_sub(1, std::memory_order_relaxed);
    if (!swapLog)
        return;
    const std::uint64_t index = swapLog->count.load(std::memory_order_relaxed);
    // A full log takes no more samples; swapping itself goes on.
    if (index >= std::uint64_t(SwapLog::capacity))
        return;
    SwapSample& sample = swapLog->samples[index];
    sample.wallNs = nanoseconds(CLOCK_MONOTONIC);
    sample.cpuNs = nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    sample.allocations = allocations.load(std::memory_order_relaxed);
    sample.liveBytes = liveBytes.load(std::memory_order_relaxed);
    sample.glObjects = glObjects.load(std::memory_order_relaxed);
    sample.draws = draws.load(std::memory_order_relaxed);
    sample.effectTime = lastFloatUniform.load(std::memory_order_relaxed);
    sample.drawable = drawable;
    // Stored last and with release order, so the benchmark, which reads count from another
    // process, does not see a half-written sample as counted.
    swapLog->count.store(index + 1, std::memory_order_release);
}
