/*
 * Feeds key presses to the prefix matcher, each stamped with the milliseconds since construction;
 * the matcher keeps its state between presses until reset() is called.
 */
#include "MenuTypeSelect.h"

MenuTypeSelect::MenuTypeSelect(QObject *parent) : QObject(parent)
{
    m_clock.start();
}

bool MenuTypeSelect::isTyping(const QString &text, int modifiers) const
{
    return Kit::Markdown::isMenuTyping(text, Qt::KeyboardModifiers(modifiers));
}

int MenuTypeSelect::type(const QStringList &titles, const QString &text, int current)
{
    return m_select.type(titles, text, m_clock.elapsed(), current);
}

void MenuTypeSelect::reset()
{
    m_select.reset();
}
