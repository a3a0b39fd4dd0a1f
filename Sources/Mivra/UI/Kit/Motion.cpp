#include "UI/Kit/Motion.h"

#include <QList>

namespace {

bool g_reduced = false;

QList<Motion *> &instances()
{
    static QList<Motion *> list;
    return list;
}

} // namespace

Motion::Motion(QObject *parent) : QObject(parent)
{
    instances().append(this);
}

Motion::~Motion()
{
    instances().removeOne(this);
}

bool Motion::reduced()
{
    return g_reduced;
}

void Motion::setReduced(bool on)
{
    if (g_reduced == on)
        return;
    g_reduced = on;
    const QList<Motion *> all = instances();
    for (Motion *motion : all)
        emit motion->reducedChanged();
}
