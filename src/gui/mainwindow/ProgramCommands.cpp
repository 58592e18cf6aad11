// The Program menu's reads and writes.

#include "gui/mainwindow/ProgramCommands.h"
#include "core/document/Document.h"

ProgramCommands::ProgramCommands(Document &document, Commands::DialogRunner runDialog)
    : m_document(document)
    , m_runDialog(std::move(runDialog))
{
}

void ProgramCommands::readFromRadio()
{
    if (m_runDialog(Cmd::Read))
        m_document.readFromRadio();
}

void ProgramCommands::writeToRadio()
{
    m_runDialog(Cmd::Write);
    // The identification and write time a write stores are no edit.
    m_document.absorb();
}
