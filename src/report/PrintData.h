#pragma once
// The two tables a printout is made from: one header row and the detail rows.

#include <QList>
#include <QString>

class RadioImage;
class LanguageTexts;
struct DiffNames;

struct PrintHeader {
    QString Title, AField, AValue, BField, BValue, CField, CValue, DFiled, DValue;
};

struct PrintDetail {
    int TypeID = 0; // 9: key, VOX and optional function rows; 8: channel rows
    QString TypeName, AField, AValue, BField, BValue;
};

struct PrintData {
    PrintHeader Header;
    QList<PrintDetail> Rows;
};

// The printout of the working state, named as the windows name it: the radio
// information, the key, VOX and optional function windows and the channel
// grid, with the captions of the current language file (English without one)
// and the message texts for the on/off values and the channel heading.
PrintData MakePrintData(const RadioImage &all, const LanguageTexts &texts, const DiffNames &names);
