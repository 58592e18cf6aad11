#pragma once
// Runs the command-line tool as another user (root only): a copy of it in a
// folder every user may enter, so the test works wherever the checkout is,
// also in a home folder other users cannot enter.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <unistd.h>

class AsOtherUser
{
public:
    // Empty when the tool can run as another user here, else why not.
    explicit AsOtherUser(const QString &tool)
    {
        if (::geteuid() != 0) {
            why = QStringLiteral("only root can run the tool as another user");
            return;
        }
        m_setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (m_setpriv.isEmpty()) {
            why = QStringLiteral("setpriv is not installed");
            return;
        }
        m_tool = m_dir.filePath(QStringLiteral("tl5960s-cli"));
        if (!QFile::copy(tool, m_tool)
            || !QFile::setPermissions(m_dir.path(),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                    | QFile::ReadGroup | QFile::ExeGroup)
            || !QFile::setPermissions(m_tool,
                QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
                    | QFile::ExeGroup))
            why = QStringLiteral("cannot copy the tool into %1").arg(m_dir.path());
    }

    // Runs the tool's copy as uid (its own group uid) with the extra groups;
    // HOME is the copy's folder, so no settings of root's are met.
    int run(uint uid, const QList<uint> &groups, const QStringList &args, QString *err = nullptr) const
    {
        QStringList ids;
        for (uint g : groups)
            ids << QString::number(g);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        p.setProcessEnvironment(env);
        p.start(m_setpriv,
            QStringList { QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(uid),
                groups.isEmpty() ? QStringLiteral("--clear-groups")
                                 : QStringLiteral("--groups=") + ids.join(QLatin1Char(',')),
                m_tool }
                + args);
        if (!p.waitForFinished(60000))
            return -1;
        if (err)
            *err = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString why;

private:
    QTemporaryDir m_dir;
    QString m_setpriv, m_tool;
};
