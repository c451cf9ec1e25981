#include "app/SessionBusWarmUp.h"

#ifndef _WIN32
#include <QDBusConnection>
#endif

namespace ferrotag {

SessionBusWarmUp::SessionBusWarmUp() {
#ifndef _WIN32
    // The connection is shared: the toolkit keeps it once made, whoever asked first.
    thread_ = std::jthread([] { QDBusConnection::sessionBus(); });
#endif
}

}  // namespace ferrotag
