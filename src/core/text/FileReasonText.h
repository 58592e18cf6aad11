#pragma once
// The file writer's reasons in the user's language.

#include <QString>

class TLanguage;

// A reason of the program's own (core/files/SafeFile.h) in the language of
// texts; the system's reasons come back as they are.
QString LocalFileReason(const QString &reason, const TLanguage &texts);
