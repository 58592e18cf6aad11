#pragma once
// One writer at a time for a data file. A program that changes a file holds
// it from reading it to replacing it, so two programs changing one file at
// once both keep their changes: the second waits, then reads the first's.

#include <QString>

class FileLock
{
public:
    // How long a second writer waits for the first before it gives up.
    static constexpr int DefaultWaitMs = 5000;

    FileLock() = default;
    ~FileLock() { unlock(); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Holds the file path names (through symbolic links), waiting up to waitMs
    // while another program holds it. True when held, also when this program
    // holds it already, when there is no file yet (nothing to lose) or when
    // the file system keeps no locks. False with the reason in *error (the
    // holder named, FileReason::InUse) when the wait ran out or the file
    // cannot be opened.
    bool lock(const QString &path, QString *error, int waitMs = DefaultWaitMs);
    void unlock();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};
