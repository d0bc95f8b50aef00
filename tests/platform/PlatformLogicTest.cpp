// The platform layer's logic without the operating system: speed arithmetic,
// the speed measurement on scripted clocks, brand assembly, and the firmware's
// memory-device records (single records and a folder of them).

#include "Check.h"

#include "platform/MemoryDevice.h"
#include "platform/ProcessorBrand.h"
#include "platform/ProcessorSpeed.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Used to place readings just before a wrap: maxU64 - 9 is ten ticks short of 2^64, so a second
// reading of 22 is 32 ticks later.
constexpr std::uint64_t maxU64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t maxI64 = std::numeric_limits<std::int64_t>::max();

void testCyclesPerSecond()
{
    struct Row
    {
        const char* name;
        std::uint64_t t0;
        std::uint64_t t1;
        std::uint64_t expected;
    };
    // The expected values are the unsigned difference times 32, kept to 64 bits. A difference of
    // 2^59 - 1 gives 2^64 - 32, the largest result that fits; 2^59 gives 0, and 2^59 + 1 gives 32.
    const Row rows[] = {
        {"1/32 s of a 3 GHz counter is 3e9 per second", 1000, 1000 + 93750000, 3000000000u},
        {"equal readings give zero", 42, 42, 0},
        {"counter wrapping past 2^64 between readings", maxU64 - 9, 22, 32 * 32},
        {"largest interval whose 32-fold value fits", 0, (std::uint64_t{1} << 59) - 1, maxU64 - 31},
        {"32-fold value wraps at 2^64", 0, std::uint64_t{1} << 59, 0},
        {"32-fold value keeps its low 64 bits", 5, (std::uint64_t{1} << 59) + 6, 32},
    };
    for (const Row& row : rows) {
        check::beginCase(std::string("cyclesPerSecond: ") + row.name);
        CHECK_EQ(platform::cyclesPerSecond(row.t0, row.t1), row.expected);
    }
}

void testProcessorSpeedGHz()
{
    struct Row
    {
        const char* name;
        std::uint64_t cyclesPerSecond;
        double expected;
    };
    // The figure is cut to whole megahertz before it becomes a fraction: 2,999,999,968 / 1,000,000
    // is 2999, hence 2.999. That input is 93,749,999 times 32, the largest multiple of 32 below
    // 3e9. The maxU64 row would lose its last digits if the value became a double before the
    // division.
    const Row rows[] = {
        {"3e9 cycles per second is 3.0 GHz", 3000000000u, 3.0},
        {"2,999,999,968 truncates to 2999 MHz", 2999999968u, 2.999},
        {"zero cycles is zero", 0, 0.0},
        {"below one megahertz is zero", 999999, 0.0},
        {"exactly one megahertz", 1000000, 0.001},
        {"just below 2 GHz truncates to 1999 MHz", 1999999999, 1.999},
        {"largest 64-bit value divides before converting", maxU64, 18446744073.709},
        {"largest 32-bit value", 4294967295u, 4.294},
    };
    for (const Row& row : rows) {
        check::beginCase(std::string("processorSpeedGHz: ") + row.name);
        // A relative tolerance around zero has no width, so zero is compared directly. For the
        // rest, 1e-15 leaves room only for rounding in the last digits of a double.
        if (row.expected == 0.0)
            CHECK_EQ(platform::processorSpeedGHz(row.cyclesPerSecond), 0.0);
        else
            CHECK_NEAR(platform::processorSpeedGHz(row.cyclesPerSecond), row.expected, 1e-15);
    }
}

// Scripted clocks: the counter advances by one tick on every reading, the cycle
// counter returns its scripted readings in turn (from the first again after the last),
// and every reading is logged (C counter, F frequency, T cycle counter).
struct ScriptedClocks
{
    std::int64_t counter = 0;
    std::int64_t frequency = 0;
    // Must hold at least one reading before the clocks are used, because scriptedCycles takes the
    // index modulo its size.
    std::vector<std::uint64_t> cycles;
    // Counts all readings and is never wrapped back, so a test can compare it with the number of
    // readings it scripted.
    std::size_t cycleReads = 0;
    // A preemption: the counter moves on by `jumpTicks` before its reading number
    // `jumpAtRead` (from 0).
    std::size_t counterReads = 0;
    // The default is a reading number no run reaches, which means no jump.
    std::size_t jumpAtRead = std::numeric_limits<std::size_t>::max();
    std::int64_t jumpTicks = 0;
    std::string log;
};
// The clocks are plain functions without a context argument, so their script has to be global.
// Each row assigns a fresh value first; otherwise the log and the read counts of the previous row
// would carry over.
ScriptedClocks scripted;

