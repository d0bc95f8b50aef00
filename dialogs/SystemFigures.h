#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>

// How the About dialog turns the machine's figures into text. Numbers are shown in
// fixed notation with two decimals, a point as separator and no digit grouping,
// whatever the user's locale; "Gb" stands for 2^30 bytes.

QString fixedTwoDecimals(double value);

// Installed memory, given in KiB: "%1 Gb".
QString installedMemoryText(std::uint64_t kib);
// A byte count: "%1 Gb".
QString memoryAmountText(std::uint64_t bytes);
// "available/total Gb (Using total - available Gb)".
QString memoryUsageText(std::uint64_t availableBytes, std::uint64_t totalBytes);
// "%1 GHz".
QString processorSpeedText(double gigahertz);

// An identifier the toolkit gives as bytes, decoded as UTF-8 up to its first zero byte.
QString identifierText(const QByteArray& bytes);
// The processor's brand text, up to its first zero byte, without surrounding white space.
QString processorNameText(const std::string& brand);
// A zero-terminated driver string; null gives empty text.
QString driverStringText(const unsigned char* text);

// One link: `address` (escaped for the attribute) around the rich text `html`.
QString anchorHtml(const QString& address, const QString& html);
