// libFuzzer target: every reading of an argument vector made from the input, compared
// with the model. A crash, a hang or a disagreement ends the run.
//
// Input: the first byte picks the decoding of the rest (even: UTF-8, invalid sequences
// replaced; odd: raw UTF-16, so NULs and lone surrogates arrive as they are); the
// decoded text is split at line feeds into the arguments after the executable's name.

#include "CommandLineCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool utf16 = data[0] & 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const int length = int(size - 1);
    const QString text = utf16 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes), length / 2)
                               : QString::fromUtf8(bytes, length);
    QStringList arguments{QStringLiteral("vorlan")};
    if (size > 1)
        arguments += text.split(QLatin1Char('\n'));
    const QString disagreement = commandLineDisagreement(arguments);
    if (!disagreement.isEmpty()) {
        std::fprintf(stderr, "disagreement: %s\n", disagreement.toUtf8().constData());
        std::abort();
    }
    return 0;
}
