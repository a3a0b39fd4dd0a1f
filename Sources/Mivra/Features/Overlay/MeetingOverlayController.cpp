#include "MeetingOverlayController.h"

#include "Features/Overlay/MeetingOverlayState.h"
#include "Features/Overlay/OverlayContentModel.h"
#include "Features/Overlay/OverlayKeyboard.h"
#include "Features/Overlay/OverlayLayoutRules.h"
#include "Features/Overlay/OverlayToolbarModel.h"
#include "Live/MeetingAssistantModel.h"
#include "Live/RemoteLiveSession.h"
#include "Platform/X11/StayOnTop.h"
#include "Platform/X11/WindowShape.h"
#include "Platform/X11/WorkspacePin.h"
#include "Preferences/UserDefaults.h"
#include "UI/Kit/ScreenKeeper.h"
#include "UI/Kit/WindowShadowRoom.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

Q_LOGGING_CATEGORY(lcOverlay, "mivra.overlay")

namespace {

const QString kTopRightX = QStringLiteral("overlay.topRightX");
const QString kTopRightY = QStringLiteral("overlay.topRightY");
const QString kModule = QStringLiteral("qrc:/Mivra/Overlay/");
} // namespace

MeetingOverlayController::MeetingOverlayController(APIClient *api, AuthManager *auth,
                                                   QQmlEngine *engine, UserDefaults *defaults,
                                                   QObject *parent)
    : OverlayPresenter(parent), m_api(api), m_auth(auth), m_engine(engine),
      m_defaults(defaults ? *defaults : UserDefaults::standard()),
      m_state(new MeetingOverlayState(m_defaults, this)),
      m_toolbar(new OverlayToolbarModel(m_state, this)),
      m_content(new OverlayContentModel(m_state, api, auth, this)),
      m_keyboard(new OverlayKeyboard(this))
{
    QPointer<MeetingOverlayController> self(this);
    m_toolbar->setHandlers(
        [self] {
            if (self)
                Q_EMIT self->openAppRequested();
        },
        [self] {
            if (self)
                Q_EMIT self->closeRequested();
        },
        [self] {
            if (self)
                Q_EMIT self->recordRequested();
        });
    m_toolbar->setKeyboardHandlers(
        [self](QWindow *popup, bool hold) {
            if (!self)
                return;
            // A pop-up of the pill stays over other programs' windows with it while open.
            if (hold) {
                PlatformX11::keepOverOtherWindows(popup);
                self->m_keyboard->hold(popup);
            } else {
                self->m_keyboard->letGo(popup);
            }
        },
        [self] {
            // The Ask opened from the pill: its panel takes the keyboard for the question, and
            // the caret goes to the question's field.
            if (!self || !self->m_visible)
                return;
            self->m_keyboard->take(self->m_contentWindow);
            self->m_content->ask()->focusComposer();
        });
    m_toolbar->setMoveHandler([self](QPointF origin) {
        if (self)
            self->moveToolbar(origin);
    });
    connect(m_state, &MeetingOverlayState::expandedChanged, this,
            &MeetingOverlayController::updateContentVisibility);
    connect(m_state, &MeetingOverlayState::contentSizeChanged, this,
            &MeetingOverlayController::layoutContent);
    // The windows are made on the first show (no call, no windows: they and their module would
    // take a few megabytes from start-up on); that show takes a few tens of milliseconds more.
    if (Kit::ScreenKeeper *keeper = Kit::ScreenKeeper::shared())
        connect(keeper, &Kit::ScreenKeeper::screensChanged, this,
                &MeetingOverlayController::followScreens);
}

MeetingOverlayController::~MeetingOverlayController()
{
    // The program ends: where the pill was when it was last hidden stays the place to open it.
    takeDown(false);
    delete m_toolbarWindow.data();
    delete m_contentWindow.data();
    delete m_toolbarComponent;
    delete m_contentComponent;
}

QQmlEngine *MeetingOverlayController::engine()
{
    if (m_engine)
        return m_engine;
    if (!m_ownEngine) {
        m_ownEngine = std::make_unique<QQmlEngine>();
        m_ownEngine->addImportPath(QStringLiteral("qrc:/"));
    }
    return m_ownEngine.get();
}

QQuickWindow *MeetingOverlayController::makeWindow(QQmlComponent *&component, const QString &file,
                                                   const QVariantMap &properties)
{
    if (!component)
        component = new QQmlComponent(engine(), QUrl(kModule + file), this);
    if (!component->isReady()) {
        qCWarning(lcOverlay) << "the overlay's window does not load:" << component->errorString();
        return nullptr;
    }
    QObject *object = component->createWithInitialProperties(properties);
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        qCWarning(lcOverlay) << "the overlay's window did not load:" << component->errorString();
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    // The call may be on any workspace, so the overlay is on all of them, and over the call in
    // full screen.
    PlatformX11::keepOnAllWorkspaces(window);
    PlatformX11::keepOverOtherWindows(window);
    return window;
}

