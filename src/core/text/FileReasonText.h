#pragma once
// The file writer's reasons in the user's language.

#include <QString>

class LanguageTexts;

// A reason of the program's own (core/files/SafeFile.h), or the system's
// (strerror, QFile::errorString, QSerialPort::errorString: the text of an
// errno), in the language of texts. A text it does not know comes back as it is.
QString LocalFileReason(const QString &reason, const LanguageTexts &texts);
