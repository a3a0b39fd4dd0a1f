#pragma once

// The service client, made known to QML (and to qmllint) so a page declares the client the window
// hands it as a typed property (`required property APIClient api`). QML cannot create one.

#include "API/APIClient.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

struct APIClientForeign {
    Q_GADGET
    QML_FOREIGN(APIClient)
    QML_NAMED_ELEMENT(APIClient)
    QML_UNCREATABLE("The window hands each page the program's client.")
};