void MeetingOverlayController::show(const OverlaySource &source)
{
    const QString key = source.key();
    if (m_visible) {
        if (key == m_sourceKey)
            return;
        hide();
    }
    m_source = source;
    m_sourceKey = key;
    m_toolbar->setSource(source);
    m_content->setSource(source);

    prepare();
    if (!m_toolbarWindow || !m_contentWindow) {
        hide();
        return;
    }
    m_visible = true;
    const QRectF area = mainFreeArea().value_or(QRectF());
    const QSizeF size = toolbarFrame().size();
    const QPointF origin = OverlayLayoutRules::initialToolbarOrigin(area, savedTopRight(), size);
    placeToolbar(origin);
    m_toolbarRight = origin.x() + size.width();
    m_links = {
        connect(m_toolbarWindow, &QWindow::widthChanged, this,
                &MeetingOverlayController::keepTopRight),
        connect(m_toolbarWindow, &QWindow::heightChanged, this,
                &MeetingOverlayController::layoutContent),
        connect(m_toolbarWindow, &QWindow::xChanged, this,
                &MeetingOverlayController::layoutContent),
        connect(m_toolbarWindow, &QWindow::yChanged, this,
                &MeetingOverlayController::layoutContent),
    };
    // This machine's recording shows its assistant once its meeting exists on the service (the
    // owner says so with a new model).
    followAssistant();
    m_toolbarWindow->show();
    updateContentVisibility();
}

void MeetingOverlayController::hide()
{
    // A pill already off the screen (quitting takes every window down first) keeps the place it
    // had when it was last hidden.
    takeDown(m_toolbarWindow && m_toolbarWindow->isVisible());
}