std::int64_t scriptedCounter()
{
    scripted.log += 'C';
    // The jump is added before the value is taken, so the reading with this number already shows
    // the lost time. The read count advances whether or not a jump happens.
    if (scripted.counterReads++ == scripted.jumpAtRead)
        scripted.counter += scripted.jumpTicks;
    const std::int64_t now = scripted.counter;
    // Adds in unsigned arithmetic because signed overflow is undefined. Starting at maxI64 - 5,
    // six readings reach maxI64 and the seventh is the most negative value.
    scripted.counter = static_cast<std::int64_t>(static_cast<std::uint64_t>(now) + 1);
    return now;
}

std::int64_t scriptedFrequency()
{
    scripted.log += 'F';
    return scripted.frequency;
}

// With two scripted readings every window gets the same pair; with ten, each of five windows gets
// its own.
std::uint64_t scriptedCycles()
{
    scripted.log += 'T';
    return scripted.cycles[scripted.cycleReads++ % scripted.cycles.size()];
}

// Frequency once, then for each window: first cycle reading, start, the polls, second
// cycle reading.
std::string expectedLog(std::size_t polls)
{
    // The frequency is asked once for all windows. The start reading is not counted as a poll, so
    // a window with one poll reads "TCCT".
    std::string log = "F";
    for (int window = 0; window < platform::speedWindows; ++window)
        log += "TC" + std::string(polls, 'C') + "T";
    return log;
}

void testMeasurement()
{
    struct Row
    {
        const char* name;
        std::int64_t start;
        std::int64_t frequency;
        std::uint64_t t0;
        std::uint64_t t1;
        // The wait is the frequency shifted right by five: 32000 and 32031 both give 1000 ticks.
        // Since each reading advances the counter by one, that is also the number of polls. A wait
        // of zero still costs one poll, because the counter is read before the elapsed time is
        // tested.
        std::size_t expectedPolls;
        double expectedGHz;
    };
    const Row rows[] = {
        {"waits 1/32 of the frequency and scales the cycles by 32", 7, 32000, 500, 500 + 93750000, 1000, 3.0},
        {"truncates to whole megahertz", 0, 32000, 0, 93749999, 1000, 2.999},
        {"frequency is shifted, not rounded", 0, 32031, 0, 93750000, 1000, 3.0},
        {"counter passing its signed maximum still waits the full window", maxI64 - 5, 32000, 0, 93750000,
         1000, 3.0},
        {"frequency below 32 means no wait", 0, 31, 10, 10, 1, 0.0},
        {"failed frequency query means no wait", 0, 0, 10, 10, 1, 0.0},
        {"cycle counter wrapping between readings", 0, 3200, maxU64 - 99, 93750000 - 100, 100, 3.0},
    };
    for (const Row& row : rows) {
        check::beginCase(std::string("measureProcessorSpeedGHz: ") + row.name);
        scripted = ScriptedClocks{};
        scripted.counter = row.start;
        scripted.frequency = row.frequency;
        // All windows see the same difference, so the result does not depend on which window is
        // chosen. In the wrapping row the first reading is 100 before 2^64 and the second is
        // 93750000 - 100, again 93750000 apart.
        scripted.cycles = {row.t0, row.t1};

        const double speed =
            platform::measureProcessorSpeedGHz({scriptedCounter, scriptedFrequency, scriptedCycles});

        if (row.expectedGHz == 0.0)
            CHECK_EQ(speed, 0.0);
        else
            CHECK_NEAR(speed, row.expectedGHz, 1e-15);
        // Compares order as well as number: the cycle readings must enclose the start reading and
        // all the polls of their window.
        CHECK_EQ(scripted.log, expectedLog(row.expectedPolls));
    }
}

