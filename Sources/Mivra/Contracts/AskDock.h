#pragma once

// What the window knows of the Ask dock: whether it is open and how wide it wants to be. The
// dock's model implements it once it is part of the program.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AskDock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application provides its Ask dock as App.askDock.")
    Q_PROPERTY(bool isOpen READ isOpen WRITE setOpen NOTIFY openChanged)
    // The docked column's width; 0 lets the window choose.
    Q_PROPERTY(double width READ width NOTIFY widthChanged)
public:
    using QObject::QObject;
    virtual bool isOpen() const = 0;
    virtual void setOpen(bool open) = 0;
    virtual double width() const = 0;
    Q_INVOKABLE void toggle() { setOpen(!isOpen()); }

Q_SIGNALS:
    void openChanged();
    void widthChanged();
};
