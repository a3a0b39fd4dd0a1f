/*
 * Keeps no copy of any preference: each getter reads the store and supplies the default for a
 * missing value, and each setter compares against that effective value before writing and emitting
 * the one shared signal.
 */
#include "MeetingPagePreferences.h"

#include "MivraMeetingSettings/NotesScope.h"

using namespace Qt::StringLiterals;

UserDefaults &MeetingPagePreferences::defaults() const
{
    // The pointer is guarded, so a store destroyed early gives way to the standard one.
    return m_defaults ? *m_defaults : UserDefaults::standard();
}

void MeetingPagePreferences::setDefaults(UserDefaults *defaults)
{
    m_defaults = defaults;
    Q_EMIT changed();
}

bool MeetingPagePreferences::insightsCollapsed() const
{
    return defaults().boolean(u"meetingInsightsCollapsed"_s).value_or(false);
}

void MeetingPagePreferences::setInsightsCollapsed(bool collapsed)
{
    // Setting false while nothing is stored writes nothing, because the default already reads as
    // false.
    if (collapsed == insightsCollapsed())
        return;
    defaults().setValue(u"meetingInsightsCollapsed"_s, collapsed);
    Q_EMIT changed();
}

bool MeetingPagePreferences::showVideo() const
{
    return defaults().boolean(u"meetingShowVideo"_s).value_or(true);
}

void MeetingPagePreferences::setShowVideo(bool show)
{
    if (show == showVideo())
        return;
    defaults().setValue(u"meetingShowVideo"_s, show);
    Q_EMIT changed();
}

QString MeetingPagePreferences::notesScope() const
{
    const QString stored = defaults().string(u"notesScope"_s).value_or(QString());
    // An unknown stored scope reads as shared and stays in the store untouched.
    return rawValue(notesScopeFromRawValue(stored).value_or(NotesScope::shared));
}

void MeetingPagePreferences::setNotesScope(const QString &scope)
{
    if (!notesScopeFromRawValue(scope) || scope == notesScope())
        return;
    defaults().setValue(u"notesScope"_s, scope);
    Q_EMIT changed();
}
