/*
 * Installs a Qt message handler for the object's lifetime and puts the former one back at the end.
 * The list is static because Qt takes a plain function pointer, which cannot carry an object.
 */
#pragma once

#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

namespace nodara::test {

// Collects the warnings written while it exists.
class WarningLog {
public:
    WarningLog()
    {
        // The list outlives each log, so lines of an earlier one are dropped here.
        messages().clear();
        m_previous = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;

    QStringList lines() const { return messages(); }

private:
    static QStringList &messages()
    {
        static QStringList list;
        return list;
    }
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        // Other message types are discarded, not passed on to the former handler.
        if (type == QtWarningMsg)
            messages().append(message);
    }

    QtMessageHandler m_previous = nullptr;
};

} // namespace nodara::test
