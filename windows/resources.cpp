// Registration of tavrin.qrc.
#include "resources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE declares the registration function in the namespace it is used in, so it
// stands outside any.
static void RegisterTavrinQrc() {
    Q_INIT_RESOURCE(tavrin);
}

namespace tavrin {

void RegisterWindowResources() {
    static const bool registered = (RegisterTavrinQrc(), true);
    Q_UNUSED(registered);
}

} // namespace tavrin
