/*
 * Runs the saver as a child process and turns the swaps it logs into figures per frame.
 * SaverRun::run writes a settings file and an empty shared log into a temporary folder, starts the
 * saver with the recorder preloaded and polls the log until stretchDone accepts it or the run
 * fails. samplesByWindow groups the drawn swaps, stretchStart finds where warm-up is over, and
 * summarise works from there. The log must exist before the saver starts, because the recorder
 * opens it without creating it.
 */
#include "bench/SaverRun.h"

#include "bench/SwapLog.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A gap counts as late above one and a half of these, that is above 37.5 ms.
constexpr double frameIntervalMs = 25.0;

std::uint64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1000000000u + std::uint64_t(now.tv_nsec);
}

// A "VmRSS:" or "VmHWM:" line of /proc/PID/status, in kB.
qint64 statusKb(qint64 pid, const char* field)
{
    // A process that has gone, or a field that is not listed, gives 0.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line such as VmRSS: 51234 kB loses its label and padding, and the first word left, 51234,
    // is the value.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The shared file the recorder in the saver writes into.
class MappedLog
{
public:
    explicit MappedLog(const QString& path)
    {
        const int file = open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (file < 0)
            return;
        // Growing the truncated file fills it with zeros, so count starts at 0. It also backs the
        // whole mapping: touching pages past the end of a file raises SIGBUS.
        if (ftruncate(file, sizeof(SwapLog)) == 0) {
            void* mapping = mmap(nullptr, sizeof(SwapLog), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
            if (mapping != MAP_FAILED)
                m_log = static_cast<SwapLog*>(mapping);
        }
        // The mapping outlives the descriptor.
        close(file);
    }
    ~MappedLog()
    {
        if (m_log)
            munmap(m_log, sizeof(SwapLog));
    }
    const SwapLog* log() const { return m_log; }

private:
    SwapLog* m_log = nullptr;
};

// Which samples belong to which window, in the order the windows first swapped. Only
// swaps that follow a draw of the effect count: the toolkit also puts the last frame
// up again, for instance when the window is exposed, and those are no new frames.
QVector<QVector<int>> samplesByWindow(const SwapLog& log, int count)
{
    QVector<std::uint64_t> drawables;
    QVector<QVector<int>> windows;
    for (int i = 0; i < count; ++i) {
        // draws is a running total of the process, so it is compared with the sample just before,
        // whichever window that was. Totals of 0, 1, 1 and 2 keep samples 1 and 3.
        if (log.samples[i].draws == (i > 0 ? log.samples[i - 1].draws : 0))
            continue;
        int window = drawables.indexOf(log.samples[i].drawable);
        if (window < 0) {
            window = drawables.size();
            drawables.append(log.samples[i].drawable);
            windows.append(QVector<int>());
        }
        windows[window].append(i);
    }
    return windows;
}

// The sample from which every window is past its warm-up, or -1 while one is not.
int stretchStart(const QVector<QVector<int>>& windows, const SaverPlan& plan)
{
    if (windows.size() < plan.windows)
        return -1;
    int start = 0;
    for (const QVector<int>& samples : windows) {
        if (samples.size() <= plan.warmupFrames)
            return -1;
        // With a warm-up of 1, windows holding samples 0, 2, 4 and 1, 3, 5 pass it at 2 and 3, so
        // the stretch starts at 3.
        start = std::max(start, samples.at(plan.warmupFrames));
    }
    return start;
}

// Both minimums of the plan must hold: the frames in each window, and the time from the start
// sample to the newest one.
bool stretchDone(const SwapLog& log, int count, const SaverPlan& plan)
{
    const QVector<QVector<int>> windows = samplesByWindow(log, count);
    const int start = stretchStart(windows, plan);
    if (start < 0)
        return false;
    for (const QVector<int>& samples : windows) {
        const int measured =
            int(std::count_if(samples.begin(), samples.end(), [start](int i) { return i >= start; }));
        // A measured frame is a gap between two swaps, so 4 of them need 5 swaps.
        if (measured < plan.measuredFrames + 1)
            return false;
    }
    return (log.samples[count - 1].wallNs - log.samples[start].wallNs) / 1e9 >= plan.seconds;
}

void summarise(const SwapLog& log, int count, const SaverPlan& plan, SaverFrames& result)
{
    const QVector<QVector<int>> windows = samplesByWindow(log, count);
    const int start = stretchStart(windows, plan);
    if (start < 0) {
        result.error = QStringLiteral("too few frames");
        return;
    }
    for (const QVector<int>& samples : windows) {
        WindowFrames window;
        window.drawable = log.samples[samples.first()].drawable;
        QVector<int> measured;
        std::copy_if(samples.begin(), samples.end(), std::back_inserter(measured),
                     [start](int i) { return i >= start; });
        window.frames = measured.size() - 1;
        for (int k = 1; k < measured.size(); ++k) {
            const double gapMs =
                (log.samples[measured[k]].wallNs - log.samples[measured[k - 1]].wallNs) / 1e6;
            window.longestMs = std::max(window.longestMs, gapMs);
            if (gapMs > 1.5 * frameIntervalMs)
                ++window.late;
        }
        // The first window alone supplies effectTimes. Its first measured swap is skipped, since
        // it only opens the first gap.
        if (result.windows.isEmpty())
            for (int k = 1; k < measured.size(); ++k)
                result.effectTimes.append(float(log.samples[measured[k]].effectTime));
        if (window.frames > 0)
            window.frameMs = (log.samples[measured.last()].wallNs - log.samples[measured.first()].wallNs) /
                             1e6 / window.frames;
        result.windows.append(window);
    }
    // The counters belong to the process, so their growth is shared out over the drawn frames of
    // all windows. The start sample is only the baseline: 8 later frames and 40 ms more CPU time
    // give 5 ms per frame. Ending at the last drawn sample leaves out later swaps that repeated a
    // frame.
    int lastDrawn = start;
    int frames = 0;
    for (const QVector<int>& samples : windows)
        for (int i : samples)
            if (i > start) {
                lastDrawn = std::max(lastDrawn, i);
                ++frames;
            }
    if (frames == 0) {
        result.error = QStringLiteral("too few frames");
        return;
    }
    const SwapSample& first = log.samples[start];
    const SwapSample& last = log.samples[lastDrawn];
    result.measuredFrames = frames;
    result.cpuSecondsPerFrame = (last.cpuNs - first.cpuNs) / 1e9 / frames;
    result.allocationsPerFrame = double(last.allocations - first.allocations) / frames;
    result.glObjectsPerFrame = double(last.glObjects - first.glObjects) / frames;
    result.drawsPerFrame = double(last.draws - first.draws) / frames;
    result.liveBytesChange = last.liveBytes - first.liveBytes;
}

} // namespace

SaverRun::SaverRun(const QString& saverPath, const QString& recorderPath)
    : m_saverPath(saverPath), m_recorderPath(recorderPath)
{}

SaverFrames SaverRun::run(const QString& display, int effect, const SaverPlan& plan) const
{
    SaverFrames result;
    QTemporaryDir folder;
    QFile settings(folder.filePath(QStringLiteral("vorlan.conf")));
    if (!settings.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("no settings folder");
        return result;
    }
    settings.write("[General]\nShader=" + QByteArray::number(effect) + "\nManualClose=true\n");
    // Closing flushes the text, so the saver finds it when it starts.
    settings.close();
    const QString logPath = folder.filePath(QStringLiteral("swaps"));
    MappedLog mapped(logPath);
    if (!mapped.log()) {
        result.error = QStringLiteral("no swap log");
        return result;
    }
    const SwapLog& log = *mapped.log();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LD_PRELOAD"), m_recorderPath);
    environment.insert(QString::fromLatin1(swapLogVariable), logPath);
    QProcess saver;
    saver.setProcessEnvironment(environment);
    saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    saver.setStandardOutputFile(QProcess::nullDevice());

    // CLOCK_MONOTONIC is shared between processes, so this can be subtracted from the recorder's
    // wallNs to get startupMs.
    const std::uint64_t startNs = monotonicNs();
    saver.start(m_saverPath, {QStringLiteral("/s")});
    if (!saver.waitForStarted(10000)) {
        result.error = QStringLiteral("the saver did not start");
        return result;
    }
    const qint64 pid = saver.processId();
    std::uint64_t lastResidentNs = 0;
    int count = 0;
    for (;;) {
        QThread::msleep(10);
        // The acquire load pairs with the recorder's release store, so the samples below count are
        // completely written.
        count = int(std::min<std::uint64_t>(log.count.load(std::memory_order_acquire), SwapLog::capacity));
        const std::uint64_t nowNs = monotonicNs();
        // Polling goes on every 10 ms, but memory is read at most every 250 ms.
        if (plan.sampleResidentMemory && nowNs - lastResidentNs > 250000000u) {
            lastResidentNs = nowNs;
            result.resident.append({count, statusKb(pid, "VmRSS:"), statusKb(pid, "RssAnon:")});
        }
        // stretchDone reads sample count - 1, so an empty log must not reach it. It comes before
        // the failure checks, so a run with enough frames succeeds even if the time is up.
        if (count > 0 && stretchDone(log, count, plan))
            break;
        if (saver.state() == QProcess::NotRunning) {
            result.error = QStringLiteral("the saver ended");
            break;
        }
        if ((nowNs - startNs) / 1e9 > plan.timeoutSeconds || count >= SwapLog::capacity) {
            result.error = QStringLiteral("timed out after %1 frames").arg(count);
            break;
        }
    }
    // The status file goes away with the process, so memory is read before the kill.
    result.peakResidentKb = statusKb(pid, "VmHWM:");
    if (plan.sampleResidentMemory)
        result.resident.append({count, statusKb(pid, "VmRSS:"), statusKb(pid, "RssAnon:")});
    saver.kill();
    saver.waitForFinished(5000);
    // Swaps made before the effect's first draw do not end the startup time.
    for (int i = 0; i < count; ++i) {
        if (log.samples[i].draws > 0) {
            result.startupMs = (log.samples[i].wallNs - startNs) / 1e6;
            result.startupDraws = int(log.samples[i].draws);
            break;
        }
    }
    // Copied because the mapping ends with this call. A failed run keeps its samples too.
    result.samples = QVector<SwapSample>(log.samples, log.samples + count);
    if (result.error.isEmpty())
        summarise(log, count, plan, result);
    return result;
}
