#include "Models/PageModel.h"

#include "API/APIError.h"

PageModel::PageModel(QObject *parent) : QObject(parent)
{
    connect(this, &PageModel::statusChanged, this, &PageModel::updateContentState);
    connect(this, &PageModel::busyChanged, this, &PageModel::updateContentState);
    connect(this, &PageModel::errorTextChanged, this, &PageModel::updateContentState);
}

ContentState::Value PageModel::currentContentState() const
{
    switch (m_status) {
    case Status::Idle:
    case Status::Loading:
        return ContentState::Loading;
    case Status::Error:
        return ContentState::Error;
    case Status::Empty:
        return ContentState::Empty;
    case Status::Ready:
        break;
    }
    return ContentState::List;
}

void PageModel::updateContentState()
{
    const ContentState::Value state = currentContentState();
    if (state == m_contentState)
        return;
    m_contentState = state;
    emit contentStateChanged();
}

void PageModel::setTeamId(const QString &teamId)
{
    if (teamId == m_teamId)
        return;
    m_teamId = teamId;
    startOver();
    emit teamIdChanged();
}

void PageModel::startOver()
{
    setCurrent(0);
    clearData();
    setErrorText({});
    setStatus(Status::Idle);
}

void PageModel::cancel()
{
    if (!busy())
        return;
    setCurrent(0);
    if (m_status == Status::Loading)
        setStatus(Status::Idle);
}

PageModel::Token PageModel::beginLoad()
{
    setCurrent(++m_issued);
    if (!showsData())
        setStatus(Status::Loading);
    return m_current;
}

bool PageModel::finishLoad(Token token, bool empty)
{
    if (!applies(token))
        return false;
    setCurrent(0);
    setErrorText({});
    setStatus(empty ? Status::Empty : Status::Ready);
    return true;
}

bool PageModel::failLoad(Token token, const std::exception_ptr &failure)
{
    return failLoad(token, describeFailure(failure));
}

bool PageModel::failLoad(Token token, const FailureText &failure)
{
    if (failure.isCancelled) {
        if (!applies(token))
            return false;
        cancel();
        return true;
    }
    return failLoad(token, failure.message);
}

bool PageModel::failLoad(Token token, const QString &message)
{
    if (!applies(token))
        return false;
    setCurrent(0);
    setErrorText(message);
    // Data shown stays; an empty page would read as "none", so it shows the failure instead.
    if (m_status != Status::Ready)
        setStatus(Status::Error);
    return true;
}

void PageModel::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

void PageModel::setErrorText(const QString &text)
{
    if (text == m_errorText)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

void PageModel::setCurrent(Token token)
{
    const bool wasBusy = busy();
    m_current = token;
    if (busy() != wasBusy)
        emit busyChanged();
}