void MeetingOverlayController::takeDown(bool keepPlace)
{
    m_state->clearNavigationRequest();
    if (!m_visible)
        return;
    m_visible = false;
    if (keepPlace) {
        const QPointF corner = OverlayLayoutRules::topRightOf(toolbarFrame());
        m_defaults.setValues({{kTopRightX, corner.x()}, {kTopRightY, corner.y()}});
    }
    for (const auto &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    followAssistant();
    m_keyboard->clear();
    for (QQuickWindow *window : {m_toolbarWindow.data(), m_contentWindow.data()}) {
        if (window)
            window->hide();
    }
    m_content->clear();
    m_toolbar->clear();
    m_source.reset();
    m_sourceKey.clear();
}

void MeetingOverlayController::prepare()
{
    // Whether a compositor runs is followed from the first show on: the watch is a connection of
    // its own to the X server, not one more made while the program starts.
    if (!m_followsCompositing) {
        m_followsCompositing = true;
        if (PlatformX11::Compositing *compositing = PlatformX11::Compositing::shared())
            connect(compositing, &PlatformX11::Compositing::runningChanged, this,
                    &MeetingOverlayController::followCompositing);
        followCompositing();
    }
    // Made once and kept: a later show costs only the models' new call.
    if (!m_toolbarWindow)
        m_toolbarWindow = makeWindow(m_toolbarComponent, QStringLiteral("OverlayToolbarWindow.qml"),
                                     {{QStringLiteral("toolbar"), QVariant::fromValue(m_toolbar)}});
    if (!m_contentWindow)
        m_contentWindow = makeWindow(m_contentComponent, QStringLiteral("OverlayContentWindow.qml"),
                                     {{QStringLiteral("content"), QVariant::fromValue(m_content)}});
    // What the windows' views animate only while shown.
    if (m_toolbarWindow)
        connect(m_toolbarWindow, &QWindow::visibleChanged, m_toolbar,
                &OverlayToolbarModel::setDisplayed, Qt::UniqueConnection);
    if (m_contentWindow)
        connect(m_contentWindow, &QWindow::visibleChanged, m_content,
                &OverlayContentModel::setDisplayed, Qt::UniqueConnection);
    m_keyboard->setWindows(m_toolbarWindow, m_contentWindow);
}

std::optional<QRectF> MeetingOverlayController::freeArea(std::optional<QPointF> origin) const
{
    if (!m_toolbarWindow) {
        QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? std::optional<QRectF>(screen->availableGeometry()) : std::nullopt;
    }
    QRectF frame = toolbarFrame();
    if (origin)
        frame.moveTopLeft(*origin);
    const std::optional<QRect> area =
        Kit::ScreenKeeper::freeAreaFor(frame.toRect(), m_toolbarWindow);
    return area ? std::optional<QRectF>(*area) : std::nullopt;
}

std::optional<QRectF> MeetingOverlayController::mainFreeArea()
{
    // The screen the user works on (where the call is), wherever the pill was left.
    QScreen *screen = Kit::ScreenKeeper::mainScreen();
    if (!screen)
        return std::nullopt;
    return QRectF(screen->availableGeometry());
}

std::optional<QPointF> MeetingOverlayController::savedTopRight() const
{
    const std::optional<double> x = m_defaults.number(kTopRightX);
    const std::optional<double> y = m_defaults.number(kTopRightY);
    // Both zero (or missing) was never saved.
    if (!x || !y || (*x == 0 && *y == 0))
        return std::nullopt;
    return QPointF(*x, *y);
}

void MeetingOverlayController::moveToolbar(QPointF origin)
{
    if (!m_visible)
        return;
    const QSizeF size = toolbarFrame().size();
    const QPointF kept = OverlayLayoutRules::clampToolbarOrigin(
        freeArea(origin).value_or(QRectF(origin, size)), origin, size);
    m_toolbarRight = kept.x() + size.width();
    placeToolbar(kept);
}

void MeetingOverlayController::followScreens()
{
    // A screen changed, came or went: the pill comes back inside the free area of its screen and
    // the panel is laid out again under it.
    if (!m_visible)
        return;
    moveToolbar(toolbarFrame().topLeft());
    layoutContent();
}

void MeetingOverlayController::keepTopRight()
{
    // The pill grew or shrank (a tab, the bubble): its right edge stays where it was.
    if (!m_visible || m_reframing)
        return;
    const QRectF frame = toolbarFrame();
    const QPointF origin = OverlayLayoutRules::clampToolbarOrigin(
        freeArea().value_or(QRectF()), QPointF(m_toolbarRight - frame.width(), frame.y()),
        frame.size());
    placeToolbar(origin);
    layoutContent();
}

void MeetingOverlayController::updateContentVisibility()
{
    if (!m_visible)
        return;
    if (m_state->expanded()) {
        layoutContent();
        m_contentWindow->show();
    } else {
        m_contentWindow->hide();
    }
}

void MeetingOverlayController::layoutContent()
{
    if (!m_visible || m_reframing)
        return;
    const QRectF frame =
        OverlayLayoutRules::contentFrame(toolbarFrame(), m_state->contentSize(), freeArea());
    const double margin = m_shadowMargin;
    m_contentWindow->setGeometry(frame.adjusted(-margin, -margin, margin, margin).toRect());
    // Shorter than its size where the screen has no room for it: the grip sizes what shows.
    m_content->setShownSize(frame.size());
}

QRectF MeetingOverlayController::toolbarFrame() const
{
    const double margin = m_shadowMargin;
    return QRectF(m_toolbarWindow->geometry()).adjusted(margin, margin, -margin, -margin);
}

void MeetingOverlayController::placeToolbar(QPointF origin)
{
    m_toolbarWindow->setPosition((origin - QPointF(m_shadowMargin, m_shadowMargin)).toPoint());
}

void MeetingOverlayController::followCompositing()
{
    // Where a compositor runs, each window keeps room around the pill or the panel for its shadow.
    const int margin = WindowShadowRoom::current();
    if (margin == m_shadowMargin)
        return;
    // The pill and the panel stay where they are on the screen: only their windows grow around
    // them for the shadow, or shrink back to them.
    const std::optional<QRectF> pill =
        m_visible ? std::optional<QRectF>(toolbarFrame()) : std::nullopt;
    m_reframing = true;
    m_shadowMargin = margin;
    m_toolbar->setShadowMargin(margin);
    m_content->setShadowMargin(margin);
    m_reframing = false;
    if (!pill)
        return;
    placeToolbar(pill->topLeft());
    layoutContent();
}

void MeetingOverlayController::setCallAssistant(CallAssistant *assistant)
{
    if (assistant == m_callAssistant)
        return;
    if (m_callAssistant)
        m_callAssistant->disconnect(this);
    m_callAssistant = assistant;
    if (assistant)
        connect(assistant, &CallAssistant::modelChanged, this,
                &MeetingOverlayController::followAssistant);
    followAssistant();
}

void MeetingOverlayController::followAssistant()
{
    MeetingAssistantModel *model =
        m_visible && m_source && m_callAssistant ? m_callAssistant->model() : nullptr;
    if (model) {
        // Only the assistant of the call shown (the owner may already run the next call's).
        QString meeting;
        if (m_source->isLocal()) {
            if (Recorder *recorder = m_source->recorder())
                meeting = recorder->sessionReviewUriId();
        } else if (RemoteLiveSession *session = m_source->session()) {
            meeting = session->review().uriId;
        }
        if (meeting.isEmpty() || model->reviewUriId() != meeting)
            model = nullptr;
    }
    if (model == m_assistant)
        return;
    disconnect(m_askLink);
    m_assistant = model;
    m_toolbar->setAssistant(model);
    m_content->setAssistant(model);
    if (model)
        m_askLink = connect(model->ask(), &AssistantAskModel::changed, this,
                            &MeetingOverlayController::followAsk);
}

void MeetingOverlayController::followAsk()
{
    // An Ask under way shows its panel. It takes the keyboard only when the user opened it from
    // the pill (that click's answer): an answer, a spoken question or a closing timer that makes
    // it wait again may come when the user types elsewhere.
    if (!m_assistant || m_assistant->ask()->phase() == AssistantAskModel::Phase::Closed)
        return;
    if (!m_state->expanded())
        m_state->setExpanded(true);
}
