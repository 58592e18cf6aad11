#include "core/text/FileReasonText.h"
#include "core/files/SafeFile.h"
#include "core/text/Language.h"

QString LocalFileReason(const QString &reason, const TLanguage &texts)
{
    const struct {
        const char *key, *english;
    } own[] = { { "FileIsFolder", FileReason::Folder }, { "FileIsFifo", FileReason::Fifo },
        { "FileIsSpecial", FileReason::Special }, { "FileMissing", FileReason::Missing },
        { "FileNotRegular", FileReason::NotRegular } };
    for (const auto &r : own)
        if (reason == QLatin1String(r.english))
            return texts.Text(r.key, r.english);
    return reason;
}
