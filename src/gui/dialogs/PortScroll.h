#pragma once
// The Program Several Radios window's list of ports.

#include <QScrollArea>

// As tall as its ports when the window has room (a QScrollArea keeps the size
// its contents first had).
class PortScroll : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        const QSize hint = QScrollArea::sizeHint();
        return widget() ? QSize(hint.width(), widget()->sizeHint().height() + 2 * frameWidth()) : hint;
    }
};
