#include "tools/XServer.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>

namespace {
constexpr int startLimitMsecs = 15000;
} // namespace

XServer::XServer(const QString& program, const QStringList& arguments, const QString& outerDisplay,
                 Ending ending)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!outerDisplay.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), outerDisplay);
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(program, QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                         QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                         ending == Ending::WithLastClient ? QStringLiteral("-terminate")
                                                                          : QStringLiteral("-noreset")} +
                                 arguments);
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    while (!number.contains('\n') && clock.elapsed() < startLimitMsecs &&
           m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(200);
        number += m_process.readAllStandardOutput();
    }
    if (number.contains('\n'))
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

XServer::~XServer()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(2000);
}
