#pragma once
// The tool's channel-plan verbs: export-csv, import-csv.

#include <QString>
#include <QStringList>

class ImageModule;

// Runs a CSV verb; -1 when the verb is none of them.
int RunCsvVerb(const QString &verb, const QStringList &args, ImageModule &dm);