// A thread preempted during the measurement: the window it lost the processor in
// counts the cycles of the time it waited too, or ends only when it runs again. Five windows of 1/32 s on a
// 32 kHz counter; each pair is one window's two cycle readings.
void testPreemptedMeasurement()
{
    constexpr std::uint64_t trueWindow = 93750000; // 1/32 s at 3 GHz
    constexpr std::uint64_t lost = 50000000;       // a time slice given to another thread
    struct Row
    {
        const char* name;
        // Holds both readings of all windows in sequence, so its length must be twice
        // platform::speedWindows; a different number of windows needs different rows.
        std::vector<std::uint64_t> cycles;
        double expectedGHz;
        std::size_t jumpAtRead = std::numeric_limits<std::size_t>::max();
        std::int64_t jumpTicks = 0;
    };
    // The least inflated window decides. When all are preempted, the smallest excess is lost / 25
    // = 2,000,000 cycles, and 95,750,000 times 32 gives 3.064 GHz.
    const std::vector<Row> rows = {
        {"first window preempted, the rest give the true figure",
         {0, trueWindow + lost, 1000, 1000 + trueWindow, 2000, 2000 + trueWindow, 3000, 3000 + trueWindow,
          4000, 4000 + trueWindow},
         3.0},
        {"only the last window runs through",
         {0, trueWindow + lost, 1000, 1000 + trueWindow + 3 * lost, 2000, 2000 + trueWindow + 1, 3000,
          3000 + 2 * trueWindow, 4000, 4000 + trueWindow},
         3.0},
        {"only the first window runs through",
         {0, trueWindow, 1000, 1000 + trueWindow + lost, 2000, 2000 + trueWindow + lost, 3000,
          3000 + trueWindow + lost, 4000, 4000 + trueWindow + lost},
         3.0},
        {"a true window with the cycle counter wrapping inside it",
         {0, trueWindow + lost, maxU64 - 99, trueWindow - 100, 0, trueWindow + lost, 0, trueWindow + lost, 0,
          trueWindow + lost},
         3.0},
        {"every window preempted gives the least inflated one",
         {0, trueWindow + 2 * lost, 0, trueWindow + lost / 25, 0, trueWindow + lost, 0, trueWindow + 3 * lost,
          0, trueWindow + lost},
         3.064},
        // Half-way through the first window the thread loses the processor for a
        // window and a half: the counter next reads 2000 ticks after the start.
        {"preempted inside a window, the counter read after it resumes",
         {0, 2 * trueWindow, 0, trueWindow + lost, 0, trueWindow + lost, 0, trueWindow + lost, 0,
          trueWindow + lost},
         3.0,
         500,
         1500},
    };
    for (const Row& row : rows) {
        check::beginCase(std::string("measureProcessorSpeedGHz, preempted: ") + row.name);
        scripted = ScriptedClocks{};
        scripted.frequency = 32000;
        scripted.cycles = row.cycles;
        // In the jump row, reading 500 shows 2000 instead of 500 and ends the first window after
        // twice its planned time. Its 2 * trueWindow cycles over 2000 ticks are still 3.0 GHz,
        // while the other windows come out higher. So a window's cycles must be related to the
        // ticks that really passed, not to the planned 1000.
        scripted.jumpAtRead = row.jumpAtRead;
        scripted.jumpTicks = row.jumpTicks;

        const double speed =
            platform::measureProcessorSpeedGHz({scriptedCounter, scriptedFrequency, scriptedCycles});

        CHECK_NEAR(speed, row.expectedGHz, 1e-15);
        // Shows that every window was measured, with no early stop after a good one and no extra
        // readings.
        CHECK_EQ(scripted.cycleReads, row.cycles.size());
        // The jump cuts the first window to 500 polls, and expectedLog can only describe windows
        // of equal length.
        if (row.jumpTicks == 0)
            CHECK_EQ(scripted.log, expectedLog(1000));
    }
}

// A scripted identification instruction: the highest extended leaf, and the
// four registers of each brand leaf.
struct ScriptedCpu
{
    std::uint32_t highestLeaf = 0;
    // Indexed by leaf minus 0x80000002, then by register in the order EAX, EBX, ECX, EDX.
    std::uint32_t leaves[3][4] = {};
    // Keeps the order of the requests, so a test can see that no leaf above the highest one was
    // asked for.
    std::vector<std::uint32_t> queried;
};
ScriptedCpu cpu;

void scriptedCpuid(std::uint32_t leaf, std::uint32_t registers[4])
{
    cpu.queried.push_back(leaf);
    // Cleared first so that an unsupported leaf reads as zeros and not as what the caller's array
    // held from the leaf before.
    for (int i = 0; i < 4; ++i)
        registers[i] = 0;
    if (leaf == 0x80000000u)
        registers[0] = cpu.highestLeaf;
    else if (leaf >= 0x80000002u && leaf <= 0x80000004u && leaf <= cpu.highestLeaf)
        for (int i = 0; i < 4; ++i)
            registers[i] = cpu.leaves[leaf - 0x80000002u][i];
}

