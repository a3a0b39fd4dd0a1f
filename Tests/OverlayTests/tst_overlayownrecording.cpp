// The content panel over the program's own recording against the local service, with a private
// sound server to record from: the meeting's notes open only once the recording has its meeting,
// and closing saves the notes document alone, only when there is a meeting to save it to.

#include "../RecorderTests/RecorderFixture.h"
#include "Automation/OverlaySource.h"
#include "Features/Overlay/MeetingOverlayState.h"
#include "Features/Overlay/OverlayContentModel.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "OverlayOwnRecordingTests.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Phase = RecordingController::Phase;

void OverlayOwnRecordingTests::initTestCase()
{
    QString why;
    m_sound = m_pulse.start(&why);
    if (!m_sound)
        qWarning() << "no private sound server:" << why;
}

void OverlayOwnRecordingTests::cleanupTestCase()
{
    if (m_sound)
        m_pulse.stop();
}

void OverlayOwnRecordingTests::notesWaitForTheRecordingsMeeting()
{
    if (!m_sound)
        QSKIP("no private sound server");
    RecorderFixture fx;
    QVERIFY(fx.setUp());
    const auto tearDown = qScopeGuard([&fx] { fx.tearDown(); });
    // Each request for a meeting's notes: its method and the scope asked for (shared unless
    // said otherwise).
    QStringList notes;
    fx.service->setObserver([&notes](const LocalService::Request &request) {
        if (!request.path.endsWith(u"/notes"_s))
            return;
        const QString scope = request.query.queryItemValue(u"scope"_s);
        notes << QString::fromLatin1(request.method) + u' ' +
                     (scope.isEmpty() ? u"shared"_s : scope);
    });
    MeetingOverlayState state(*fx.defaults);

    // Before the recording has a meeting: nothing is loaded, a new stored scope switches
    // nothing, and closing saves nothing.
    {
        OverlayContentModel content(&state, fx.api.get(), fx.auth.get());
        content.setDefaults(fx.defaults.get());
        content.setSource(OverlaySource::local(fx.recorder.get()));
        QVERIFY(content.notesDocument());
        fx.defaults->setValue(u"notesScope"_s, u"personal"_s);
        QVERIFY(!content.notesDocument()->switchingScope());
        content.notesDocument()->setText(u"Typed before any meeting"_s);
        content.clear();
        fx.defaults->setValue(u"notesScope"_s, u"shared"_s);
    }

    // The recording starts and its meeting arrives: the notes open, the notes document first
    // (in the stored scope), then the personal one; nothing went out before.
    OverlayContentModel content(&state, fx.api.get(), fx.auth.get());
    content.setDefaults(fx.defaults.get());
    QSignalSpy opened(&content, &OverlayContentModel::notesOpened);
    content.setSource(OverlaySource::local(fx.recorder.get()));
    fx.recorder->start();
    QTRY_COMPARE_WITH_TIMEOUT(fx.recorder->phase(), Phase::Recording, 15000);
    QVERIFY(fx.recorder->reviewUriId());
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 10000);
    QVERIFY(notes.size() >= 2);
    QCOMPARE(notes.mid(0, 2), (QStringList{u"GET shared"_s, u"GET personal"_s}));
    QPointer<PrepNotesModel> document = content.notesDocument();
    QPointer<PrepNotesModel> personal = content.personalDocument();
    QCOMPARE(document->loadedReviewId(), fx.recorder->reviewUriId());
    QVERIFY(document->isLive() && personal->isLive());

    // Closing with both edited: live updates stop at once, and only the notes document is saved.
    document->setText(u"Agreed on the budget"_s);
    personal->setText(u"Ask Ben about the venue"_s);
    notes.clear();
    content.clear();
    QVERIFY(!document || !document->isLive());
    QVERIFY(!personal || !personal->isLive());
    QTRY_VERIFY_WITH_TIMEOUT(!document, 10000);
    notes.removeIf([](const QString &request) { return request.startsWith(u"GET "_s); });
    QCOMPARE(notes, QStringList{u"PATCH shared"_s});
}
