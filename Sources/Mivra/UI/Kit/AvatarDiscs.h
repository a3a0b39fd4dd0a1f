#pragma once

// A row of overlapping round avatars without pictures, drawn as one picture: each person's
// initials in white on their colour inside a white ring, every avatar `step` after the one before
// and drawn over it; a covered avatar's initials keep to the part that shows (Kit::fitInitials).
// Long lists show a stack per row; one item draws what would otherwise take five items an avatar.

#include "PictureItem.h"
#include "UI/Kit/Logic/AvatarStack.h"

#include <QColor>
#include <QList>
#include <QtQml/qqmlregistration.h>

class AvatarDiscs : public PictureItem {
    Q_OBJECT
    QML_ELEMENT
    // The avatars' initials and colours, first drawn first.
    Q_PROPERTY(QList<Kit::StackAvatar> people READ people WRITE setPeople NOTIFY lookChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY lookChanged)
    Q_PROPERTY(qreal step READ step WRITE setStep NOTIFY lookChanged)
    Q_PROPERTY(qreal ringWidth READ ringWidth WRITE setRingWidth NOTIFY lookChanged)
    Q_PROPERTY(
        int initialsPixelSize READ initialsPixelSize WRITE setInitialsPixelSize NOTIFY lookChanged)
    // Something drawn after the last disc covers it too (a "+N" bubble).
    Q_PROPERTY(bool lastCovered READ lastCovered WRITE setLastCovered NOTIFY lookChanged)
    // Rings centred on the discs' outlines: the picture then has a margin of half a ring around
    // the discs (the item is that much larger on every side).
    Q_PROPERTY(bool ringOutside READ ringOutside WRITE setRingOutside NOTIFY lookChanged)
    // A covered disc's initials keep to what shows of it; off, they stay centred at full size.
    Q_PROPERTY(bool fitCoveredInitials READ fitCoveredInitials WRITE setFitCoveredInitials NOTIFY
                   lookChanged)
public:
    explicit AvatarDiscs(QQuickItem *parent = nullptr);

    QList<Kit::StackAvatar> people() const { return m_people; }
    void setPeople(const QList<Kit::StackAvatar> &people);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    qreal step() const { return m_step; }
    void setStep(qreal step);
    qreal ringWidth() const { return m_ringWidth; }
    void setRingWidth(qreal width);
    int initialsPixelSize() const { return m_initialsPixelSize; }
    void setInitialsPixelSize(int size);
    bool lastCovered() const { return m_lastCovered; }
    void setLastCovered(bool covered);
    bool ringOutside() const { return m_ringOutside; }
    void setRingOutside(bool outside);
    bool fitCoveredInitials() const { return m_fitCoveredInitials; }
    void setFitCoveredInitials(bool fit);

Q_SIGNALS:
    void lookChanged();

protected:
    QImage picture(QSize pixels, qreal ratio) const override;

private:
    void changed();

    QList<Kit::StackAvatar> m_people;
    qreal m_size = 32;
    qreal m_step = 18;
    qreal m_ringWidth = 2;
    int m_initialsPixelSize = 13;
    bool m_lastCovered = false;
    bool m_ringOutside = false;
    bool m_fitCoveredInitials = true;
};
