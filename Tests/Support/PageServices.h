#pragma once

// The window's services a page takes as required properties, named as the centre names them
// (`api`, `auth`, `navigator` ...), read from the centre as the shell hands them to the page.

#include "App/App.h"

#include <QVariantMap>
#include <initializer_list>

namespace TestSupport {

inline QVariantMap pageServices(const App &app, std::initializer_list<const char *> names)
{
    QVariantMap map;
    for (const char *name : names)
        map.insert(QString::fromLatin1(name), app.property(name));
    return map;
}

} // namespace TestSupport