// Loads 48 bytes of text into the brand leaves the way a processor holds them.
void loadBrand(const std::string& text)
{
    std::string bytes = text;
    // Pads short text with zero bytes, which mark the end of the brand, and cuts longer text to
    // the 48 bytes that three leaves of four registers hold.
    bytes.resize(48, '\0');
    for (int leaf = 0; leaf < 3; ++leaf)
        for (int reg = 0; reg < 4; ++reg) {
            // Built from the last byte down, so the first character ends up in the lowest byte:
            // "0123" becomes 0x33323130.
            std::uint32_t value = 0;
            for (int byte = 3; byte >= 0; --byte)
                value = (value << 8) | static_cast<unsigned char>(bytes[16 * leaf + 4 * reg + byte]);
            cpu.leaves[leaf][reg] = value;
        }
}

void testBrand()
{
    // Exactly 48 characters, leaving no room for a zero byte: the brand must end at the last
    // register even without a terminator.
    const std::string fullBrand = "0123456789abcdef0123456789ABCDEF0123456789xyzXYZ";
    struct Row
    {
        const char* name;
        std::uint32_t highestLeaf;
        std::string brand;
        std::string expected;
        std::vector<std::uint32_t> expectedQueries;
    };
    const std::vector<std::uint32_t> allLeaves = {0x80000000u, 0x80000002u, 0x80000003u, 0x80000004u};
    // The highest leaf limits both the text and the queries: 0x80000003 allows two leaves, thus 32
    // characters. An answer below 0x80000002 must yield an empty brand after the single query for
    // the highest leaf.
    const Row rows[] = {
        {"brand is cut at its first zero byte, spaces kept", 0x80000008u,
         "   Example(R) CPU 1000 @ 2.00GHz  ", "   Example(R) CPU 1000 @ 2.00GHz  ", allLeaves},
        {"all 48 bytes used", 0x80000004u, fullBrand, fullBrand, allLeaves},
        {"only the brand leaves up to the highest one are asked",
         0x80000003u,
         fullBrand,
         fullBrand.substr(0, 32),
         {0x80000000u, 0x80000002u, 0x80000003u}},
        {"no brand leaves below 0x80000002", 0x80000001u, fullBrand, "", {0x80000000u}},
        {"no extended leaves at all", 0x0000000Du, fullBrand, "", {0x80000000u}},
    };
    for (const Row& row : rows) {
        check::beginCase(std::string("processorBrandFrom: ") + row.name);
        cpu = ScriptedCpu{};
        cpu.highestLeaf = row.highestLeaf;
        loadBrand(row.brand);
        CHECK_EQ(platform::processorBrandFrom(scriptedCpuid), row.expected);
        CHECK(cpu.queried == row.expectedQueries);
    }

    check::beginCase("processorBrandFrom: registers in EAX EBX ECX EDX order, low byte first");
    // Sets the registers by hand instead of through loadBrand, whose own byte order could hide the
    // same mistake in the function under test. 0x64636261 must read as "abcd".
    cpu = ScriptedCpu{};
    cpu.highestLeaf = 0x80000002u;
    cpu.leaves[0][0] = 0x64636261u;
    cpu.leaves[0][1] = 0x68676665u;
    cpu.leaves[0][2] = 0x6C6B6A69u;
    cpu.leaves[0][3] = 0x706F6E6Du;
    CHECK_EQ(platform::processorBrandFrom(scriptedCpuid), std::string("abcdefghijklmnop"));
}

// A memory-device record with the given length byte, size word and extended size.
std::vector<unsigned char> memoryDevice(unsigned char length, std::uint16_t size,
                                        std::uint32_t extendedSize = 0, unsigned char type = 17)
{
    // The buffer always has the full 0x28 bytes plus strings, whatever the length byte says. The
    // rows with a short length thus test that the length byte is obeyed even though further bytes
    // are there.
    std::vector<unsigned char> record(0x28, 0);
    record[0] = type;
    record[1] = length;
    // Words are stored low byte first: 8192 is 0x2000, so 0x00 goes to offset 0x0C and 0x20 to
    // 0x0D.
    record[0x0C] = static_cast<unsigned char>(size);
    record[0x0D] = static_cast<unsigned char>(size >> 8);
    for (int byte = 0; byte < 4; ++byte)
        record[0x1C + byte] = static_cast<unsigned char>(extendedSize >> (8 * byte));
    // The string area: one string, then the double zero that ends the record.
    for (char c : std::string("DIMM 0"))
        record.push_back(static_cast<unsigned char>(c));
    record.push_back(0);
    record.push_back(0);
    return record;
}

