// Watches an X display for top-level windows being mapped and painted, for bench/footprint.sh.
// Prints "ready" once it listens, then for every top-level window that is mapped one line
//   <wall-clock ns when mapped> <wall-clock ns when first painted>
// "Painted" is the first moment a pixel of the window's middle row is no longer black: the
// script starts the X server with a black root, and a window that is not drawn yet shows the
// root through it. Polling the row every quarter millisecond keeps the error well below the
// start-up times measured. A window that stays black for 10 s is reported with paint 0.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

std::int64_t WallNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

bool RowHasColour(xcb_connection_t* c, xcb_window_t window, std::uint16_t width,
                  std::uint16_t height) {
    const auto row = static_cast<std::int16_t>(height / 2);
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, row, width, 1, ~0u), nullptr));
    if (!image) {
        return false;
    }
    const std::uint8_t* data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    for (int i = 0; i < length; ++i) {
        if (data[i] != 0) {
            return true;
        }
    }
    return false;
}

std::int64_t WaitForPaint(xcb_connection_t* c, xcb_window_t window) {
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry || geometry->width == 0 || geometry->height == 0) {
        return 0;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (RowHasColour(c, window, geometry->width, geometry->height)) {
            return WallNs();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    return 0;
}

}  // namespace

int main() {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot connect to the X display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    const xcb_window_t root = screens.data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    std::printf("ready\n");
    std::fflush(stdout);

    while (xcb_generic_event_t* raw = xcb_wait_for_event(c)) {
        Reply<xcb_generic_event_t> event(raw);
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) {
            continue;
        }
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
        if (map->override_redirect) {
            continue;  // menus, tool tips
        }
        const std::int64_t mapped = WallNs();
        const std::int64_t painted = WaitForPaint(c, map->window);
        std::printf("%lld %lld\n", static_cast<long long>(mapped), static_cast<long long>(painted));
        std::fflush(stdout);
    }
    xcb_disconnect(c);
    return 0;
}
