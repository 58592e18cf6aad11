#pragma once
// The tool's print verb: the printout of a data file as PDF, without a display.

#include <QStringList>

class ImageModule;

int RunPrintVerb(const QStringList &args, ImageModule &dm);