void testMemoryDevice()
{
    struct Row
    {
        const char* name;
        std::vector<unsigned char> record;
        std::uint64_t expectedKiB;
    };
    // A size word of 0x8200 is 512 KiB once bit 15 is removed, while 0x7FFF sends the reader to
    // the extended size in MiB. The size word ends at offset 0x0D, so a length of 0x0D is one byte
    // short. The handwritten 14-byte record claims 0x28 bytes but just includes the size word
    // 0x0400, 1024 MiB.
    const Row rows[] = {
        {"size word in MiB", memoryDevice(0x28, 8192), 8192u * 1024u},
        {"size word in KiB when bit 15 is set", memoryDevice(0x28, 0x8200), 512},
        {"empty socket", memoryDevice(0x28, 0x0000), 0},
        {"unknown size", memoryDevice(0x28, 0xFFFF), 0},
        {"extended size for 32 GiB and more", memoryDevice(0x28, 0x7FFF, 65536), 65536u * 1024u},
        {"extended size ignores its reserved top bit", memoryDevice(0x28, 0x7FFF, 0x80008000u),
         32768u * 1024u},
        {"extended marker in a record too short for the extended field", memoryDevice(0x1C, 0x7FFF, 65536),
         0},
        {"record too short for the size word", memoryDevice(0x0D, 8192), 0},
        {"not a memory-device record", memoryDevice(0x28, 8192, 0, 16), 0},
        {"length byte beyond the bytes read",
         std::vector<unsigned char>{17, 0x28, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x04}, 1024u * 1024u},
        {"truncated before the size word", std::vector<unsigned char>{17, 0x28, 0, 0, 0, 0}, 0},
        {"nothing read", std::vector<unsigned char>{}, 0},
    };
    for (const Row& row : rows) {
        check::beginCase(std::string("memoryDeviceSizeKiB: ") + row.name);
        // For the empty record data() may be null, so the size of zero has to be checked before
        // any byte is read.
        CHECK_EQ(platform::memoryDeviceSizeKiB(row.record.data(), row.record.size()), row.expectedKiB);
    }
}

void writeRecord(const std::filesystem::path& folder, const std::vector<unsigned char>& record)
{
    // Also creates the parent folder, so the first record written brings the whole tree into
    // being.
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / "raw", std::ios::binary);
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
}

void testMemoryModules()
{
    namespace fs = std::filesystem;
    // A random suffix keeps runs at the same time apart and makes clearing the folder beforehand
    // unnecessary.
    const fs::path entries =
        fs::temp_directory_path() / ("vorlan-dmi-" + std::to_string(std::random_device{}()));
    writeRecord(entries / "17-0", memoryDevice(0x28, 8192));
    writeRecord(entries / "17-1", memoryDevice(0x28, 0x0000));
    writeRecord(entries / "17-2", memoryDevice(0x28, 0x7FFF, 32768));
    // An entry without a "raw" file stands for a record that cannot be read; it must be passed
    // over without spoiling the sum.
    fs::create_directories(entries / "17-3");
    // A memory-device record under another type's folder name is not counted.
    writeRecord(entries / "1-0", memoryDevice(0x28, 4096));

    check::beginCase(
        "memoryModulesKiB: modules are summed, empty sockets and unreadable records add nothing");
    // 8192 MiB from the size word and 32768 MiB from the extended size make 40960 MiB, or 41943040
    // KiB. Counting the entry of the other type would add 4096 MiB more.
    CHECK_EQ(platform::memoryModulesKiB(entries.string()), std::uint64_t{(8192u + 32768u) * 1024u});

    check::beginCase("memoryModulesKiB: a missing folder reads as zero");
    CHECK_EQ(platform::memoryModulesKiB((entries / "absent").string()), std::uint64_t{0});

    std::error_code ignored;
    fs::remove_all(entries, ignored);
}

} // namespace

// The tests share the global scripts but reset them per row, so they do not depend on this order.
int main()
{
    testCyclesPerSecond();
    testProcessorSpeedGHz();
    testMeasurement();
    testPreemptedMeasurement();
    testBrand();
    testMemoryDevice();
    testMemoryModules();
    return check::summary();
}
