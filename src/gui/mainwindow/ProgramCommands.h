#pragma once
// The Program menu's reads and writes: each runs its dialog through the
// runner the main window hands it, then settles the document: a finished read
// is the open image now, and what a write stores in the image is no edit.

#include "gui/mainwindow/Commands.h"

class Document;

class ProgramCommands
{
public:
    ProgramCommands(Document &document, Commands::DialogRunner runDialog);

    void readFromRadio();
    void writeToRadio();

private:
    Document &m_document;
    Commands::DialogRunner m_runDialog;
};
