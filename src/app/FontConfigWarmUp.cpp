#include "app/FontConfigWarmUp.h"

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

namespace ferrotag {

FontConfigWarmUp::FontConfigWarmUp() {
#ifndef _WIN32
    // The library keeps the configuration it loads here as its current one, which is the one
    // the toolkit then asks for; a failure leaves the toolkit to report it as it would anyway.
    thread_ = std::jthread([] { FcInit(); });
#endif
}

void FontConfigWarmUp::Finish() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace ferrotag
