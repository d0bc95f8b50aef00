/*
 * Turns raw figures and byte strings into display text, keeping no state between calls. The amount
 * and speed functions scale their input and leave the digits to one shared formatter. Byte texts
 * of known length go through a helper that cuts them at the first zero.
 */
#include "dialogs/SystemFigures.h"

#include <cstring>

namespace {

constexpr double bytesPerGb = 1073741824.0; // 2^30
constexpr double kibPerGb = 1048576.0;      // 2^20

QString upToFirstZero(const char* bytes, std::size_t size)
{
    // The search is bounded by size, so the bytes need no terminator; without a zero all of them
    // are decoded.
    const void* zero = std::memchr(bytes, 0, size);
    const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : size;
    return QString::fromUtf8(bytes, static_cast<int>(length));
}

} // namespace

// QString::arg with a plain %1 formats doubles in the C locale.
QString fixedTwoDecimals(double value)
{
    return QStringLiteral("%1").arg(value, 0, 'f', 2, QLatin1Char(' '));
}

QString installedMemoryText(std::uint64_t kib)
{
    // For example, 16777216 KiB / 1048576 gives "16.00 Gb".
    return QStringLiteral("%1 Gb").arg(fixedTwoDecimals(static_cast<double>(kib) / kibPerGb));
}

QString memoryAmountText(std::uint64_t bytes)
{
    return QStringLiteral("%1 Gb").arg(fixedTwoDecimals(static_cast<double>(bytes) / bytesPerGb));
}

QString memoryUsageText(std::uint64_t availableBytes, std::uint64_t totalBytes)
{
    // Needs availableBytes no larger than totalBytes, since the unsigned difference would wrap
    // around.
    const std::uint64_t usedBytes = totalBytes - availableBytes;
    return QStringLiteral("%1/%2 Gb (Using %3 Gb)")
        .arg(fixedTwoDecimals(static_cast<double>(availableBytes) / bytesPerGb))
        .arg(fixedTwoDecimals(static_cast<double>(totalBytes) / bytesPerGb))
        .arg(fixedTwoDecimals(static_cast<double>(usedBytes) / bytesPerGb));
}

QString processorSpeedText(double gigahertz)
{
    return QStringLiteral("%1 GHz").arg(fixedTwoDecimals(gigahertz));
}

QString identifierText(const QByteArray& bytes)
{
    return upToFirstZero(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString processorNameText(const std::string& brand)
{
    return upToFirstZero(brand.data(), brand.size()).trimmed();
}

QString driverStringText(const unsigned char* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

QString anchorHtml(const QString& address, const QString& html)
{
    // Both values go in with one call, so a percent sequence in the address, such as %1F, is not
    // taken for a place marker.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), html);
}
