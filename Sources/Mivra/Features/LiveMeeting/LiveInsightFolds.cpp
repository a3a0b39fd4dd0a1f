/*
 * Reads each fold from the stored defaults on demand and caches none, while two plain members hold
 * what is not stored: whether the sidebar fits beside the columns and whether it lies open over
 * them. Changes are announced by the single signal foldsChanged, so one change makes all bound
 * properties read again.
 */
#include "LiveInsightFolds.h"

using namespace Qt::StringLiterals;

LiveInsightFolds::LiveInsightFolds(QObject *parent) : QObject(parent) {}

void LiveInsightFolds::setDefaults(UserDefaults *defaults)
{
    m_defaults = defaults;
    emit foldsChanged();
}

UserDefaults &LiveInsightFolds::defaults() const
{
    // The guarded pointer turns null if the store is destroyed, and reads and writes then go to
    // the standard defaults.
    return m_defaults ? *m_defaults : UserDefaults::standard();
}

bool LiveInsightFolds::collapsed() const
{
    return defaults().boolean(u"liveInsightsCollapsed"_s).value_or(false);
}

void LiveInsightFolds::setCollapsed(bool collapsed)
{
    // An unset key reads as false, so setting false on a fresh store writes nothing and signals
    // nothing.
    if (collapsed == this->collapsed())
        return;
    defaults().setValue(u"liveInsightsCollapsed"_s, collapsed);
    emit foldsChanged();
}

QString LiveInsightFolds::foldKey(Section section)
{
    switch (section) {
    case Section::Speakers:
        return u"liveInsightsSpeakersOpen"_s;
    case Section::Questions:
        return u"liveInsightsQuestionsOpen"_s;
    case Section::Topics:
        break;
    }
    return u"liveInsightsTopicsOpen"_s;
}

bool LiveInsightFolds::sectionOpen(Section section) const
{
    return defaults().boolean(foldKey(section)).value_or(true);
}

void LiveInsightFolds::toggleSection(Section section)
{
    defaults().setValue(foldKey(section), !sectionOpen(section));
    emit foldsChanged();
}

void LiveInsightFolds::openSection(Section section)
{
    // The section's choice is kept with or without room. Without room only m_over is set, so a
    // stored collapsed = true survives.
    defaults().setValue(foldKey(section), true);
    if (m_fitsBeside)
        defaults().setValue(u"liveInsightsCollapsed"_s, false);
    else
        m_over = true;
    emit foldsChanged();
}

void LiveInsightFolds::toggle()
{
    if (m_fitsBeside) {
        setCollapsed(!collapsed());
        return;
    }
    m_over = !m_over;
    emit foldsChanged();
}

void LiveInsightFolds::setFitsBeside(bool fits)
{
    if (m_fitsBeside == fits)
        return;
    m_fitsBeside = fits;
    // Opened over the columns for a while: gone once the sidebar has its place again.
    m_over = false;
    emit foldsChanged();
}
